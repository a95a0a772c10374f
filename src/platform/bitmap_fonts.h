// The bitmap fonts, in code page 437 order, one byte a row, the leftmost
// pixel in the top bit: 8 x 8 for graphics font 0, 8 x 16 for the text screen.
#pragma once

#include <cstdint>

extern const uint8_t Font8x8[256][8];
extern const uint8_t Font8x16[256][16];
