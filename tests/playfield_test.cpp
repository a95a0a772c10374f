#include "play/playfield.h"

#include <gtest/gtest.h>

#include "play_fixture.h"

namespace {

using PlayfieldTest = PlayTest;

TEST_F(PlayfieldTest, BlocksFillEightRowsInTheirRowColoursWithCutCorners) {
  Serve();
  for (int16_t r = 1; r <= 8; ++r) {
    const int16_t top = 299 + 20 * r;
    for (int16_t c = 1; c <= 16; ++c) {
      const int16_t left = 40 * (c - 1);
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      EXPECT_EQ(GetPixel(left + 20, top + 10), r);
      EXPECT_EQ(GetPixel(left + 3, top), r);  // the top edge starts 3 in from the left
      EXPECT_EQ(GetPixel(left + 35, top + 19), r);
      EXPECT_EQ(GetPixel(left, top), 0);  // corners cut: 3 wide on the left, 4 on the right
      EXPECT_EQ(GetPixel(left + 39, top), 0);
      EXPECT_EQ(GetPixel(left, top + 19), 0);
      EXPECT_EQ(GetPixel(left + 39, top + 19), 0);
    }
  }
  EXPECT_EQ(GetPixel(20, 478), 8);  // the bottom row ends one line above the screen's last
  EXPECT_EQ(GetPixel(20, 479), 0);
  PutImage(317, 63, game.sprites.ballImage.data(), XORPut);
  PutImage(300, 39, game.sprites.deflectorImage.data(), XORPut);
  EXPECT_TRUE(Black(0, 30, 639, 318));  // nothing else between the header and the blocks
}

TEST_F(PlayfieldTest, DeflectorAndBallStandAtTheServeAndComeOffByXor) {
  Serve();
  // The Deflector: wide edge on top, narrow edge (x 9 .. 29) at the bottom.
  for (int16_t x = 300; x <= 339; ++x) EXPECT_EQ(GetPixel(x, 39), 15);
  EXPECT_EQ(GetPixel(299, 39), 0);
  EXPECT_EQ(GetPixel(340, 39), 0);
  EXPECT_EQ(GetPixel(309, 48), 15);
  EXPECT_EQ(GetPixel(329, 48), 15);
  EXPECT_EQ(GetPixel(305, 48), 0);
  // The ball: a disc of radius 5 around (322, 68), black around it.
  for (int16_t d = -5; d <= 5; ++d) {
    EXPECT_EQ(GetPixel(322 + d, 68), 15);
    EXPECT_EQ(GetPixel(322, 68 + d), 15);
  }
  EXPECT_EQ(GetPixel(317, 63), 0);
  EXPECT_EQ(GetPixel(327, 73), 0);

  PutImage(300, 39, game.sprites.deflectorImage.data(), XORPut);
  PutImage(317, 63, game.sprites.ballImage.data(), XORPut);
  EXPECT_TRUE(Black(290, 35, 350, 80));
}

TEST_F(PlayfieldTest, SpareIconsStandForTheDeflectorsNotInPlay) {
  for (int16_t lives : {1, 3, 8}) {
    SCOPED_TRACE(lives);
    Serve(1, lives);
    for (int16_t k = 1; k <= 6; ++k) {
      const int16_t x = 140 + 20 * (k - 1);
      EXPECT_EQ(Shows(x, 9, 15, 4, game.sprites.spareImage), k <= lives - 1) << "icon " << k;
    }
  }
}

TEST_F(PlayfieldTest, ImagesHoldTheirShapes) {
  Serve();
  const SpriteSet& s = game.sprites;
  ClearDevice();
  PutImage(0, 0, s.shieldImage.data(), CopyPut);
  int shield = 0, black = 0;
  for (int16_t y = 0; y <= 10; ++y) {
    for (int16_t x = 0; x <= 39; ++x) {
      const uint16_t c = GetPixel(x, y);
      EXPECT_TRUE(c == 0 || c == 9);
      const bool edge = x == 0 || x == 39 || y == 0 || y == 10;
      if (edge) {
        EXPECT_EQ(c, 9) << x << "," << y;  // the outline is whole
      } else {
        ++(c == 9 ? shield : black);
      }
    }
  }
  EXPECT_GT(shield, 100);  // the interleaved fill: some probe points on it read black
  EXPECT_GT(black, 100);

  ClearDevice();
  PutImage(0, 0, s.blankImage.data(), XORPut);
  PutImage(0, 0, s.spareImage.data(), XORPut);
  EXPECT_EQ(GetPixel(0, 0), 15);
  EXPECT_EQ(GetPixel(14, 0), 15);
  EXPECT_EQ(GetPixel(7, 3), 15);
  EXPECT_EQ(GetPixel(2, 3), 0);
  EXPECT_TRUE(Black(15, 0, 39, 10));
  EXPECT_EQ(s.blankImage.size(), ImageSize(0, 0, 39, 10));
}

// Past the sixth, icons run on under the title, "SCORE: " and the score box:
// every one is drawn, first, and the header's texts are written over them.
TEST_F(PlayfieldTest, SpareIconsHaveNoLimitAndTheHeaderIsWrittenOverThem) {
  auto pixels = [](int16_t width, int16_t height) {
    std::vector<std::vector<uint16_t>> rows(height, std::vector<uint16_t>(width));
    for (int16_t y = 0; y < height; ++y) {
      for (int16_t x = 0; x < width; ++x) rows[y][x] = GetPixel(x, y);
    }
    return rows;
  };
  Serve(1, 1);
  const auto texts = pixels(640, 17);  // the header with no icons
  const int16_t lives = 26;
  Serve(1, lives);
  const auto board = pixels(640, 17);
  ClearDevice();
  PutImage(0, 0, game.sprites.spareImage.data(), CopyPut);
  const auto icon = pixels(15, 4);
  for (int16_t k = 1; k <= lives - 1; ++k) {
    const int16_t x = 140 + 20 * (k - 1);
    int wrong = 0;
    for (int16_t j = 0; j < 4; ++j) {
      for (int16_t i = 0; i < 15; ++i) {
        const uint16_t text = texts[9 + j][x + i];
        wrong += board[9 + j][x + i] != (text != 0 ? text : icon[j][i]);
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels wrong at icon " << k;
  }
}

TEST_F(PlayfieldTest, HeaderShowsLevelTitleAndScoreLabelButNoFigure) {
  Serve(7);
  EXPECT_FALSE(Black(0, 0, 60, 16));     // "LEVEL: "
  EXPECT_FALSE(Black(65, 0, 80, 16));    // the digit
  EXPECT_FALSE(Black(480, 0, 560, 16));  // "SCORE: "
  EXPECT_TRUE(Black(565, 0, 639, 16));   // the figure waits for the first hit
  // The title's letters take the row colours 1 .. 8, from the left.
  std::vector<uint16_t> order;
  for (int16_t x = 274; x < 480; ++x) {
    for (int16_t y = 0; y < 30; ++y) {
      const uint16_t c = GetPixel(x, y);
      if (c != 0 && (order.empty() || order.back() != c)) order.push_back(c);
    }
  }
  EXPECT_EQ(order, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The images of every board are the same, though the last board's header
// still stands in the corner where they are drawn.
TEST_F(PlayfieldTest, ANewBoardCapturesTheSameImagesIntoTheSameBuffers) {
  Serve();
  std::vector<const uint8_t*> before;
  auto buffers = [this] {
    const SpriteSet& s = game.sprites;
    std::vector<const uint8_t*> all = {s.deflectorImage.data(), s.spareImage.data(),
                                       s.ballImage.data(), s.shieldImage.data(),
                                       s.blankImage.data()};
    for (int c = 1; c <= 8; ++c) all.push_back(s.blockImage[c].data());
    return all;
  };
  before = buffers();
  const SpriteSet first = game.sprites;
  BuildPlayfield(2, 3, game.sprites);
  EXPECT_EQ(buffers(), before);
  EXPECT_EQ(game.sprites.ballImage, first.ballImage);
  EXPECT_EQ(game.sprites.blockImage, first.blockImage);
}

}  // namespace
