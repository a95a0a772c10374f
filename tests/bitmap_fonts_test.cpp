#include "platform/bitmap_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Blank(const uint8_t* rows, int height) {
  return std::all_of(rows, rows + height, [](uint8_t row) { return row == 0; });
}

// The glyphs sit at their code page 437 positions, not at the console
// font's own glyph order.
TEST(BitmapFonts, GlyphsAtCodePage437Positions) {
  const uint8_t a8[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  EXPECT_TRUE(std::equal(a8, a8 + 8, Font8x8['A']));
  for (int row = 0; row < 8; ++row) EXPECT_EQ(Font8x8[0xDB][row], 0xFF) << "full block";
  for (int row = 0; row < 16; ++row) EXPECT_EQ(Font8x16[0xDB][row], 0xFF) << "full block";
  // Lower half block: top rows empty, bottom rows full.
  EXPECT_EQ(Font8x16[0xDC][0], 0x00);
  EXPECT_EQ(Font8x16[0xDC][15], 0xFF);
}

TEST(BitmapFonts, BlankAndPrintableCharacters) {
  EXPECT_TRUE(Blank(Font8x8[0], 8));
  EXPECT_TRUE(Blank(Font8x8[' '], 8));
  EXPECT_TRUE(Blank(Font8x16[' '], 16));
  for (int c = '!'; c <= '~'; ++c) {
    EXPECT_FALSE(Blank(Font8x8[c], 8)) << char(c);
    EXPECT_FALSE(Blank(Font8x16[c], 16)) << char(c);
  }
  // Distinct glyphs for letters that differ only in case.
  EXPECT_FALSE(std::equal(Font8x8['a'], Font8x8['a'] + 8, Font8x8['A']));
}

}  // namespace
