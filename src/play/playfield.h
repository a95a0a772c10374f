// The board: its images and the fresh playfield drawn at the start of every
// board. The screen is the collision map, so every object is drawn in its
// own colour: blocks of row r in colour r, Shields in 9, the Deflector, the
// ball and the spare icons in maxColor.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// An image buffer of ImageSize bytes in the graphics library's format.
using Image = std::vector<uint8_t>;

// The images captured for a board. Each board captures them again into the
// same buffers, so image memory stays the same however many boards are played.
struct SpriteSet {
  Image deflectorImage;             // 40 x 10, the Deflector trapezoid
  Image spareImage;                 // 15 x 4, a spare-deflector icon
  Image ballImage;                  // 11 x 11, the white disc on black
  Image shieldImage;                // 40 x 11, outline and interleaved fill in colour 9
  Image blankImage;                 // 40 x 11, all black: wipes out a Shield
  std::array<Image, 9> blockImage;  // [1] .. [8]: the block octagon in colour 1 .. 8
};

// Clears the screen, captures `sprites` and draws the header, the spare icons
// for `lives`, the 128 blocks, the Deflector at (300, 39) and the ball
// centred on (322, 68). The score figure is left blank.
void BuildPlayfield(int16_t level, int16_t lives, SpriteSet& sprites);

// The block octagon at the screen's top-left corner, outline and fill in `colour`.
void DrawBlockShape(int16_t colour);
