#include "platform/replay/hash.h"

#include <bit>
#include <cstring>

#define XXH_INLINE_ALL
#include "platform/video.h"
#include "xxhash.h"

void RunHash::AddBytes(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    Add(word);
  }
  uint64_t tail = size;  // the length too, so that trailing zeros count
  for (size_t shift = 8; at < size; ++at, shift += 8) tail ^= uint64_t{bytes[at]} << (shift % 64);
  Add(tail);
}

namespace {

// Each row's hash at the last look. A row written at two looks is likely to
// be written at many (the ball's, the Deflector's): from then on it is also
// kept as it was, so that one drawn back as it was is not hashed again. A run
// that draws each screen once keeps no copy of it.
constexpr uint8_t KeptFrom = 2;  // looks that found the row written
struct HashedRows {
  bool valid = false;
  uint64_t hashes[ScreenHeight];
  uint8_t written[ScreenHeight];
  uint8_t pixels[ScreenHeight][ScreenWidth];
};
HashedRows hashed;

// XXH3 of each row of the framebuffer, kept from the last look: a row is
// hashed again only when a pixel noted as written there may differ now.
void HashChangedRows() {
  const VideoMemory& video = Video();
  const WrittenColumns& written = TakeWritten(WrittenReader::ScreenHash);
  for (int y = 0; y < ScreenHeight; ++y) {
    const int from = written.first[y], to = written.last[y];
    if (!hashed.valid) {
      hashed.written[y] = 0;
    } else if (from > to) {
      continue;
    } else if (hashed.written[y] == KeptFrom) {
      const size_t count = size_t(to - from + 1);
      if (std::memcmp(&video.pixels[y][from], &hashed.pixels[y][from], count) == 0) continue;
      std::memcpy(&hashed.pixels[y][from], &video.pixels[y][from], count);
    } else if (++hashed.written[y] == KeptFrom) {
      std::memcpy(hashed.pixels[y], video.pixels[y], ScreenWidth);
    }
    hashed.hashes[y] = XXH3_64bits(video.pixels[y], ScreenWidth);
  }
  hashed.valid = true;
}

}  // namespace

uint64_t ScreenHash(ScreenHashKind kind) {
  const VideoMemory& video = Video();
  if (kind == ScreenHashKind::Mix) {
    RunHash hash;
    hash.AddBytes(video.pixels, sizeof video.pixels);
    hash.AddBytes(video.palette, sizeof video.palette);
    hash.Add(video.graphicsMode);
    return hash.Value();
  }
  HashChangedRows();
  // The rows' hashes (each 8 bytes, low byte first), the palette, the mode.
  static_assert(std::endian::native == std::endian::little);
  uint8_t all[sizeof hashed.hashes + sizeof video.palette + 1];
  std::memcpy(all, hashed.hashes, sizeof hashed.hashes);
  std::memcpy(all + sizeof hashed.hashes, video.palette, sizeof video.palette);
  all[sizeof all - 1] = video.graphicsMode;
  return XXH3_64bits(all, sizeof all);
}
