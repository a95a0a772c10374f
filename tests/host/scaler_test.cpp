/*
 * Checks where the picture's frame lies in a window and how the scaler fills it. PictureFrame
 * picks the rectangle. A Scaler is configured with the picture's and the frame's size and then
 * draws colour indices as 32-bit pixels into the caller's buffer, returning the part of the frame
 * it drew. The fixture's picture and palette are shared state that tests change in place, and a
 * frame drawn by a new scaler is the reference for partial redraws and new palettes.
 */
#include "platform/hosts/common/scaler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr int W = 640, H = 480;

// The sharp and smooth frames are the largest exact 4:3 that fits, centred with the spare halved
// and rounded down. For 1366x768 the height allows 1024 columns, and half of the 342 left over is
// 171. For 320x200 the width holds 80 units of 4 and the height 66 units of 3, so the frame is
// 264x198. Integer takes the smaller whole factor: 1920x1080 holds 640 three times but 480 only
// twice, giving 1280x960.
TEST(PictureFrameTest, TheLargestFourByThreeFrameOrWholeMultiple) {
  const struct {
    int w, h;
    Scaling scaling;
    Rect frame;
  } cases[] = {
      {1920, 1080, Scaling::Sharp, {240, 0, 1440, 1080}},
      {1920, 1080, Scaling::Smooth, {240, 0, 1440, 1080}},
      {1920, 1080, Scaling::Integer, {320, 60, 1280, 960}},
      {1366, 768, Scaling::Sharp, {171, 0, 1024, 768}},
      {1366, 768, Scaling::Integer, {363, 144, 640, 480}},
      {1366, 720, Scaling::Sharp, {203, 0, 960, 720}},  // a window on that laptop
      {640, 480, Scaling::Sharp, {0, 0, 640, 480}},
      {640, 480, Scaling::Integer, {0, 0, 640, 480}},
      {1000, 1000, Scaling::Sharp, {0, 125, 1000, 750}},  // a tall window: borders above and below
      {1001, 1000, Scaling::Sharp, {0, 125, 1000, 750}},  // exactly 4:3, a column spare
      {320, 200, Scaling::Integer, {28, 1, 264, 198}},    // no whole factor fits: as sharp
      {2560, 1440, Scaling::Integer, {320, 0, 1920, 1440}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " mode " +
                 std::to_string(static_cast<int>(c.scaling)));
    const Rect frame = PictureFrame(c.w, c.h, c.scaling);
    EXPECT_EQ(frame, c.frame);
    // Multiplied out rather than divided, so that a frame one pixel off 4:3 fails.
    EXPECT_EQ(frame.w * 3, frame.h * 4);
  }
}

class ScalerTest : public ::testing::Test {
 protected:
  // The fixed seed gives every run and every test the same picture, so a failure can be repeated.
  ScalerTest() : picture(W * H) {
    std::mt19937 random(5);
    // Indices must stay below 16, the length of the palette.
    for (uint8_t& p : picture) p = static_cast<uint8_t>(random() % 16);
    // A grey ramp from 0 to 0x00FFFFFF. All three channels are equal, so the low byte alone tells
    // how bright a blend is.
    for (int i = 0; i < 16; ++i) colours[i] = 0x00111111u * static_cast<uint32_t>(i);
  }

  // The whole frame of `w` x `h`, drawn afresh.
  std::vector<uint32_t> Whole(int w, int h, Scaling scaling) {
    // A new scaler for each call, so that nothing kept from an earlier drawing can reach the
    // reference frame.
    Scaler scaler;
    scaler.Configure(W, H, w, h, scaling);
    std::vector<uint32_t> out(w * h);
    const Rect drawn = scaler.Draw(picture.data(), colours, {0, 0, W, H}, out.data(), w);
    EXPECT_EQ(drawn, (Rect{0, 0, w, h}));
    return out;
  }

  std::vector<uint8_t> picture;
  uint32_t colours[16];
};

