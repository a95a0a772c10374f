#include <gtest/gtest.h>

#include "platform/bitmap_fonts.h"
#include "platform/datadir.h"
#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "platform/stroked_font.h"
#include "text_support.h"

namespace {

using namespace text_support;

// A font whose "A" is the outline of its whole box: 20 units wide from the
// left edge, 21 high from the capitals' top to the baseline, so the pixels
// it draws show exactly where the text's box lies.
StrokedFont BoxFont() {
  StrokedFont font;
  font.capTop = -12, font.baseline = 9, font.first = 'A';
  font.glyphs.push_back({-10, 10, {{-10, -12}, {10, -12}, {10, 9}, {-10, 9}, {-10, -12}}});
  return font;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatform(host);
    SetProgramDataDirectory(empty.path);  // no fonts but the ones a test puts there
    for (const char* name : {"TRIP.FNT", "SMAL.FNT", "SANS.FNT"}) {
      fonts.Write(name, SerializeStrokedFont(BoxFont()));
    }
    ResetText(fonts.path);
    SetColor(15);
  }

  TestHost host;
  FontDirectory fonts, empty;
};

TEST_F(TextTest, SizesScaleEachFontsUnits) {
  struct Case {
    uint16_t font, size, multX, divX, multY, divY;
    uint16_t width, height;  // of the 20 x 21 unit box
  } cases[] = {
      {SansSerifFont, 4, 1, 1, 1, 1, 20, 21},   // one pixel a unit
      {SansSerifFont, 1, 1, 1, 1, 1, 10, 11},   // half: 10.5 rounds up
      {SansSerifFont, 2, 1, 1, 1, 1, 13, 14},   // two thirds
      {SansSerifFont, 8, 1, 1, 1, 1, 40, 42},   // n/4 above size 4
      {SansSerifFont, 99, 1, 1, 1, 1, 50, 53},  // sizes stop at 10
      {TriplexFont, 4, 1, 1, 1, 1, 19, 20},     // 20/21
      {TriplexFont, 3, 1, 1, 1, 1, 16, 17},
      {TriplexFont, UserCharSize, 3, 1, 5, 2, 57, 50},
      {SmallFont, 4, 1, 1, 1, 1, 7, 7},  // 0.35
      {SmallFont, UserCharSize, 3, 2, 3, 2, 11, 11},
      {SmallFont, UserCharSize, 3, 0, 3, 0, 21, 22},  // a zero divisor counts as 1
      {DefaultFont, 1, 1, 1, 1, 1, 8, 8},
      {DefaultFont, 3, 1, 1, 1, 1, 24, 24},
  };
  for (const Case& c : cases) {
    SetUserCharSize(c.multX, c.divX, c.multY, c.divY);
    SetTextStyle(c.font, HorizDir, c.size);
    SCOPED_TRACE(testing::Message() << "font " << c.font << " size " << c.size);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(TextWidth("A"), c.width);
    EXPECT_EQ(TextHeight("A"), c.height);
  }
}

TEST_F(TextTest, JustificationPlacesTheTextsBoxAroundThePoint) {
  struct Case {
    uint16_t horiz, vert;
    InkBox box;  // around (100, 200), for the box glyph at one pixel a unit
  } cases[] = {
      {LeftText, TopText, {100, 200, 120, 221}},
      {CenterText, TopText, {90, 200, 110, 221}},
      {RightText, TopText, {80, 200, 100, 221}},
      {LeftText, CenterText, {100, 190, 120, 211}},  // the capitals' middle at y
      {LeftText, BottomText, {100, 179, 120, 200}},  // the baseline at y
      {RightText, BottomText, {80, 179, 100, 200}},
  };
  SetTextStyle(SansSerifFont, HorizDir, 4);
  for (const Case& c : cases) {
    ClearScreen();
    SetTextJustify(c.horiz, c.vert);
    OutTextXY(100, 200, "A");
    EXPECT_EQ(Ink(), c.box) << "justify " << c.horiz << ", " << c.vert;
  }
  SetTextJustify(3, TopText);  // refused, the justification stays
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(Graph().horizJustify, RightText);
}

