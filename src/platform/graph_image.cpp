// Images: a 4-byte header (width and height, 16 bits each, low byte first)
// and then one byte per pixel, row by row from the top-left corner.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graph.h"
#include "platform/graph_state.h"
#include "platform/video.h"

namespace {

constexpr uint32_t HeaderSize = 4;

// The width or height of the span a..b, corners included.
uint32_t Extent(int a, int b) { return static_cast<uint32_t>(std::abs(b - a)) + 1; }

uint16_t ReadU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

void WriteU16(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

uint8_t Combine(uint8_t screen, uint8_t image, uint16_t operation) {
  switch (operation) {
    case XORPut:
      return screen ^ image;
    case OrPut:
      return screen | image;
    case AndPut:
      return screen & image;
    case NotPut:
      return ~image & 15;
    default:
      return image;
  }
}

}  // namespace

uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  uint32_t width = Extent(x1, x2), height = Extent(y1, y2);
  if (width > 0xFFFF || height > 0xFFFF) {
    Graph().result = grError;  // too large for the header
    return 0;
  }
  return HeaderSize + width * height;
}

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitMap) {
  if (bitMap == nullptr || ImageSize(x1, y1, x2, y2) == 0) return;
  int left = std::min(x1, x2), top = std::min(y1, y2);
  uint32_t width = Extent(x1, x2), height = Extent(y1, y2);
  auto* bytes = static_cast<uint8_t*>(bitMap);
  WriteU16(bytes, width);
  WriteU16(bytes + 2, height);
  uint8_t* pixels = bytes + HeaderSize;
  std::memset(pixels, 0, size_t{width} * height);  // off the screen reads as 0
  for (int y = std::max(top, 0); y < std::min<int>(top + height, ScreenHeight); ++y) {
    int from = std::max(left, 0), to = std::min<int>(left + width, ScreenWidth);
    if (from >= to) break;
    std::memcpy(pixels + size_t(y - top) * width + (from - left), &Video().pixels[y][from],
                to - from);
  }
}

void PutImage(int16_t x, int16_t y, const void* bitMap, uint16_t bitBlt) {
  if (bitMap == nullptr || bitBlt > NotPut) return;
  const auto* bytes = static_cast<const uint8_t*>(bitMap);
  int width = ReadU16(bytes), height = ReadU16(bytes + 2);
  const uint8_t* pixels = bytes + HeaderSize;
  for (int row = std::max(0, -y); row < height && y + row < ScreenHeight; ++row) {
    uint8_t* screen = Video().pixels[y + row];
    for (int col = std::max(0, -x); col < width && x + col < ScreenWidth; ++col) {
      screen[x + col] = Combine(screen[x + col], pixels[row * width + col] & 15, bitBlt);
    }
  }
}
