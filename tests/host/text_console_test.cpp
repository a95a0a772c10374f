#include "platform/hosts/common/text_console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crt.h"
#include "platform/hosts/test/test_host.h"

namespace {

// Whether any pixel of picture row `y` between columns `from` and `to` is lit.
bool Lit(const uint8_t* picture, int y, int from = 0, int to = ScreenWidth) {
  for (int x = from; x < to; ++x) {
    if (picture[y * ScreenWidth + x] != 0) return true;
  }
  return false;
}

TEST(TextConsoleTest, TheFourHundredLinesFillFourHundredAndEightyRows) {
  TextConsole console;
  console.SetMode(CO40);
  console.WriteLine(std::string(39, '\xDB'));  // full blocks, all but the last column
  const uint8_t* picture = console.Picture(false);
  // Text row 0 is lines 0..15, shown in picture rows 0..19.
  for (int y = 0; y < 20; ++y) EXPECT_TRUE(Lit(picture, y)) << y;
  for (int y = 20; y < ScreenHeight; ++y) ASSERT_FALSE(Lit(picture, y)) << y;

  // The cursor, now at the start of row 1, underlines its lines 13 and 14:
  // text lines 29 and 30, picture rows 35..37, in the first 40-column cell.
  picture = console.Picture(true);
  for (int y = 20; y < ScreenHeight; ++y) {
    EXPECT_EQ(Lit(picture, y, 0, 16), y >= 35 && y <= 37) << y;
    ASSERT_FALSE(Lit(picture, y, 16)) << y;
  }
  EXPECT_FALSE(Lit(console.Picture(false), 36));
}

TEST(TextConsoleTest, TheCursorBlinksEveryEightFramesOfSeventy) {
  const int64_t half = TextScreen::CursorBlinkMicros / 2;
  struct Case {
    int64_t now;
    bool shown;
    int64_t next;
  };
  const Case cases[] = {
      {0, true, half},
      {half - 1, true, half},
      {half, false, 2 * half},
      {2 * half + 1, true, 3 * half},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextConsole::CursorShown(c.now), c.shown) << c.now;
    EXPECT_EQ(TextConsole::NextBlink(c.now), c.next) << c.now;
  }
}

TEST(TextConsoleTest, ALineIsReadWithEchoAndBackspaceUntilEnter) {
  TestHost host;
  ResetPlatform(host);
  TextConsole console;
  console.SetMode(CO80);
  console.WriteLine("PATH?");
  host.Keys("c:\\x\b");
  host.ExtendedKey(0x4B);  // Left does nothing
  host.Keys("d\r");
  EXPECT_EQ(console.ReadLine(), "c:\\d");
  const TextScreen& screen = console.Screen();
  EXPECT_EQ(screen.Columns(), 80);
  EXPECT_EQ(screen.At(1, 3), 'd');
  EXPECT_EQ(screen.At(1, 4), ' ');
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 0);
}

}  // namespace
