// Every fixed text of every screen, drawn with the fonts the build makes,
// stays inside the room its screen gives it.
#include <gtest/gtest.h>

#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "platform/stroked_font.h"
#include "shell/instructions.h"
#include "text_support.h"

namespace {

using namespace text_support;

// A font, its size, and the scale of its user size.
struct Style {
  uint16_t font, size;
  uint16_t multX = 1, divX = 1, multY = 1, divY = 1;
};

struct Fit {
  const char* what;
  Style style;
  uint16_t horiz, vert;
  int x, y;
  std::string text;
  bool letterByLetter;  // OutText of each character from (x, y), as the title is written
  InkBox room;          // every pixel drawn lies inside, edges included
};

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatform(host);
    ResetText(QUENTARO_BUILD_DATA_DIR);
  }

  void Select(const Style& style) {
    SetUserCharSize(style.multX, style.divX, style.multY, style.divY);
    SetTextStyle(style.font, HorizDir, style.size);
    ASSERT_EQ(GraphResult(), grOk);
    ASSERT_EQ(Graph().font, style.font);
  }

  void ExpectFits(const Fit& fit) {
    SCOPED_TRACE(fit.what);
    ClearScreen();
    Select(fit.style);
    SetTextJustify(fit.horiz, fit.vert);
    SetColor(15);
    if (fit.letterByLetter) {
      MoveTo(int16_t(fit.x), int16_t(fit.y));
      for (char c : fit.text) OutText(std::string(1, c));
    } else {
      OutTextXY(int16_t(fit.x), int16_t(fit.y), fit.text);
    }
    // Drawing clips at the screen's edges, so the ink alone cannot show a
    // line that runs off: its advance must stay on the screen as well.
    int width = TextWidth(fit.text);
    int start = fit.x - (fit.horiz == CenterText ? width / 2 : fit.horiz == RightText ? width : 0);
    int end = fit.letterByLetter ? GetX() : start + width;
    EXPECT_GE(start, 0);
    EXPECT_LE(end, ScreenWidth);
    InkBox ink = Ink();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, fit.room.left);
    EXPECT_GE(ink.top, fit.room.top);
    EXPECT_LE(ink.right, fit.room.right);
    EXPECT_LE(ink.bottom, fit.room.bottom);
  }

  // The widest printable character of the font in force, eight times over:
  // the widest name a player can type.
  std::string WidestName() {
    char widest = ' ';
    for (char c = ' '; c <= '~'; ++c) {
      if (TextWidth(std::string(1, c)) > TextWidth(std::string(1, widest))) widest = c;
    }
    return std::string(8, widest);
  }

  TestHost host;
};

// The credit's and the instructions' font.
constexpr Style SmallAtThreeHalves{SmallFont, UserCharSize, 3, 2, 3, 2};

constexpr uint16_t L = LeftText, C = CenterText, R = RightText, T = TopText, M = CenterText;

TEST_F(TextFitTest, TitleScreen) {
  // clang-format off
  const Fit fits[] = {
      {"title, above the credit", {TriplexFont, UserCharSize, 3, 1, 5, 2}, L, T, 70, 10, "QUENTARO", true, {0, 0, 639, 87}},
      {"credit, above the difficulty prompt", SmallAtThreeHalves, L, T, 196, 90, "Program by Corwin Teale", true, {0, 88, 639, 134}},
      {"menu 1", {SansSerifFont, 4}, L, T, 173, 230, "1. Instructions", false, {0, 230, 639, 269}},
      {"menu 2", {SansSerifFont, 4}, L, T, 170, 270, "2. Set Difficulty Level", false, {0, 270, 639, 309}},
      {"menu 3", {SansSerifFont, 4}, L, T, 170, 310, "3. View High Scores", false, {0, 310, 639, 349}},
      {"menu 4", {SansSerifFont, 4}, L, T, 170, 350, "4. Start Game", false, {0, 350, 639, 389}},
      {"menu 5", {SansSerifFont, 4}, L, T, 170, 390, "5. Exit to OS", false, {0, 390, 639, 479}},
  };
  // clang-format on
  for (const Fit& fit : fits) ExpectFits(fit);
}

TEST_F(TextFitTest, DifficultyPromptInTheTitlesEmptyBand) {
  const char* lines[] = {"To set the difficulty level, press a",
                         "number from 1 to 9, where level 1 is",
                         "easiest and level 9 is most difficult."};
  for (int i = 0; i < 3; ++i) {
    ExpectFits(
        {lines[i], {TriplexFont, 3}, L, T, 90, 135 + 25 * i, lines[i], false, {90, 91, 639, 229}});
  }
}

