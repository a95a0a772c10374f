// How long text takes where the game draws it during play (the score figure
// after every hit, with its SetTextStyle) and on its busiest screen (the
// instructions). Prints microseconds per call.
#include <cstdio>

#include "bench_support.h"
#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "start_game.h"

int main() {
  TestHost host;
  if (!StartGameGraphics(host)) {
    std::fprintf(stderr, "text_bench: VGA.DRV not found\n");
    return 1;
  }
  SetTextStyle(SansSerifFont, HorizDir, 1);
  if (GraphResult() != grOk) {
    std::fprintf(stderr, "text_bench: SANS.FNT not found\n");
    return 1;
  }
  SetColor(15);
  Measure("SetTextStyle sans-serif 1 (loaded)", 100000,
          [](int) { SetTextStyle(SansSerifFont, HorizDir, 1); });
  SetTextJustify(RightText, TopText);
  Measure("OutTextXY score, sans-serif 1", 100000, [](int) { OutTextXY(640, 0, "123456"); });
  SetUserCharSize(3, 2, 3, 2);
  SetTextStyle(SmallFont, HorizDir, UserCharSize);
  SetTextJustify(LeftText, TopText);
  Measure("OutTextXY 72 characters, small 3/2", 20000, [](int) {
    OutTextXY(10, 113, "arrow keys control the Deflector.  Pressing the Ctrl key while pressing");
  });
  SetTextStyle(TriplexFont, HorizDir, 4);
  Measure("OutTextXY 34 characters, triplex 4", 20000,
          [](int) { OutTextXY(10, 400, "Enter your name (8 characters max)"); });
  return 0;
}
