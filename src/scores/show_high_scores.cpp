#include "scores/show_high_scores.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/format.h"
#include "platform/graph.h"
#include "platform/system.h"
#include "scores/default_colours.h"
#include "scores/enter_name.h"
#include "scores/high_score_file.h"
#include "setup/graphics_startup.h"

namespace {

// Card j (1..r) of row r (1..4) of the pyramid; rank r(r-1)/2 + j. Every row
// is centred on x = 320, and each card's lower 10 pixel rows lie over the two
// cards below it.
int16_t CardX(int r, int j) { return static_cast<int16_t>(320 - 60 * r + 120 * (j - 1)); }
int16_t CardY(int r) { return static_cast<int16_t>(62 * r + 50); }
int16_t Rank(int r, int j) { return static_cast<int16_t>(r * (r - 1) / 2 + j); }

// One card at the top-left of the screen, (10, 50) to (130, 121): a light-grey
// face from (10, 60) to (120, 120) with corners rounded to 10, and a dark-grey
// depth above it and along its right side.
void DrawCard() {
  SetColor(LightGray);
  Arc(20, 70, 90, 180, 10);
  Line(20, 60, 110, 60);
  Arc(110, 70, 0, 90, 10);
  Line(10, 70, 10, 110);
  Line(120, 70, 120, 110);
  Arc(110, 110, 270, 360, 10);
  Arc(20, 110, 180, 270, 10);
  Line(20, 120, 110, 120);
  SetFillStyle(SolidFill, LightGray);
  FloodFill(40, 70, LightGray);

  SetColor(DarkGray);
  Line(20, 59, 110, 59);
  Line(15, 60, 25, 50);
  Line(25, 50, 120, 50);
  Arc(120, 60, 0, 90, 10);
  Line(130, 60, 130, 100);
  Line(130, 100, 118, 116);
  // The face's top corners, right side and lower right corner in dark grey.
  Arc(110, 70, 0, 90, 10);
  Line(120, 70, 120, 110);
  Arc(20, 70, 90, 180, 10);
  Arc(110, 110, 270, 360, 10);
  SetFillStyle(SolidFill, DarkGray);
  FloodFill(30, 55, DarkGray);
}

// Retraces a card's lower corners and edge, which the row below overlaps, and
// fills from just inside that edge up to dark grey. The face meets dark grey
// only at its top and right, so the first of these fills runs out of its card
// into the background.
void MendLowerRim(int16_t x, int16_t y) {
  Arc(x + 100, y + 60, 270, 360, 10);
  Arc(x + 10, y + 60, 180, 270, 10);
  Line(x + 10, y + 70, x + 100, y + 70);
  FloodFill(x + 30, y + 67, DarkGray);
}

void DrawMedalAndTexts(int16_t x, int16_t y, int16_t rank, const std::string& scoreText,
                       char levelChar) {
  SetColor(Yellow);
  SetFillStyle(SolidFill, Yellow);
  Circle(x + 12, y + 20, 12);
  FloodFill(x + 12, y + 20, Yellow);

  SetColor(Black);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(CenterText, CenterText);
  OutTextXY(x + 12, y + 20, std::to_string(rank));
  OutTextXY(x + 60, y + 20, scoreText);
  OutTextXY(x + 60, y + 34, std::string(1, levelChar));
  OutTextXY(x + 65, y + 48, highScores[rank].name);

  // The ribbon hangs from the disc to y + 52 with a notch up to y + 46.
  uint16_t ribbon = ribbonColour(rank);
  SetColor(ribbon);
  Line(x + 7, y + 32, x + 3, y + 52);
  Line(x + 3, y + 52, x + 12, y + 46);
  Line(x + 12, y + 46, x + 21, y + 52);
  Line(x + 21, y + 52, x + 17, y + 32);
  Arc(x + 12, y + 20, 248, 294, 12);
  SetFillStyle(SolidFill, ribbon);
  FloodFill(x + 12, y + 40, ribbon);
}

}  // namespace

void ShowHighScores() {
  ClearDevice();
  LoadHighScores();
  std::string scoreText[11];
  char levelChar[11];
  for (int i = 1; i <= 10; ++i) {
    scoreText[i] = FormatReal(highScores[i].score, 6, 0);
    levelChar[i] = static_cast<char>(48 + highScores[i].level);
  }
  SetAllPalette(defaultPalette);

  DrawCard();
  std::vector<uint8_t> cardImage;
  GetMem(cardImage, ImageSize(10, 50, 130, 121));
  GetImage(10, 50, 130, 121, cardImage.data());

  ClearDevice();
  SetAllPalette(defaultPalette);
  SetColor(LightBlue);
  SetTextStyle(TriplexFont, HorizDir, 4);
  SetTextJustify(CenterText, CenterText);
  OutTextXY(319, 50, "HIGH SCORES");
  OutTextXY(319, 440, "PRESS ANY KEY");

  // From the bottom row up; where cards overlap, their images combine.
  for (int r = 4; r >= 1; --r) {
    for (int j = 1; j <= r; ++j) PutImage(CardX(r, j), CardY(r), cardImage.data(), XORPut);
  }
  SetColor(LightGray);
  SetFillStyle(SolidFill, LightGray);
  for (int r = 3; r >= 1; --r) {
    for (int j = 1; j <= r; ++j) MendLowerRim(CardX(r, j), CardY(r));
  }
  for (int r = 4; r >= 1; --r) {
    for (int j = 1; j <= r; ++j) {
      int16_t i = Rank(r, j);
      DrawMedalAndTexts(CardX(r, j), CardY(r), i, scoreText[i], levelChar[i]);
    }
  }
  SetTextJustify(LeftText, TopText);

  while (!KeyPressed()) {
  }
  ReadKey();  // the key that ends the screen goes no further
}
