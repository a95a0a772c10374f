/*
 * Checks the text screen first as a grid of characters with a cursor, then as pixels. Reset sets
 * the number of columns, Write and Erase move the cursor and change cells, and the tests read the
 * outcome back cell by cell or from the buffer that Draw fills.
 */
#include "platform/hosts/common/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bitmap_fonts.h"

namespace {

// Drops trailing blanks, so cells erased or not yet written count as empty.
std::string Row(const TextScreen& screen, int row) {
  std::string text;
  for (int c = 0; c < screen.Columns(); ++c) text += static_cast<char>(screen.At(row, c));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(TextScreenTest, LinesWrapAtTheLastColumnAndScrollAtTheBottom) {
  TextScreen screen;
  screen.Reset(40);
  const std::string message = "CANNOT FIND BGI DRIVER.  PLEASE ENTER THE FULL PATH TO";
  screen.Write(message + "\r\n");
  // The wrap goes by column, not by word: the 40th character is the H of THE, and row 1 starts
  // with its E.
  EXPECT_EQ(Row(screen, 0), message.substr(0, 40));
  EXPECT_EQ(Row(screen, 1), message.substr(40));
  EXPECT_EQ(screen.CursorRow(), 2);

  // A line of exactly 40 characters leaves the cursor on a new row, so its
  // line end leaves an empty one.
  screen.Write(std::string(40, 'x') + "\r\n");
  EXPECT_EQ(Row(screen, 3), "");
  EXPECT_EQ(screen.CursorRow(), 4);

  for (int i = 0; i < 30; ++i) screen.Write("line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(Row(screen, 23), "line 29");
  EXPECT_EQ(Row(screen, 0), "line 6");
}

TEST(TextScreenTest, EraseTakesBackIntoThePreviousRow) {
  TextScreen screen;
  screen.Reset(40);
  // One character spills into row 1. The first Erase removes it, and the second has to step back
  // to column 39 of row 0.
  screen.Write(std::string(41, 'y'));
  screen.Erase();
  screen.Erase();
  EXPECT_EQ(screen.CursorRow(), 0);
  EXPECT_EQ(screen.CursorColumn(), 39);
  EXPECT_EQ(Row(screen, 0), std::string(39, 'y'));
  EXPECT_EQ(Row(screen, 1), "");
  TextScreen empty;
  // With nothing before the cursor, Erase must leave it where it is.
  empty.Erase();
  EXPECT_EQ(empty.CursorColumn(), 0);
}

TEST(TextScreenTest, FortyColumnCellsAreTheFontDoubledInWidth) {
  // Static, to keep a whole screen of pixels off the stack.
  static uint8_t pixels[TextScreen::Height][TextScreen::Width];
  TextScreen screen;
  screen.Reset(40);
  screen.Write("\r\n A");  // 'A' in row 1, column 1; the cursor after it
  screen.Draw(pixels, true);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Each font bit covers two pixels, the highest bit leftmost: x = 5 tests 0x80 >> 2.
      bool lit = Font8x16['A'][y] & (0x80 >> (x / 2));
      ASSERT_EQ(pixels[16 + y][16 + x], lit ? 7 : 0) << x << "," << y;
      // The cursor underlines the next cell.
      ASSERT_EQ(pixels[16 + y][32 + x], (y == 13 || y == 14) ? 7 : 0) << x << "," << y;
    }
  }
  // Drawn over the same buffer, so Draw has to write unlit pixels too or the old underline would
  // stay.
  screen.Draw(pixels, false);
  EXPECT_EQ(pixels[16 + 13][32], 0);
}

}  // namespace
