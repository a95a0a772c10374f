/*
 * Checks the stroked fonts made by the build, then feeds the parser cut, altered and randomly
 * damaged font bytes. Files are read from the build's data directory; the damage is done to copies
 * in memory, which the parser must either turn down or turn into a font that can be drawn. For
 * drawing, the damaged bytes are written to a scratch directory that stands in as the driver
 * directory.
 */
#include "platform/stroked_font.h"

#include <gtest/gtest.h>

#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "text_support.h"

namespace {

using namespace text_support;

std::string BuiltFont(const char* name) {
  return std::string(QUENTARO_BUILD_DATA_DIR) + "/" + name;
}

TEST(StrokedFont, BuiltFontsHoldThePrintableCharacters) {
  for (const char* name : {"TRIP.FNT", "SMAL.FNT", "SANS.FNT"}) {
    SCOPED_TRACE(name);
    std::optional<StrokedFont> font = LoadStrokedFont(BuiltFont(name));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->baseline - font->capTop, 21);
    for (int c = ' '; c <= '~'; ++c) {
      const StrokedFont::Glyph* glyph = font->Find(uint8_t(c));
      ASSERT_NE(glyph, nullptr) << char(c);
      EXPECT_GT(glyph->right, glyph->left) << char(c);
      EXPECT_EQ(glyph->points.empty(), c == ' ') << char(c);
    }
    EXPECT_EQ(font->Find(0xC9), nullptr);
  }
}

// The triplex "J" comes from the Hershey data with no width at all; the
// converter gives it its strokes' extent and the capitals' two-unit margins.
TEST(StrokedFont, TriplexJHasTheWidthOfItsStrokes) {
  std::optional<StrokedFont> font = LoadStrokedFont(BuiltFont("TRIP.FNT"));
  ASSERT_TRUE(font);
  const StrokedFont::Glyph& j = *font->Find('J');
  int low = 127, high = -127;
  for (StrokedFont::Point point : j.points) {
    // A pen lift is marked by a reserved x value, which would distort the extent if it were taken
    // for a coordinate.
    if (point.x == StrokedFont::PenUp) continue;
    low = std::min<int>(low, point.x), high = std::max<int>(high, point.x);
  }
  EXPECT_EQ(j.left, low - 2);
  EXPECT_EQ(j.right, high + 2);
}

TEST(StrokedFont, EveryTruncationIsRejected) {
  std::vector<uint8_t> bytes = ReadBytes(BuiltFont("SANS.FNT"));
  // The whole file must parse first, or the rejections below would say nothing about length.
  ASSERT_TRUE(ParseStrokedFont(bytes));
  for (size_t size = 0; size < bytes.size(); ++size) {
    ASSERT_FALSE(ParseStrokedFont(std::span(bytes.data(), size))) << size;
  }
}

TEST(StrokedFont, MalformedHeadersAndGlyphsAreRejected) {
  StrokedFont font;
  font.capTop = -12, font.baseline = 9, font.first = 'A';
  font.glyphs.push_back({-5, 5, {{0, 0}, {StrokedFont::PenUp, 0}, {1, 1}}});
  font.glyphs.push_back({-5, 5, {}});
  std::vector<uint8_t> good = SerializeStrokedFont(font);
  ASSERT_TRUE(ParseStrokedFont(good));
  // Offsets count from the start of the file: nine header bytes, then the first glyph's left edge
  // at 9, right edge at 10, its point count from 11 and its points from 13. The pen lift is the
  // second point, so its y is at 16. With two glyphs, a first character of 255 would put the
  // second at 256.
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"magic", 0, 'X'},
      {"version", 4, 2},
      {"capitals' top below the baseline", 5, 20},
      {"no glyphs", 8, 0},
      {"characters beyond 255", 7, 255},
      {"right edge left of the left edge", 10, uint8_t(-6)},
      {"more points than the file holds", 11, 200},
      {"pen lift with a y", 16, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    bytes[c.at] = c.value;
    EXPECT_FALSE(ParseStrokedFont(bytes)) << c.what;
  }
}

// Random damage to a real font file never crashes the loader, and a font
// that still loads draws without touching memory outside the screen.
TEST(StrokedFont, DamagedFilesLoadSafely) {
  TestHost host;
  ResetPlatform(host);
  std::vector<uint8_t> original = ReadBytes(BuiltFont("TRIP.FNT"));
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245 + 12345;
    // The low bits of such a generator repeat after short periods, so they are shifted out; the
    // fixed seed makes each run damage the same bytes.
    return (seed >> 8) % n;
  };
  int accepted = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<uint8_t> bytes = original;
    for (int hits = 1 + next(4); hits > 0; --hits) bytes[next(uint32_t(bytes.size()))] = next(256);
    std::optional<StrokedFont> font = ParseStrokedFont(bytes);
    // Parsing is tried on every trial, drawing only on each tenth, and accepted fonts are counted
    // on both paths.
    if (!font || trial % 10 != 0) {
      accepted += bool(font);
      continue;
    }
    ++accepted;
    FontDirectory directory;
    directory.Write("TRIP.FNT", bytes);
    ResetText(directory.path);
    SetTextStyle(TriplexFont, HorizDir, 10);
    // If another font were in force, the drawing below would not exercise the damaged one.
    ASSERT_EQ(Graph().font, TriplexFont);
    std::string all;
    // The counter is an int because a char could not reach 256 and the loop would not end. The
    // string includes byte 0 and codes for which the font has no glyph.
    for (int c = 0; c < 256; ++c) all += char(c);
    OutTextXY(0, 0, all);
    // Starting near the bottom right corner sends strokes past both edges.
    OutTextXY(600, 460, all);
  }
  EXPECT_GT(accepted, 100);  // the damage also hit glyph points, which stay loadable
}

}  // namespace
