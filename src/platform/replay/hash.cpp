#include "platform/replay/hash.h"

#include <cstring>

#include "platform/video.h"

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

uint64_t ScreenHash() {
  const VideoMemory& video = Video();
  RunHash hash;
  hash.AddBytes(video.pixels, sizeof video.pixels);
  hash.AddBytes(video.palette, sizeof video.palette);
  hash.Add(video.graphicsMode);
  return hash.Value();
}
