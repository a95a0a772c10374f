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

// Every pixel of an image is a colour 0..15 in the low four bits of its
// byte; the high bits are ignored. Eight pixels are combined at a time, as a
// 64-bit word, then the rest one by one.
constexpr uint64_t LowNibbles = 0x0F0F0F0F0F0F0F0Full;

template <typename Operation>
void CombineRows(int x, int y, int width, int firstRow, int lastRow, int firstCol, int lastCol,
                 const uint8_t* pixels, Operation combine) {
  const int count = lastCol - firstCol;
  for (int row = firstRow; row < lastRow; ++row) {
    uint8_t* screen = &Video().pixels[y + row][x + firstCol];
    const uint8_t* image = pixels + size_t(row) * width + firstCol;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
      uint64_t on, put;
      std::memcpy(&on, screen + i, 8);
      std::memcpy(&put, image + i, 8);
      on = combine(on, put & LowNibbles, LowNibbles);
      std::memcpy(screen + i, &on, 8);
    }
    for (; i < count; ++i) {
      screen[i] = static_cast<uint8_t>(combine(uint64_t{screen[i]}, uint64_t{image[i] & 15u}, 15u));
    }
    NoteWritten(x + firstCol, x + lastCol - 1, y + row);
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
  const int width = ReadU16(bytes), height = ReadU16(bytes + 2);
  const uint8_t* pixels = bytes + HeaderSize;
  // The part of the image on the screen.
  const int firstRow = std::max(0, -y), lastRow = std::min(height, ScreenHeight - y);
  const int firstCol = std::max(0, -x), lastCol = std::min(width, ScreenWidth - x);
  if (firstRow >= lastRow || firstCol >= lastCol) return;
  auto rows = [&](auto combine) {
    CombineRows(x, y, width, firstRow, lastRow, firstCol, lastCol, pixels, combine);
  };
  // `mask` has the colour bits of every pixel combined set.
  switch (bitBlt) {
    case XORPut:
      return rows([](uint64_t on, uint64_t put, uint64_t) { return on ^ put; });
    case OrPut:
      return rows([](uint64_t on, uint64_t put, uint64_t) { return on | put; });
    case AndPut:
      return rows([](uint64_t on, uint64_t put, uint64_t) { return on & put; });
    case NotPut:
      return rows([](uint64_t, uint64_t put, uint64_t mask) { return ~put & mask; });
    default:
      return rows([](uint64_t, uint64_t put, uint64_t) { return put; });
  }
}
