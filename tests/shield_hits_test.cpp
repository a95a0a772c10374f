#include "play/shield_hits.h"

#include <gtest/gtest.h>

#include "play/block_hits.h"
#include "play_fixture.h"
#include "sound/tunes.h"

namespace {

class ShieldHitsTest : public PlayTest {
 protected:
  // Shields side by side along the whole band.
  void FillBand() {
    for (int16_t x = 0; x <= 600; x += 40) {
      PutImage(x, 304, game.sprites.shieldImage.data(), CopyPut);
    }
  }
  // The columns of the band that hold no Shield pixel any more.
  static std::pair<int, int> Gap() {
    int first = -1, last = -1;
    for (int16_t x = 0; x <= 639; ++x) {
      if (Black(x, 304, x, 314)) {
        if (first < 0) first = x;
        last = x;
      }
    }
    return {first, last};
  }
};

TEST_F(ShieldHitsTest, PenaltyIsFiveTimesTheLevelAndNeverBelowZero) {
  const struct {
    double before;
    int16_t level;
    double after;
  } cases[] = {{100, 1, 95}, {100, 9, 55}, {44, 9, 0}, {0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " level " << c.level);
    Serve(c.level);
    ClearBlocks();
    FillBand();
    score = c.before;
    HitShield(2, 322, 323, c.level, game.sprites, score);
    EXPECT_EQ(score, c.after);
    EXPECT_EQ(Tones(), TonesOf(BounceClick));
    EXPECT_FALSE(Black(565, 0, 639, 16));  // the figure is drawn
  }
}

TEST_F(ShieldHitsTest, FortyColumnsCentredOnTheProbePointAreErasedShiftedAtTheSides) {
  const struct {
    int16_t probe, ballX;
    int first, last;
  } cases[] = {
      {2, 322, 302, 341},  // above the ball
      {8, 322, 308, 347},  // upper right: the point is at ballX + 6
      {7, 322, 296, 335},  // upper left
      {4, 17, 0, 39},      // point at 11: the gap starts at column 0
      {3, 632, 599, 638},  // point at 638: the gap ends one short of the last column
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "probe " << c.probe << " at " << c.ballX);
    Serve();
    ClearBlocks();
    FillBand();
    HitShield(c.probe, c.ballX, 400, 1, game.sprites, score);
    EXPECT_EQ(Gap(), std::make_pair(c.first, c.last));
  }
}

TEST_F(ShieldHitsTest, AHitOffTheMiddleLeavesAPieceThatStillCounts) {
  Serve();
  ClearBlocks();
  PutImage(300, 304, game.sprites.shieldImage.data(), CopyPut);
  PlaceBall(305, 320, 1, -1);  // probe 2 on the bottom edge, five columns in from the left
  score = 100;
  ProbeCollisions(game, score);
  EXPECT_TRUE(Black(285, 304, 324, 314));
  EXPECT_FALSE(Black(325, 304, 339, 314));  // its 15 rightmost columns stand
  EXPECT_EQ(score, 95);
}

TEST_F(ShieldHitsTest, TheBallIsDrawnAgainByCopyOverwritingABlocksTopLines) {
  Serve();
  ClearBlocks();
  PutBlock(1, 8);  // x 280 .. 319, y 319 .. 338
  FillBand();
  PlaceBall(302, 318, 1, -1);  // its square reaches y = 323
  HitShield(2, 302, 318, 1, game.sprites, score);
  EXPECT_EQ(GetPixel(302, 318), 15);
  EXPECT_EQ(GetPixel(298, 322), 0);  // a corner of the ball's square, block colour before
  EXPECT_EQ(GetPixel(302, 324), 1);  // below the square the block is whole
  // When the ball next moves, its square is left black.
  MoveBall(game);  // to (307, 313)
  EXPECT_TRUE(Black(297, 319, 307, 323));
  EXPECT_TRUE(Black(297, 313, 301, 318));
  EXPECT_EQ(GetPixel(310, 322), 1);
}

TEST_F(ShieldHitsTest, ABlockAndAShieldInOneTickBothCountTheShieldAtTheNewLevel) {
  Serve(1);
  ClearBlocks();
  PutBlock(1, 9);  // x 320 .. 359
  PutImage(300, 304, game.sprites.shieldImage.data(), CopyPut);
  PlaceBall(327, 313, 1, 1);  // moving down: probe 1 on the block, probe 2 on the Shield's edge
  PutPixel(327, 307, 9);
  score = 1000;
  game.blocksCleared = 127;
  ProbeCollisions(game, score);
  // The block turns the ball up, so the Shield above is broken, at level 2.
  EXPECT_TRUE(game.newRound);
  EXPECT_EQ(game.level, 2);
  EXPECT_EQ(score, 1000 + 5 - 10);
  EXPECT_EQ(game.dy, 1);
  EXPECT_TRUE(Black(307, 304, 321, 314));  // the gap, but for the ball in it
  EXPECT_TRUE(Black(333, 304, 346, 314));
  EXPECT_EQ(GetPixel(306, 304), 9);
}

}  // namespace
