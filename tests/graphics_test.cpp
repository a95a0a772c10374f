/*
 * Checks the drawing calls by what they leave in the 640 x 480 screen, which holds one colour
 * index per byte. The fixture starts graphics anew for each test; a test then draws, and reads the
 * result back with GetPixel, counts a colour in a rectangle, or compares whole copies of the
 * screen. Many checks set a count inside the expected area beside one for the whole screen, so
 * that a stray pixel elsewhere shows up too. Tests with several cases clear or redraw what the
 * previous case left before they count again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "graphics_test_support.h"
#include "platform/graph.h"
#include "platform/video.h"

namespace {

// StartTestGraphics asserts inside SetUp, and googletest skips the test body after a fatal failure
// there, so no test draws without graphics mode.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTestGraphics(host); }
  TestHost host;
};

// Both corners are included, so (0, 0) to (9, 9) covers 100 pixels. Points off the screen read as
// 0 and would therefore be counted when the colour is 0.
int CountColor(int x1, int y1, int x2, int y2, uint8_t color) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += GetPixel(x, y) == color;
  }
  return count;
}

int CountColorOnScreen(uint8_t color) { return CountColor(0, 0, 639, 479, color); }

// Fills the screen with a busy mix of all sixteen colours.
void ScribbleScreen() {
  // The colour depends on the position alone, so a second call gives the same picture again; a
  // later test relies on that. For example (1, 0) gets 7 and (1, 1) gets 21 % 16 = 5.
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) Video().pixels[y][x] = (x * 7 + y * 13 + x * y) % 16;
  }
}

// A copy of the screen row by row, so pixel (x, y) lies at y * ScreenWidth + x.
std::vector<uint8_t> Screen() {
  const uint8_t* p = &Video().pixels[0][0];
  return std::vector<uint8_t>(p, p + ScreenWidth * ScreenHeight);
}

TEST_F(GraphicsTest, GetPixelReturnsTheIndexDrawnAndOffScreenIsBlackAndUntouched) {
  for (uint16_t color = 0; color < 16; ++color) {
    PutPixel(color, 7, color);
    EXPECT_EQ(GetPixel(color, 7), color);
  }
  std::vector<uint8_t> before = Screen();
  // Without clipping, (640, 0) would land on index 640, which is pixel (0, 1). The points lie one
  // step past each edge, and the last at the far ends of the 16-bit range.
  for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {-32768, 32767}}) {
    PutPixel(x, y, 15);
    EXPECT_EQ(GetPixel(x, y), 0);
  }
  EXPECT_EQ(Screen(), before);
}

TEST_F(GraphicsTest, StartsInTheSixteenColourModeWithDefaults) {
  EXPECT_TRUE(Video().graphicsMode);
  EXPECT_EQ(GetMaxColor(), 15);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  EXPECT_EQ(GetColor(), 15);
  PaletteType palette;
  GetPalette(palette);
  EXPECT_EQ(palette.size, 16);
  EXPECT_EQ(0, std::memcmp(palette.colors, DefaultEgaPalette, 16));

  // A second start puts the drawing state and the screen back to defaults.
  SetColor(3);
  SetPalette(1, 63);
  PutPixel(5, 5, 9);
  MoveTo(100, 100);
  // Detect goes in, and the driver and mode that were found come back in the same variables.
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHi);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetPixel(5, 5), 0);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(Video().palette[1], DefaultEgaPalette[1]);

  CloseGraph();
  EXPECT_FALSE(Video().graphicsMode);
}

TEST_F(GraphicsTest, SetAllPaletteLeavesEntriesOfMinusOneAlone) {
  PaletteType palette;
  palette.size = 16;
  // Even entries get 63 down to 49, all of them 6-bit values; odd ones get -1 and must keep their
  // defaults.
  for (int i = 0; i < 16; ++i) palette.colors[i] = i % 2 ? -1 : 63 - i;
  SetAllPalette(palette);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Video().palette[i], i % 2 ? DefaultEgaPalette[i] : 63 - i) << i;
  }
  SetPalette(3, 64);  // not a 6-bit value
  // Entry 3 was skipped by SetAllPalette above, so it still has its default, and the refused value
  // must not change that.
  EXPECT_EQ(Video().palette[3], DefaultEgaPalette[3]);
  EXPECT_NE(GraphResult(), grOk);
  EXPECT_EQ(GraphResult(), grOk);  // reading the result resets it
}

TEST_F(GraphicsTest, ClearDeviceBlanksTheScreenAndHomesThePosition) {
  ScribbleScreen();
  MoveTo(300, 200);
  ClearDevice();
  EXPECT_EQ(CountColorOnScreen(0), ScreenWidth * ScreenHeight);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
}

TEST_F(GraphicsTest, XorPutTwiceRestoresTheScreenExactly) {
  ScribbleScreen();
  std::vector<uint8_t> image(ImageSize(100, 100, 160, 140));
  GetImage(100, 100, 160, 140, image.data());
  // Redraws a block of 20 x 10 pixels after the grab, so the screen to be restored is not the one
  // the image came from.
  for (int i = 0; i < 200; ++i) PutPixel(120 + i % 20, 110 + i / 20, i % 16);
  std::vector<uint8_t> before = Screen();
  // Inside, and hanging off every edge and corner.
  for (auto [x, y] : {std::pair{300, 200},
                      {-30, 50},
                      {610, 50},
                      {300, -20},
                      {300, 460},
                      {-30, -20},
                      {620, 470}}) {
    PutImage(x, y, image.data(), XORPut);
    // Makes sure the first put did something; otherwise two puts that draw nothing would pass. At
    // (-30, -20) the 61 x 41 image still shows 31 x 21 pixels.
    EXPECT_NE(Screen(), before);
    PutImage(x, y, image.data(), XORPut);
    // a ^ b ^ b is a, but this holds for the whole screen only if both puts are clipped in the
    // same way.
    EXPECT_EQ(Screen(), before) << x << "," << y;
  }
}

TEST_F(GraphicsTest, PutImageOperationsCombineWithTheScreen) {
  // NotPut ignores the screen and writes the inverted image, kept to four bits: 0110 becomes 1001.
  struct Case {
    uint16_t operation;
    uint8_t expected;  // image 0b0110 over screen 0b1100
  } cases[] = {
      {CopyPut, 0b0110}, {XORPut, 0b1010}, {OrPut, 0b1110}, {AndPut, 0b0100}, {NotPut, 0b1001}};
  PutPixel(0, 0, 0b0110);
  std::vector<uint8_t> image(ImageSize(0, 0, 0, 0));
  GetImage(0, 0, 0, 0, image.data());
  for (const Case& c : cases) {
    // Set again for each case, since the put before has changed the screen value it combines with.
    PutPixel(5, 5, 0b1100);
    PutImage(5, 5, image.data(), c.operation);
    EXPECT_EQ(GetPixel(5, 5), c.expected) << c.operation;
  }
}

TEST_F(GraphicsTest, ImagesHoldExactlyTheirRectangleAndClipOffTheScreen) {
  ScribbleScreen();
  std::vector<uint8_t> scribbled = Screen();
  auto at = [&scribbled](int x, int y) { return scribbled[y * ScreenWidth + x]; };

  // Grabbed half off the screen: GetImage writes no further than ImageSize
  // says, and what lay off the screen comes back black.
  uint32_t size = ImageSize(630, 470, 649, 489);
  // The 16 extra bytes are a guard: they must still hold 0xAB after the grab.
  std::vector<uint8_t> image(size + 16, 0xAB);
  GetImage(630, 470, 649, 489, image.data());
  for (uint32_t i = size; i < image.size(); ++i) ASSERT_EQ(image[i], 0xAB);
  ClearDevice();
  PutImage(0, 0, image.data(), CopyPut);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Of the 20 x 20 pixels grabbed from (630, 470), only the first 10 columns and rows were on
      // the screen.
      ASSERT_EQ(GetPixel(x, y), x < 10 && y < 10 ? at(630 + x, 470 + y) : 0) << x << "," << y;
    }
  }

  // Put hanging off the edges: only what lies on the screen changes.
  std::vector<uint8_t> black(ImageSize(0, 0, 49, 49));
  ClearDevice();
  // Grabbed from a cleared screen, so the 50 x 50 image is all black.
  GetImage(0, 0, 49, 49, black.data());
  ScribbleScreen();
  // The first two puts leave 10 x 10 pixels in opposite corners: from -40, the image reaches -40 +
  // 49 = 9. The others must show nothing; 32767 + 49 does not fit in 16 bits, so a sum that
  // wrapped could bring the image back into view.
  for (auto [x, y] : {std::pair{-40, -40}, {630, 470}, {-32768, 100}, {32767, 100}, {100, 32767}}) {
    PutImage(x, y, black.data(), CopyPut);
  }
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      bool covered = (x < 10 && y < 10) || (x >= 630 && y >= 470);
      ASSERT_EQ(GetPixel(x, y), covered ? 0 : at(x, y)) << x << "," << y;
    }
  }
}

TEST_F(GraphicsTest, DrawingClipsAtEveryEdgeWithoutWrapping) {
  SetFillStyle(SolidFill, 4);
  Bar(565, 0, 640, 16);  // the score box reaches one pixel past the right edge
  // The bar is 76 columns wide, 565 to 640, of which 75 are on the screen, and 17 rows high.
  EXPECT_EQ(CountColor(565, 0, 639, 16, 4), 75 * 17);
  EXPECT_EQ(GetPixel(0, 1), 0);  // nothing wrapped onto the next row
  EXPECT_EQ(CountColorOnScreen(4), 75 * 17);

  ClearDevice();
  SetColor(2);
  Line(-100, 240, 800, 240);
  Line(320, -100, 320, 700);
  Circle(0, 0, 50);
  Circle(639, 479, 50);
  Rectangle(-5, -5, 644, 484);
  // The polygon encloses the screen and repeats its first point to close itself. Filling it must
  // colour all the pixels although none of its edges is visible.
  PointType outside[] = {{-50, -50}, {700, -50}, {700, 530}, {-50, 530}, {-50, -50}};
  SetFillStyle(SolidFill, 2);
  FillPoly(5, outside);
  EXPECT_EQ(CountColorOnScreen(2), ScreenWidth * ScreenHeight);

  ClearDevice();
  SetColor(3);
  Line(600, 10, 700, 10);
  // Of the columns 600 to 700, only 600 to 639 are on the screen.
  EXPECT_EQ(CountColor(600, 10, 639, 10, 3), 40);
  EXPECT_EQ(CountColorOnScreen(3), 40);
}

TEST_F(GraphicsTest, LinesAreEightConnectedHitTheirEndsAndIgnoreDirection) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{10, 10, 200, 10},  {10, 10, 10, 200},    {10, 10, 200, 73}, {200, 10, 10, 73},
               {54, 124, 125, 65}, {595, 315, 536, 385}, {7, 7, 7, 7}};
  for (const Case& c : cases) {
    ClearDevice();
    SetColor(5);
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(GetPixel(c.x1, c.y1), 5);
    EXPECT_EQ(GetPixel(c.x2, c.y2), 5);
    // The line moves one pixel per step along its longer axis: (10, 10) to (200, 73) takes
    // max(190, 63) + 1 = 191 pixels, and a single point takes 1.
    int expected = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
    EXPECT_EQ(CountColorOnScreen(5), expected);  // one pixel per step: no gaps, no doubles
    std::vector<uint8_t> forward = Screen();
    ClearDevice();
    Line(c.x2, c.y2, c.x1, c.y1);
    // Both directions must choose the same pixels, so rounding between two rows or columns may not
    // depend on which end comes first.
    EXPECT_EQ(Screen(), forward);
  }
}

TEST_F(GraphicsTest, LineStylesAndThickness) {
  SetColor(1);
  SetLineStyle(DottedLn, 0, NormWidth);
  Line(0, 0, 159, 0);
  // The pattern is 16 bits long and repeats 10 times over 160 pixels. Half of them are drawn here;
  // with the single bit of 0x8000 below, one pixel per repeat is left.
  EXPECT_EQ(CountColorOnScreen(1), 80);
  SetLineStyle(UserBitLn, 0x8000, NormWidth);
  Line(0, 10, 159, 10);
  EXPECT_EQ(CountColor(0, 10, 159, 10, 1), 10);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Line(100, 100, 200, 120);
  // Three pixels in each of the 101 columns from 100 to 200. The count starts at row 50 to leave
  // out the lines drawn above in the same colour.
  EXPECT_EQ(CountColor(0, 50, 639, 479, 1), 3 * 101);
  SetLineStyle(SolidLn, 0, 2);  // only 1 and 3 are widths
  EXPECT_NE(GraphResult(), grOk);
  ClearDevice();
  SetColor(9);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Rectangle(15, 55, 625, 96);  // the instructions' frame: a closed 3-pixel band
  SetFillStyle(SolidFill, 9);
  FloodFill(300, 75, 9);
  EXPECT_EQ(GetPixel(14, 54), 9);  // the corners are square
  EXPECT_EQ(GetPixel(13, 75), 0);
  // The band reaches one pixel outside the given corners: columns 14 to 626 make 613 and rows 54
  // to 97 make 44. The count over the whole screen shows that the fill stayed inside.
  EXPECT_EQ(CountColorOnScreen(9), 613 * 44);
}

// Every pixel 8-connected to the first one of `color` found on the screen.
int ConnectedPixels(uint8_t color) {
  std::vector<bool> seen(ScreenWidth * ScreenHeight);
  std::vector<std::pair<int, int>> pending;
  for (int i = 0; i < ScreenWidth * ScreenHeight && pending.empty(); ++i) {
    if ((&Video().pixels[0][0])[i] == color) pending.push_back({i % ScreenWidth, i / ScreenWidth});
  }
  if (pending.empty()) return 0;
  seen[pending[0].second * ScreenWidth + pending[0].first] = true;
  int count = 0;
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    ++count;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = x + dx, ny = y + dy;
        // The colour test has to come first: it rejects points off the screen before they are used
        // as an index into seen.
        if (GetPixel(nx, ny) != color || seen[ny * ScreenWidth + nx]) continue;
        // Marked when pushed, not when popped, so no pixel enters the stack or the count twice.
        seen[ny * ScreenWidth + nx] = true;
        pending.push_back({nx, ny});
      }
    }
  }
  return count;
}

TEST_F(GraphicsTest, ArcsAreConnectedAndLandOnTheCardinalPoints) {
  // Angles run counter-clockwise from the right while y grows downward, so 90 degrees is (0, -30).
  // At 330 degrees, 30 * cos and 30 * sin give about (26, 15) below the centre.
  struct Case {
    uint16_t start, end;
    std::vector<std::pair<int, int>> onArc, offArc;  // offsets from the centre
  } cases[] = {
      {0, 90, {{30, 0}, {0, -30}}, {{-30, 0}, {0, 30}}},
      {90, 180, {{0, -30}, {-30, 0}}, {{30, 0}, {0, 30}}},
      {180, 270, {{-30, 0}, {0, 30}}, {{0, -30}, {30, 0}}},
      {270, 360, {{0, 30}, {30, 0}}, {{-30, 0}, {0, -30}}},
      {330, 30, {{30, 0}, {26, 15}, {26, -15}}, {{0, -30}, {0, 30}}},  // passes 0 degrees
      {0, 360, {{30, 0}, {0, -30}, {-30, 0}, {0, 30}, {21, 21}}, {}},
  };
  for (const Case& c : cases) {
    ClearDevice();
    SetColor(6);
    Arc(300, 200, c.start, c.end, 30);
    for (auto [dx, dy] : c.onArc) EXPECT_EQ(GetPixel(300 + dx, 200 + dy), 6) << c.start;
    for (auto [dx, dy] : c.offArc) EXPECT_EQ(GetPixel(300 + dx, 200 + dy), 0) << c.start;
    EXPECT_EQ(ConnectedPixels(6), CountColorOnScreen(6)) << c.start;
  }
}

TEST_F(GraphicsTest, CirclesAreTheSameInAllEightOctants) {
  const int cx = 320, cy = 240;
  for (int radius = 1; radius <= 60; ++radius) {
    ClearDevice();
    SetColor(6);
    Circle(cx, cy, radius);
    std::set<std::pair<int, int>> circle;  // offsets from the centre
    // One pixel wider than the radius on each side; the count below shows that nothing was drawn
    // beyond this window.
    for (int dy = -radius - 1; dy <= radius + 1; ++dy) {
      for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
        if (GetPixel(cx + dx, cy + dy) == 6) circle.insert({dx, dy});
      }
    }
    ASSERT_EQ(circle.size(), CountColorOnScreen(6)) << radius;
    // Mirrored left to right, top to bottom and across a diagonal, which
    // together make all eight octants.
    for (auto mirror : {+[](int x, int y) {
                          return std::pair{-x, y};
                        },
                        +[](int x, int y) {
                          return std::pair{x, -y};
                        },
                        +[](int x, int y) {
                          return std::pair{y, x};
                        }}) {
      std::set<std::pair<int, int>> mirrored;
      for (auto [dx, dy] : circle) mirrored.insert(mirror(dx, dy));
      EXPECT_EQ(mirrored, circle) << radius;
    }
    EXPECT_TRUE(circle.contains({radius, 0}) && circle.contains({0, -radius})) << radius;
    // Having both would double the outline beside its rightmost point.
    EXPECT_FALSE(circle.contains({radius, 1}) && circle.contains({radius - 1, 1})) << radius;
    EXPECT_EQ(ConnectedPixels(6), circle.size()) << radius;
    SetFillStyle(SolidFill, 3);
    // Poured in from the screen's corner, the fill would reach the centre through any gap in the
    // outline.
    FloodFill(0, 0, 6);
    EXPECT_EQ(GetPixel(cx, cy), 0) << radius;  // the outline is closed
  }
}

TEST_F(GraphicsTest, FloodFillFillsThroughOtherColoursUpToTheBorder) {
  SetColor(4);
  Rectangle(100, 100, 200, 150);
  PutPixel(150, 120, 2);
  SetColor(9);
  Line(110, 110, 190, 140);
  SetFillStyle(SolidFill, 7);
  FloodFill(101, 101, 4);
  // The outline takes 101 x 51 pixels and encloses 99 x 49. Neither the dot of colour 2 nor the
  // line of colour 9 may stop the fill.
  EXPECT_EQ(CountColor(101, 101, 199, 149, 7), 99 * 49);
  EXPECT_EQ(CountColor(100, 100, 200, 150, 4), 2 * 101 + 2 * 49);
  EXPECT_EQ(CountColorOnScreen(0), ScreenWidth * ScreenHeight - 101 * 51);

  // The region already has the fill colour, or the fill colour is the border.
  FloodFill(150, 120, 4);
  // Nothing is left to change, but the fill still has to come to an end.
  EXPECT_EQ(CountColor(101, 101, 199, 149, 7), 99 * 49);
  SetFillStyle(SolidFill, 4);
  FloodFill(150, 120, 4);
  // With the border's own colour as the fill colour, outline and inside become one solid 101 x 51
  // block.
  EXPECT_EQ(CountColor(100, 100, 200, 150, 4), 101 * 51);

  // A seed on the border colour does nothing.
  SetFillStyle(SolidFill, 1);
  FloodFill(100, 100, 4);
  EXPECT_EQ(CountColorOnScreen(1), 0);
}

TEST_F(GraphicsTest, FloodFillDoesNotPassADiagonalLine) {
  // 8-connected staircases from the top edge to the bottom edge, one of each
  // slant: the fill must keep to its side of both.
  struct Case {
    int x1, x2;  // the line runs from (x1, 0) to (x2, 479)
    bool seedOnTheRight;
    // `seed` starts the fill; `otherSide` lies across the line and has to stay black. A fill that
    // stepped to diagonal neighbours would slip between two pixels of the staircase.
    std::pair<int, int> seed, otherSide;
  } cases[] = {{0, 479, true, {400, 10}, {10, 400}},
               {479, 0, false, {10, 10}, {400, 400}},
               {100, 400, true, {600, 10}, {10, 400}}};
  for (const Case& c : cases) {
    ClearDevice();
    SetColor(5);
    Line(c.x1, 0, c.x2, 479);
    SetFillStyle(SolidFill, 3);
    FloodFill(c.seed.first, c.seed.second, 5);
    EXPECT_EQ(GetPixel(c.otherSide.first, c.otherSide.second), 0) << c.x1;
    EXPECT_EQ(CountColorOnScreen(3) + CountColorOnScreen(5) + CountColorOnScreen(0),
              ScreenWidth * ScreenHeight);
    int filled = 0;  // the pixels to the seed's side of the line on each row
    for (int y = 0; y < ScreenHeight; ++y) {
      int onLine = -1;
      for (int x = 0; x < ScreenWidth; ++x) {
        // Keeps the last line pixel of the row when the seed is on the right, and the first one
        // when it is on the left.
        if (GetPixel(x, y) == 5 && (c.seedOnTheRight || onLine < 0)) onLine = x;
      }
      // To the right of x lie 639 - x pixels, to the left x. With the line from (0, 0) to (479,
      // 479), row 10 adds 639 - 10 = 629.
      filled += c.seedOnTheRight ? ScreenWidth - 1 - onLine : onLine;
    }
    EXPECT_EQ(CountColorOnScreen(3), filled) << c.x1;
  }
}

TEST_F(GraphicsTest, FloodFillUsesThePatternWithBlackForClearBits) {
  ScribbleScreen();
  SetFillStyle(InterleaveFill, 9);
  FloodFill(10, 10, 16);  // no pixel has colour 16: the whole screen
  int nine = CountColorOnScreen(9);
  // Clear pattern bits are painted black instead of being skipped, so none of the scribble shows
  // through.
  EXPECT_EQ(nine + CountColorOnScreen(0), ScreenWidth * ScreenHeight);
  EXPECT_EQ(nine, ScreenWidth * ScreenHeight / 2);
}

TEST_F(GraphicsTest, TheShieldsInterleavedFillLeavesAboutHalfItsPixelsBlack) {
  SetColor(9);
  SetFillStyle(InterleaveFill, 9);
  Bar(0, 304, 39, 314);
  Rectangle(0, 304, 39, 314);
  // Leaves out the solid outline and counts only the 38 x 9 = 342 pixels of pattern. The limits
  // allow more than 136 and fewer than 205 of them.
  int inside = CountColor(1, 305, 38, 313, 9);
  EXPECT_GT(inside, 38 * 9 * 2 / 5);
  EXPECT_LT(inside, 38 * 9 * 3 / 5);
  // Shifted by the ball's reach, a probe over the Shield finds both colours.
  int ballX = 20, ballY = 309;
  std::vector<int> seen;
  for (auto [dx, dy] : {std::pair{0, 0}, {6, 0}, {-6, 0}}) {
    seen.push_back(GetPixel(ballX + dx, ballY + dy));
  }
  // On this row, the pixels six to the left and six to the right both differ from the middle one,
  // so one probe meets the colour and another meets black.
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[0], seen[2]);
}

TEST_F(GraphicsTest, MedalDiscAndRibbonFillInsideTheirOutlines) {
  SetColor(14);
  Circle(85, 165, 50);
  SetFillStyle(SolidFill, 14);
  FloodFill(85, 165, 14);
  SetColor(4);
  for (auto [x1, y1, x2, y2] : {std::array{65, 210, 45, 320},
                                {45, 320, 85, 290},
                                {85, 290, 125, 320},
                                {125, 320, 105, 210}}) {
    Line(x1, y1, x2, y2);
  }
  // Closes the ribbon's top along the disc's lower edge. At 245 degrees the arc is at about (85 -
  // 21, 165 + 45) = (64, 210), right beside the ribbon's corner at (65, 210), so the fill below
  // cannot escape there.
  Arc(85, 165, 245, 295, 50);
  SetFillStyle(SolidFill, 4);
  FloodFill(85, 280, 4);
  EXPECT_EQ(GetPixel(85, 165), 14);
  EXPECT_EQ(GetPixel(85, 116), 14);
  EXPECT_EQ(GetPixel(85, 250), 4);
  EXPECT_EQ(GetPixel(0, 0), 0);
  EXPECT_EQ(GetPixel(85, 300), 0);  // the notch
  EXPECT_EQ(GetPixel(30, 165), 0);
  // The ball: a radius-5 disc filling its 11 x 11 square's middle.
  ClearDevice();
  SetColor(15);
  Circle(322, 68, 5);
  SetFillStyle(SolidFill, 15);
  FloodFill(322, 68, 15);
  // Equal counts mean that nothing was drawn outside the 11 x 11 square.
  EXPECT_EQ(CountColor(317, 63, 327, 73, 15), CountColorOnScreen(15));
  for (auto [x, y] : {std::pair{317, 68}, {327, 68}, {322, 63}, {322, 73}, {322, 68}}) {
    EXPECT_EQ(GetPixel(x, y), 15);
  }
  for (auto [x, y] : {std::pair{317, 63}, {327, 73}}) EXPECT_EQ(GetPixel(x, y), 0);
}

TEST_F(GraphicsTest, FillPolyShapesComeOutSolidInOneColour) {
  struct Shape {
    std::vector<PointType> points;
    std::vector<std::array<int, 3>> rows;  // y, first x, last x of each row
  } shapes[] = {
      {{{3, 0}, {35, 0}, {39, 4}, {39, 14}, {35, 19}, {3, 19}, {0, 14}, {0, 4}, {3, 0}},
       {{0, 3, 35}, {4, 0, 39}, {10, 0, 39}, {14, 0, 39}, {19, 3, 35}}},
      {{{0, 0}, {39, 0}, {29, 9}, {9, 9}, {0, 0}}, {{0, 0, 39}, {9, 9, 29}}},
      {{{0, 0}, {14, 0}, {10, 3}, {4, 3}, {0, 0}}, {{0, 0, 14}, {3, 4, 10}}},
  };
  for (const Shape& shape : shapes) {
    ClearDevice();
    SetColor(6);
    SetFillStyle(SolidFill, 6);
    // The drawing colour and the fill colour are both 6, so edges and inside are counted together.
    FillPoly(shape.points.size(), shape.points.data());
    int bottom = 0;
    for (const PointType& p : shape.points) bottom = std::max<int>(bottom, p.y);
    int total = 0;
    for (int y = 0; y <= bottom; ++y) {
      // Each row is one unbroken run of the colour.
      int first = -1, last = -1;
      // 64 columns are enough to find each run, since the widest shape ends at x = 39.
      for (int x = 0; x < 64; ++x) {
        if (GetPixel(x, y) != 6) continue;
        if (first < 0) first = x;
        last = x;
      }
      ASSERT_GE(first, 0) << y;
      // Were there a gap between first and last, the count would be smaller than the run's length.
      EXPECT_EQ(CountColor(first, y, last, y, 6), last - first + 1) << y;
      total += last - first + 1;
      for (auto [ry, rx1, rx2] : shape.rows) {
        if (ry != y) continue;
        EXPECT_EQ(first, rx1) << y;
        EXPECT_EQ(last, rx2) << y;
      }
    }
    // The runs add up to all pixels of the colour, so nothing lies below the shape or to the right
    // of the columns searched.
    EXPECT_EQ(CountColorOnScreen(6), total);
  }
}

}  // namespace