TEST_F(ScalerTest, SharpAtAWholeFactorIsNearestNeighbour) {
  for (Scaling scaling : {Scaling::Sharp, Scaling::Integer}) {
    const std::vector<uint32_t> out = Whole(1280, 960, scaling);
    int wrong = 0;
    for (int y = 0; y < 960; ++y) {
      for (int x = 0; x < 1280; ++x) {
        // At factor 2 each picture pixel covers a 2x2 block, so frame pixel (5, 3) shows picture
        // pixel (2, 1). Mismatches are counted so that a failure gives one message, not up to
        // 1228800.
        wrong += out[y * 1280 + x] != colours[picture[y / 2 * W + x / 2]];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Across a row of the frame: how many columns show a pixel's own colour in
// runs, and how many blend two.
struct Columns {
  int blended = 0, narrowestRun = 1 << 30;
};
// A run is recorded when a blended column ends it, so one that reaches the right edge is not. A
// blend that happens to equal a palette colour counts as pure.
Columns CountColumns(const std::vector<uint32_t>& row, const uint32_t (&colours)[16]) {
  Columns c;
  int run = 0;
  for (size_t x = 0; x < row.size(); ++x) {
    const bool pure =
        std::find(std::begin(colours), std::end(colours), row[x]) != std::end(colours);
    if (pure) {
      ++run;
      continue;
    }
    ++c.blended;
    if (run > 0) c.narrowestRun = std::min(c.narrowestRun, run);
    run = 0;
  }
  return c;
}

TEST_F(ScalerTest, SharpBlendsOnlyTheEdgesBetweenWholeFactorPixels) {
  // Columns alternating black and white, so that every edge is a change.
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) picture[y * W + x] = x % 2 ? 15 : 0;
  }
  const struct {
    // A row of 640 pixels has 639 edges, so sharp may blend at most 1278 of the 1440 columns.
    Scaling scaling;
    int mostBlended, narrowestRun;
  } cases[] = {
      // 1440 = 2.25 x 640: doubled, then stretched by 1.125, so that each
      // edge blends over at most two columns and every pixel keeps some of
      // its own.
      {Scaling::Sharp, 2 * (W - 1), 1},
      {Scaling::Smooth, 1440, 0},
  };
  for (const auto& c : cases) {
    const std::vector<uint32_t> out = Whole(1440, 1080, c.scaling);
    // The first row is enough: all picture rows are equal, so blending between rows changes
    // nothing.
    const Columns columns =
        CountColumns(std::vector<uint32_t>(out.begin(), out.begin() + 1440), colours);
    EXPECT_LE(columns.blended, c.mostBlended);
    if (c.scaling == Scaling::Sharp) {
      EXPECT_GT(columns.blended, 100);  // not nearest-neighbour: the edges are smoothed
      EXPECT_GE(columns.narrowestRun, c.narrowestRun);
    } else {
      EXPECT_GT(columns.blended, 1300);
    }
  }
  // Half-way between black and white is grey.
  const std::vector<uint32_t> smooth = Whole(960, 720, Scaling::Smooth);
  // The frame is 1.5 times the picture. The centre of column 1 lies at 1.5 / 1.5 = 1.0, right on
  // the edge between the black and the white pixel, and half of 255 rounds down to 0x7F.
  EXPECT_EQ(smooth[1] & 0xFF, 0x7F);
}

// Blending spreads a picture pixel into frame pixels shared with its neighbours, so a redraw must
// reach far enough around the change to leave no stale edge. The 400x300 cases shrink the picture,
// where several picture pixels meet in one frame pixel.
TEST_F(ScalerTest, ARedrawnChangeLeavesTheFrameAsADrawingAfresh) {
  const struct {
    int w, h;
    Scaling scaling;
  } cases[] = {{1440, 1080, Scaling::Sharp}, {1024, 768, Scaling::Sharp},
               {1024, 768, Scaling::Smooth}, {1280, 960, Scaling::Integer},
               {400, 300, Scaling::Sharp},   {400, 300, Scaling::Integer}};
  // The first and last pixel test the clipping at the frame's borders, the other two the inside.
  const Rect changes[] = {{0, 0, 1, 1}, {639, 479, 1, 1}, {300, 40, 40, 8}, {10, 200, 11, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Scaler scaler;
    scaler.Configure(W, H, c.w, c.h, c.scaling);
    // Starts complete and is then only patched. Changes pile up in both picture and frame, so each
    // comparison also covers the earlier ones.
    std::vector<uint32_t> out = Whole(c.w, c.h, c.scaling);
    for (const Rect& change : changes) {
      for (int y = change.y; y < change.y + change.h; ++y) {
        // Flipping bits 0 and 3 changes every pixel and keeps it within 0 to 15: 6 becomes 15.
        for (int x = change.x; x < change.x + change.w; ++x) picture[y * W + x] ^= 9;
      }
      scaler.Draw(picture.data(), colours, change, out.data(), c.w);
      EXPECT_TRUE(out == Whole(c.w, c.h, c.scaling)) << "after " << change.x << "," << change.y;
    }
  }
}

TEST_F(ScalerTest, NewColoursRecolourTheWholeFrame) {
  Scaler scaler;
  scaler.Configure(W, H, 1440, 1080, Scaling::Sharp);
  std::vector<uint32_t> out(1440 * 1080);
  scaler.Draw(picture.data(), colours, {0, 0, W, H}, out.data(), 1440);
  // Red is full throughout, while green and blue climb in steps of 0x0F to 0xE1, so the 16 colours
  // stay distinct.
  for (int i = 0; i < 16; ++i) colours[i] = 0x00FF0000u | (0x000F0F0Fu * static_cast<uint32_t>(i));
  scaler.Draw(picture.data(), colours, {0, 0, W, H}, out.data(), 1440);
  EXPECT_TRUE(out == Whole(1440, 1080, Scaling::Sharp));
}

TEST_F(ScalerTest, TheTextScreensRowsStretchToTheSameFrame) {
  Scaler scaler;
  scaler.Configure(W, 400, 1440, 1080, Scaling::Sharp);
  // 1440 / 640 is 2.25 and 1080 / 400 is 2.7. Both round down to 2.
  EXPECT_EQ(scaler.FactorX(), 2);
  EXPECT_EQ(scaler.FactorY(), 2);  // 800 rows, then smoothly to 1080
  std::vector<uint32_t> out(1440 * 1080);
  // Row 399 spans 1077.3 to 1080 in the frame. Rounding must not cut off the last line.
  const Rect lastRow = scaler.Draw(picture.data(), colours, {0, 399, W, 1}, out.data(), 1440);
  EXPECT_EQ(lastRow.y + lastRow.h, 1080);  // down to the frame's bottom
}

}  // namespace