TEST_F(TextTest, OutTextAdvancesOnlyWhenLeftJustified) {
  SetTextStyle(SansSerifFont, HorizDir, 4);
  MoveTo(100, 50);
  OutText("A");
  OutText("AA");
  EXPECT_EQ(GetX(), 160);
  EXPECT_EQ(GetY(), 50);
  InkBox ink = Ink();
  EXPECT_EQ(ink.left, 100);
  EXPECT_EQ(ink.right, 160);  // three boxes side by side, each sharing an edge

  OutTextXY(300, 300, "A");
  EXPECT_EQ(GetX(), 160);
  SetTextJustify(CenterText, TopText);
  OutText("A");
  EXPECT_EQ(GetX(), 160);
}

TEST_F(TextTest, StrokesAreOnePixelInTheCurrentColour) {
  SetTextStyle(SansSerifFont, HorizDir, 4);
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(9);
  OutTextXY(100, 100, "A");
  EXPECT_EQ(Video().pixels[110][100], 9);  // the left side
  EXPECT_EQ(Video().pixels[110][99], 0);
  EXPECT_EQ(Video().pixels[110][101], 0);
  EXPECT_EQ(Video().pixels[110][110], 0);  // inside the box
}

TEST_F(TextTest, BitmapFontDrawsEachDotAsSizeBySizePixels) {
  SetTextStyle(DefaultFont, HorizDir, 2);
  SetColor(4);
  OutTextXY(10, 20, "Q");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      bool dot = Font8x8['Q'][y / 2] & (0x80 >> (x / 2));
      ASSERT_EQ(Video().pixels[20 + y][10 + x], dot ? 4 : 0) << x << ", " << y;
    }
  }
  ClearScreen();
  SetTextJustify(CenterText, CenterText);
  OutTextXY(100, 100, std::string(3, char(0xDB)));  // full blocks: the whole box
  EXPECT_EQ(Ink(), (InkBox{76, 92, 123, 107}));
}

TEST_F(TextTest, VerticalTextRunsUpwards) {
  SetTextStyle(DefaultFont, VertDir, 1);
  OutTextXY(100, 200, std::string(2, char(0xDB)));
  EXPECT_EQ(Ink(), (InkBox{100, 185, 107, 200}));
}

TEST_F(TextTest, TextOffTheScreenIsClipped) {
  SetTextStyle(SansSerifFont, HorizDir, 10);
  SetTextJustify(RightText, BottomText);
  OutTextXY(10, 10, "AAAA");
  OutTextXY(-32000, 32000, "A");
  ClearScreen();
  SetUserCharSize(65535, 1, 65535, 1);
  SetTextStyle(SansSerifFont, HorizDir, UserCharSize);
  SetTextJustify(CenterText, CenterText);
  OutTextXY(320, 240, "A");  // a box far larger than the screen, all of it off the screen
  EXPECT_TRUE(Ink().empty());
  EXPECT_EQ(TextWidth("AAAA"), 65535);  // the width saturates
}

TEST_F(TextTest, MissingOrDamagedFontFallsBackToTheBitmapFont) {
  std::vector<uint8_t> good = SerializeStrokedFont(BoxFont());
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  struct Case {
    const char* what;
    bool present;
    std::vector<uint8_t> bytes;
    int16_t result;
  } cases[] = {
      {"missing", false, {}, grFontNotFound},
      {"empty", true, {}, grInvalidFont},
      {"truncated", true, truncated, grInvalidFont},
      {"trailing bytes", true, longer, grInvalidFont},
      {"not a font", true, {'h', 'e', 'l', 'l', 'o'}, grInvalidFont},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontDirectory directory;
    if (c.present) directory.Write("TRIP.FNT", c.bytes);
    ResetText(directory.path);
    SetTextStyle(TriplexFont, HorizDir, 2);
    EXPECT_EQ(GraphResult(), c.result);
    EXPECT_EQ(Graph().font, DefaultFont);
    EXPECT_EQ(TextWidth("AB"), 32);  // the 8 x 8 font at size 2
    EXPECT_EQ(TextHeight("AB"), 16);
  }
  SetTextStyle(7, HorizDir, 1);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  EXPECT_EQ(Graph().font, DefaultFont);
}

TEST_F(TextTest, FontFileIsFoundInTheProgramsDataDirectory) {
  ResetText(empty.path + "/nowhere");
  SetProgramDataDirectory(fonts.path);
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(Graph().font, SmallFont);
}

}  // namespace
