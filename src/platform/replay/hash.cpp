#include "platform/replay/hash.h"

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

// The framebuffer, the palette and the mode lie one after the other, with
// nothing between them: the screen is those bytes.
static_assert(sizeof(VideoMemory) ==
              sizeof VideoMemory::pixels + sizeof VideoMemory::palette + sizeof(bool));

uint64_t ScreenHash(ScreenHashKind kind) {
  const VideoMemory& video = Video();
  if (kind == ScreenHashKind::Xxh3) return XXH3_64bits(&video, sizeof video);
  RunHash hash;
  hash.AddBytes(video.pixels, sizeof video.pixels);
  hash.AddBytes(video.palette, sizeof video.palette);
  hash.Add(video.graphicsMode);
  return hash.Value();
}
