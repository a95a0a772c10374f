#include "play/probe.h"

#include <gtest/gtest.h>

#include "play/probe_points.h"
#include "play_fixture.h"
#include "sound/tunes.h"

namespace {

using ProbeTest = PlayTest;

TEST_F(ProbeTest, ProbesTurnTheBallAwayFromWhatTheyFindAndLaterProbesWin) {
  const struct {
    std::vector<int> probes;  // the points that find colour 10, which turns and does nothing else
    int16_t dx, dy, toDx, toDy;
  } cases[] = {
      {{}, 1, 1, 1, 1},       {{1}, 1, 1, 1, -1},
      {{2}, 1, -1, 1, 1},     {{3}, 1, 1, -1, 1},
      {{4}, -1, 1, 1, 1},     {{5}, 1, 1, -1, -1},
      {{6}, -1, 1, 1, -1},    {{7}, -1, -1, 1, 1},
      {{8}, 1, -1, -1, 1},    {{1, 2}, 1, 1, 1, 1},
      {{3, 4}, 1, 1, 1, 1},   {{2, 5}, 1, -1, -1, -1},
      {{4, 8}, -1, 1, -1, 1}, {{1, 2, 3, 4, 5, 6, 7, 8}, 1, 1, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.probes));
    Serve();
    ClearBlocks();
    PlaceBall(200, 203, c.dx, c.dy);
    for (int p : c.probes) PutPixel(200 + ProbePoints[p].offsetX, 203 + ProbePoints[p].offsetY, 10);
    ProbeCollisions(game, score);
    EXPECT_EQ(game.dx, c.toDx);
    EXPECT_EQ(game.dy, c.toDy);
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(host.speaker.empty());
  }
}

TEST_F(ProbeTest, ABlockTakenByOneProbeReadsBlackForTheNext) {
  const std::vector<int> click = TonesOf(BounceClick);
  // Probes 1, 5 and 6 all on the block of column 6: it goes once.
  Serve();
  PlaceBall(212, 313, 1, 1);
  ProbeCollisions(game, score);
  EXPECT_EQ(score, 5);
  EXPECT_EQ(game.dx, 1);
  EXPECT_EQ(game.dy, -1);
  EXPECT_EQ(Count(Tones(), click), 1);
  EXPECT_TRUE(Black(200, 319, 239, 338));
  EXPECT_EQ(GetPixel(260, 329), 1);

  // Probe 5 in the next column takes that block as well and turns the ball left.
  Serve();
  PlaceBall(237, 318, 1, 1);
  ProbeCollisions(game, score = 0);
  EXPECT_EQ(score, 10);
  EXPECT_EQ(game.dx, -1);
  EXPECT_EQ(game.dy, -1);
  EXPECT_EQ(GetPixel(220, 330), 0);
  EXPECT_EQ(GetPixel(260, 330), 0);
  EXPECT_EQ(GetPixel(180, 330), 1);
}

TEST_F(ProbeTest, AShieldIsPassedGoingDownAndBrokenGoingUp) {
  const std::vector<int> click = TonesOf(BounceClick);
  const struct {
    int16_t ballY, dy;  // probe 1 finds the Shield's top edge, or probe 2 its bottom edge
    bool hit;
    int16_t toDy;
  } cases[] = {
      {298, 1, false, 1},   // below the ball, going down: passed
      {320, 1, false, 1},   // above the ball, going down: passed
      {298, -1, true, -1},  // below the ball, going up: broken, and probe 1 turns it up again
      {320, -1, true, 1},   // above the ball, going up: broken and sent back down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ballY << " " << c.dy);
    Serve();
    ClearBlocks();
    PutImage(302, 304, game.sprites.shieldImage.data(), CopyPut);
    PlaceBall(322, c.ballY, 1, c.dy);
    score = 100;
    ProbeCollisions(game, score);
    EXPECT_EQ(score, c.hit ? 95 : 100);
    EXPECT_EQ(game.dy, c.toDy);
    EXPECT_EQ(game.dx, 1);
    EXPECT_EQ(Count(Tones(), click), c.hit ? 1 : 0);
    EXPECT_EQ(GetPixel(302, 309) == 9, !c.hit);
  }
}

TEST_F(ProbeTest, TheBlackPixelsOfAShieldsPatternDoNothing) {
  Serve();
  ClearBlocks();
  PutImage(300, 304, game.sprites.shieldImage.data(), CopyPut);
  // A black pixel inside the Shield, with Shield pixels beside it; the rest
  // of the band cleared, so that only probe 2 can find anything.
  int16_t x = 310;
  while (GetPixel(x, 309) != 0 || GetPixel(x + 1, 309) != 9) ++x;
  SetFillStyle(SolidFill, 0);
  Bar(0, 304, x - 3, 314);
  Bar(x + 3, 304, 639, 314);
  ASSERT_EQ(GetPixel(x + 1, 309), 9);
  PlaceBall(x, 315, 1, -1);
  score = 100;
  ProbeCollisions(game, score);
  EXPECT_EQ(score, 100);
  EXPECT_EQ(game.dy, -1);
  EXPECT_TRUE(host.speaker.empty());
  EXPECT_EQ(GetPixel(x + 1, 309), 9);
}

TEST_F(ProbeTest, TheDeflectorClicksAndSendsTheBallDown) {
  Serve();
  // The Deflector's row that the upper probes read when the ball is at y = 53.
  int16_t left = 300, right = 339;
  while (GetPixel(left, 47) == 0) ++left;
  while (GetPixel(right, 47) == 0) --right;
  const std::vector<int> click = TonesOf(BounceClick);
  const struct {
    int16_t ballX, toDx, clicks;
  } cases[] = {
      {static_cast<int16_t>(left + 6), -1, 3},  // probes 2, 7 and 8: the last one stands
      {static_cast<int16_t>(right + 6), 1, 1},  // probe 7 alone
      {static_cast<int16_t>(left - 6), -1, 1},  // probe 8 alone
      {static_cast<int16_t>(right - 3), 1, 2},  // probes 2 and 7
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ballX);
    Serve();
    PlaceBall(c.ballX, 53, -c.toDx, -1);
    const size_t from = host.speaker.size();
    ProbeCollisions(game, score);
    EXPECT_EQ(game.dy, 1);
    EXPECT_EQ(game.dx, c.toDx);
    EXPECT_EQ(Count(Tones(from), click), c.clicks);
    EXPECT_EQ(score, 0);
  }
}

}  // namespace
