// What the display hardware shows: the framebuffer, the palette and the mode.
// Hosts read it at their presentation points; the graphics library writes it.
#pragma once

#include <cstdint>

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

// The 24-bit colour of a 6-bit EGA value: bits 0..2 add blue, green and red
// at two-thirds intensity, bits 3..5 at one third.
uint32_t EgaToRgb(int8_t ega);

// The standard 16-colour EGA/VGA palette.
extern const int8_t DefaultEgaPalette[16];
