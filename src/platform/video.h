// What the display hardware shows: the framebuffer, the palette and the mode.
// Hosts read it at their presentation points; the graphics library writes it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

struct VideoMemory {
  uint8_t pixels[ScreenHeight][ScreenWidth];  // palette indices 0..15
  int8_t palette[16];                         // 6-bit EGA values rgbRGB
  bool graphicsMode;                          // false: the text screen is showing
};

// The one screen, black before any code runs, reached without a call.
inline constinit VideoMemory videoMemory{};
inline VideoMemory& Video() { return videoMemory; }

// The columns of each row of the framebuffer written (first > last: none),
// so that the screen's hash hashes again, and the window shows again, only
// what may have changed. Whatever writes pixels notes where.
struct WrittenColumns {
  int16_t first[ScreenHeight], last[ScreenHeight];
};
constexpr WrittenColumns NoneWritten = [] {
  WrittenColumns none{};
  for (int y = 0; y < ScreenHeight; ++y) none.first[y] = ScreenWidth, none.last[y] = -1;
  return none;
}();
// Written since any reader last took what was written.
inline constinit WrittenColumns writtenColumns = NoneWritten;

// Those who look at what was written: each sees what was written since its
// own last look.
enum class WrittenReader { ScreenHash, Window };
// The columns of each row written since `reader` last took them.
const WrittenColumns& TakeWritten(WrittenReader reader);

// Pixels x1..x2 of row y, on the screen, have been written.
inline void NoteWritten(int x1, int x2, int y) {
  writtenColumns.first[y] = std::min<int16_t>(writtenColumns.first[y], int16_t(x1));
  writtenColumns.last[y] = std::max<int16_t>(writtenColumns.last[y], int16_t(x2));
}

// Every pixel black.
inline void BlankScreen() {
  std::memset(Video().pixels, 0, sizeof Video().pixels);
  for (int y = 0; y < ScreenHeight; ++y) NoteWritten(0, ScreenWidth - 1, y);
}

// The 24-bit colour of a 6-bit EGA value: bits 0..2 add blue, green and red
// at two-thirds intensity, bits 3..5 at one third.
uint32_t EgaToRgb(int8_t ega);

// The standard 16-colour EGA/VGA palette.
extern const int8_t DefaultEgaPalette[16];
