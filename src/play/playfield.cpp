#include "play/playfield.h"

#include <string>

#include "platform/graph.h"
#include "platform/system.h"
#include "setup/graphics_startup.h"
#include "setup/palette.h"

namespace {

// Outlines, the last point repeating the first.
constexpr PointType DeflectorOutline[5] = {{0, 0}, {39, 0}, {29, 9}, {9, 9}, {0, 0}};
constexpr PointType SpareOutline[5] = {{0, 0}, {14, 0}, {10, 3}, {4, 3}, {0, 0}};
// Corners cut 3 pixels wide on the left and 4 on the right, 4 rows high at
// the top and 5 at the bottom.
constexpr PointType BlockOutline[9] = {{3, 0},  {35, 0}, {39, 4}, {39, 14}, {35, 19},
                                       {3, 19}, {0, 14}, {0, 4},  {3, 0}};

constexpr char Title[] = "QUENTARO";

// Takes what the screen shows in the rectangle into `image`, reusing its buffer.
void Capture(Image& image, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  GetMem(image, ImageSize(x1, y1, x2, y2));
  GetImage(x1, y1, x2, y2, image.data());
}

}  // namespace

void DrawBlockShape(int16_t colour) {
  SetColor(colour);
  SetFillStyle(SolidFill, colour);
  FillPoly(9, BlockOutline);
}

void BuildPlayfield(int16_t level, int16_t lives, SpriteSet& sprites) {
  SetGamePalette();

  // The images, each drawn on the empty screen and grabbed. The screen is
  // cleared first: the last board's "LEVEL: " stands in the corner where the
  // first block is drawn, and would stay in its cut corners.
  ClearDevice();
  for (int16_t c = 1; c <= 8; ++c) {
    DrawBlockShape(c);
    Capture(sprites.blockImage[c], 0, 0, 39, 19);
    ClearDevice();
  }
  SetColor(9);
  SetFillStyle(InterleaveFill, 9);
  Bar(0, 304, 39, 314);
  Rectangle(0, 304, 39, 314);
  Capture(sprites.shieldImage, 0, 304, 39, 314);
  ClearDevice();
  SetColor(maxColor);
  SetFillStyle(SolidFill, maxColor);
  FillPoly(5, SpareOutline);
  Capture(sprites.spareImage, 0, 0, 14, 3);
  ClearDevice();

  // The board.
  for (int16_t k = 1; k <= lives - 1; ++k) {
    PutImage(140 + 20 * (k - 1), 9, sprites.spareImage.data(), CopyPut);
  }
  for (int16_t r = 1; r <= 8; ++r) {
    for (int16_t c = 1; c <= 16; ++c) {
      PutImage(40 * (c - 1), 319 + 20 * (r - 1), sprites.blockImage[r].data(), CopyPut);
    }
  }
  SetTextStyle(TriplexFont, HorizDir, 1);
  SetTextJustify(LeftText, TopText);
  MoveTo(274, 0);
  for (int16_t i = 1; i <= 8; ++i) {
    SetColor(i);
    OutText(std::string(1, Title[i - 1]));
  }
  SetTextStyle(SansSerifFont, HorizDir, 1);
  SetColor(maxColor);
  OutTextXY(480, 0, "SCORE: ");

  // The Deflector is drawn in the corner, grabbed, taken off again and put
  // at its serve place; the ball is drawn at its serve place and grabbed there.
  SetFillStyle(SolidFill, maxColor);
  FillPoly(5, DeflectorOutline);
  Capture(sprites.deflectorImage, 0, 0, 39, 9);
  PutImage(0, 0, sprites.deflectorImage.data(), XORPut);
  PutImage(300, 39, sprites.deflectorImage.data(), XORPut);
  Circle(322, 68, 5);
  FloodFill(322, 68, maxColor);
  Capture(sprites.ballImage, 317, 63, 327, 73);
  // The corner is all black now: the level text is not written yet.
  Capture(sprites.blankImage, 0, 0, 39, 10);

  OutTextXY(65, 0, std::string(1, static_cast<char>('0' + level)));
  OutTextXY(0, 0, "LEVEL: ");
}