TEST_F(TextFitTest, InstructionsScreen) {
  Select(SmallAtThreeHalves);
  const int h = TextHeight("M");
  ASSERT_EQ(h, 11);
  // clang-format off
  ExpectFits({"heading, above the frame", {TriplexFont, 4}, L, T, 210, 12, "INSTRUCTIONS", false, {0, 0, 639, 53}});
  // Inside the 3-pixel frame from (15, 55) to (625, h + 85).
  ExpectFits({"object line, inside the frame", SmallAtThreeHalves, L, T, 50, 70, "Object: Remove all colored blocks from the bottom of the screen", false, {17, 57, 623, h + 83}});
  // Each line keeps to its own two heights, capitals' tops at y: lines never touch.
  for (const InstructionLine& line : InstructionLines) {
    int y = 80 + line.k * h;
    ExpectFits({line.text, SmallAtThreeHalves, L, T, 10, y, line.text, false, {10, y - 2, 639, y + 2 * h - 3}});
  }
  ExpectFits({"press any key, below the last line", SmallAtThreeHalves, C, M, 319, 460, "Press any key", false, {0, 80 + 32 * h, 639, 479}});
  // clang-format on
}

TEST_F(TextFitTest, PlayfieldHeaderAndGameOver) {
  // clang-format off
  const Fit fits[] = {
      {"LEVEL: before the digit", {SansSerifFont, 1}, L, T, 0, 0, "LEVEL: ", false, {0, 0, 64, 16}},
      {"level digit before the spare icons", {SansSerifFont, 1}, L, T, 65, 0, "8", false, {65, 0, 139, 16}},
      {"title before SCORE:", {TriplexFont, 1}, L, T, 274, 0, "QUENTARO", true, {274, 0, 479, 38}},
      {"SCORE: before the score box", {SansSerifFont, 1}, L, T, 480, 0, "SCORE: ", false, {480, 0, 564, 16}},
      {"GAME OVER", {TriplexFont, 3}, L, T, 257, 190, "GAME OVER", false, {0, 0, 639, 479}},
  };
  // clang-format on
  for (const Fit& fit : fits) ExpectFits(fit);
  // The score's box, cleared by a Bar from (565, 0) to (640, 16) before each redraw.
  for (const char* score : {"999999", "888888", "000000", "     5"}) {
    ExpectFits({score, {SansSerifFont, 1}, R, T, 640, 0, score, false, {565, 0, 639, 16}});
  }
}

TEST_F(TextFitTest, CongratulationsScreen) {
  Select({TriplexFont, 4});
  const std::string name = WidestName();
  // clang-format off
  const Fit fits[] = {
      {"heading, above the panel", {TriplexFont, 4}, C, M, 319, 20, "Congratulations!", false, {0, 0, 639, 64}},
      {"rank on the medal", {TriplexFont, 4}, C, M, 85, 165, "10", false, {50, 130, 120, 200}},
      {"score, between its label and the panel's edge", {TriplexFont, 4}, C, M, 305, 165, "999999", false, {204, 121, 539, 239}},
      {"level", {TriplexFont, 4}, C, M, 305, 240, "9", false, {204, 200, 539, 280}},
      {"the widest name, inside the panel", {TriplexFont, 4}, L, M, 245, 315, name, true, {204, 281, 539, 399}},
      {"prompt, below the panel", {TriplexFont, 4}, C, M, 319, 457, "Enter your name (8 characters max)", false, {0, 401, 639, 479}},
  };
  // clang-format on
  for (const Fit& fit : fits) ExpectFits(fit);
}

TEST_F(TextFitTest, HighScoreScreen) {
  const int x = 260, y = 112;  // the top card; all cards are alike
  // clang-format off
  const Fit fits[] = {
      {"heading, above the cards", {TriplexFont, 4}, C, M, 319, 50, "HIGH SCORES", false, {0, 0, 639, 111}},
      {"footer, below the cards", {TriplexFont, 4}, C, M, 319, 440, "PRESS ANY KEY", false, {0, 370, 639, 479}},
      {"rank on the medal", {DefaultFont, 1}, C, M, x + 12, y + 20, "10", false, {x + 2, y + 10, x + 22, y + 30}},
      // Right of the medal and ribbon, inside the face, above the card below.
      {"score", {DefaultFont, 1}, C, M, x + 60, y + 20, "999999", false, {x + 22, y + 11, x + 109, y + 61}},
      {"level", {DefaultFont, 1}, C, M, x + 60, y + 34, "9", false, {x + 22, y + 11, x + 109, y + 61}},
      {"name", {DefaultFont, 1}, C, M, x + 65, y + 48, "WWWWWWWW", false, {x + 22, y + 11, x + 109, y + 61}},
  };
  // clang-format on
  for (const Fit& fit : fits) ExpectFits(fit);
}

}  // namespace
