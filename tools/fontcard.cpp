// The font card: every font at several sizes, the game's user sizes, and the
// nine justifications about a marked point, written to a PNG (fontcard.png,
// or the path given) so that anyone can look at the text the library draws.
#include <cstdio>
#include <string>

#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"

namespace {

// One sample line; returns the y of the next line.
int Sample(int y, uint16_t font, uint16_t size, const std::string& text, uint16_t color) {
  SetTextStyle(font, HorizDir, size);
  SetColor(color);
  OutTextXY(10, y, text);
  return y + TextHeight("M") + TextHeight("M") / 2 + 4;
}

void Justifications(int left, int top) {
  SetTextStyle(SansSerifFont, HorizDir, 2);
  const char* names[] = {"left", "centre", "right"};
  for (int v = 0; v < 3; ++v) {
    for (int h = 0; h < 3; ++h) {
      int x = left + 90 + h * 150, y = top + 14 + v * 28;
      const uint16_t verticals[] = {TopText, CenterText, BottomText};
      uint16_t vert = verticals[v];
      SetColor(8);
      Line(x - 6, y, x + 6, y);
      Line(x, y - 6, x, y + 6);
      SetColor(14);
      SetTextJustify(h, vert);
      OutTextXY(x, y, names[h]);
    }
  }
  SetTextJustify(LeftText, TopText);
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : "fontcard.png";
  TestHost host;
  if (!StartGraphicsOnTestHost(host, QUENTARO_BUILD_DATA_DIR)) {
    std::fprintf(stderr, "fontcard: cannot start graphics (VGA.DRV not found)\n");
    return 1;
  }
  int y = 4;
  const std::string sample = "The quick brown fox jumps 0123456789";
  y = Sample(y, DefaultFont, 1, "font 0 size 1: " + sample, 15);
  y = Sample(y, DefaultFont, 2, "font 0 size 2: Quentaro", 15);
  y = Sample(y, SmallFont, 4, "small size 4: " + sample, 11);
  y = Sample(y, SmallFont, 6, "small size 6: " + sample, 11);
  y = Sample(y, SansSerifFont, 1, "sans-serif size 1: " + sample, 10);
  y = Sample(y, SansSerifFont, 2, "sans-serif size 2: SCORE: 123456", 10);
  y = Sample(y, SansSerifFont, 4, "sans-serif 4: LEVEL: 9", 10);
  y = Sample(y, TriplexFont, 1, "triplex size 1: " + sample, 12);
  y = Sample(y, TriplexFont, 3, "triplex size 3: GAME OVER", 12);
  y = Sample(y, TriplexFont, 4, "triplex 4: Congratulations!", 12);

  // The game's user sizes: the title and the small text of its screens.
  SetUserCharSize(3, 1, 5, 2);
  SetTextStyle(TriplexFont, HorizDir, UserCharSize);
  MoveTo(10, y);
  for (int i = 0; i < 8; ++i) {
    SetColor(9 + i % 7);
    OutText(std::string(1, "QUENTARO"[i]));
  }
  SetColor(8);
  Line(10, y, GetX(), y);  // the title's box: capitals' top to baseline
  Line(10, y + TextHeight("Q"), GetX(), y + TextHeight("Q"));
  y += 70;
  SetUserCharSize(3, 2, 3, 2);
  SetTextStyle(SmallFont, HorizDir, UserCharSize);
  SetColor(7);
  OutTextXY(10, y, "small at 3/2 by 3/2: either arrow key \"turbos\" the Deflector.  10,000");
  std::string first, second;  // every printable character, on two lines
  for (char c = ' '; c <= '~'; ++c) (c < 'P' ? first : second) += c;
  SetTextStyle(TriplexFont, HorizDir, 1);
  OutTextXY(10, y + 18, first);
  OutTextXY(10, y + 34, second);
  Justifications(0, y + 50);

  SetColor(13);
  SetTextStyle(DefaultFont, VertDir, 1);
  OutTextXY(620, 475, "vertical, font 0");
  SetTextStyle(SansSerifFont, VertDir, 1);
  OutTextXY(600, 475, "vertical, sans-serif");

  if (!SaveScreenPng(path)) {
    std::fprintf(stderr, "fontcard: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
