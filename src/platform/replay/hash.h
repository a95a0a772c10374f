// The hashes a recorded game checks: the screen, the speaker log, the bytes
// written to files. Not cryptographic; they only have to tell a changed run
// from the same one.
#pragma once

#include <cstddef>
#include <cstdint>

// A fast 64-bit word-wise mix, fed one value or a run of bytes at a time.
class RunHash {
 public:
  void Add(uint64_t value) {
    value_ = (value_ ^ value) * 0x9E3779B97F4A7C15ull;
    value_ ^= value_ >> 29;
  }
  void AddBytes(const void* data, size_t size);
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 0x51ED270B27A5F00Dull;
};

// How a recording hashes the screen, by the number its file gives it.
enum class ScreenHashKind : uint8_t {
  Mix = 1,   // RunHash over the framebuffer, the palette and the mode
  Xxh3 = 2,  // XXH3's 64-bit hash of each row's hash, the palette and the mode
};

// The screen as the game left it: the framebuffer, the palette and the mode.
uint64_t ScreenHash(ScreenHashKind kind);
