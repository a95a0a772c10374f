#include "play/ball.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "play_fixture.h"
#include "sound/tunes.h"

namespace {

using BallTest = PlayTest;

TEST_F(BallTest, TickLastsTheLevelsDelayAndMovesTheBallFivePixelsOnEachAxis) {
  const int delay[10] = {0, 37, 34, 31, 28, 25, 22, 19, 16, 13};
  for (int16_t level = 1; level <= 9; ++level) {
    SCOPED_TRACE(level);
    Serve(level);
    PlaceBall(200, 203, 1, -1);
    const int64_t start = host.now;
    Tick();
    EXPECT_EQ(host.now - start, delay[level] * 1000);
    EXPECT_EQ(game.ballX, 205);
    EXPECT_EQ(game.ballY, 198);
    EXPECT_TRUE(host.speaker.empty());
    // Off at the old place, on at the new.
    EXPECT_EQ(GetPixel(195, 203), 0);
    EXPECT_EQ(GetPixel(205, 198), 15);
  }
}

TEST_F(BallTest, WallsAndFloorTurnTheBallOnItsGridWithAClickEach) {
  const struct {
    int16_t x, y, dx, dy;  // before the tick
    int16_t toX, toY, toDx, toDy;
    int clicks;
  } cases[] = {
      {12, 203, -1, -1, 7, 198, 1, -1, 1},   // left wall
      {627, 203, 1, 1, 632, 208, -1, 1, 1},  // right wall
      {302, 468, 1, 1, 307, 473, 1, -1, 1},  // floor
      {12, 468, -1, 1, 7, 473, 1, -1, 2},    // a corner: two clicks
      {627, 468, 1, 1, 632, 473, -1, -1, 2},
      // A collision sent the ball back out in the tick the wall turned it:
      // the clamp keeps it on the wall, which turns it again.
      {7, 203, -1, 1, 7, 208, 1, 1, 1},
      {632, 203, 1, -1, 632, 198, -1, -1, 1},
      {302, 473, 1, 1, 307, 473, 1, -1, 1},
  };
  const std::vector<int> click = TonesOf(BounceClick);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Serve();
    ClearBlocks();
    PlaceBall(c.x, c.y, c.dx, c.dy);
    const size_t from = host.speaker.size();
    Tick();
    EXPECT_EQ(game.ballX, c.toX);
    EXPECT_EQ(game.ballY, c.toY);
    EXPECT_EQ(game.dx, c.toDx);
    EXPECT_EQ(game.dy, c.toDy);
    EXPECT_EQ(Count(Tones(from), click), c.clicks);
    EXPECT_EQ(Tones(from).size(), click.size() * c.clicks);
  }
}

TEST_F(BallTest, EscInTheTickThatLosesTheBallStillCostsTheDeflector) {
  Serve(1, 3);
  MoveDeflector(game, -300);
  PlaceBall(502, 43, 1, -1);
  host.Key(27);
  Tick();
  EXPECT_TRUE(game.quit);
  EXPECT_EQ(game.lives, 2);
  EXPECT_EQ(Tones().size(), 12u);  // the falling sweep, before the game ends
}

TEST_F(BallTest, BallPastTheDeflectorIsLostAndServedAgain) {
  Serve(1, 3);
  // The Deflector away at the left; the ball rising at the right.
  MoveDeflector(game, -300);
  PlaceBall(502, 43, 1, -1);
  Tick();

  const std::vector<int> tones = Tones();
  ASSERT_EQ(tones.size(), 12u);
  EXPECT_EQ(tones.front(), 246);  // octave 2 from note 12 down to note 1
  EXPECT_EQ(tones.back(), 131);
  EXPECT_TRUE(std::is_sorted(tones.rbegin(), tones.rend()));
  EXPECT_EQ(host.now, 37000 + 12 * 50000);
  EXPECT_EQ(game.lives, 2);
  EXPECT_EQ(game.ballX, 322);
  EXPECT_EQ(game.ballY, 68);
  EXPECT_EQ(game.dx, 1);  // kept
  EXPECT_EQ(game.dy, 1);
  EXPECT_EQ(game.deflectorX, 0);  // not moved back
  EXPECT_TRUE(Black(502, 33, 512, 43));
  EXPECT_EQ(GetPixel(322, 68), 15);
  // The rightmost spare icon is the deflector now in play.
  EXPECT_TRUE(Shows(140, 9, 15, 4, game.sprites.spareImage));
  EXPECT_TRUE(Black(160, 9, 174, 12));

  // The last one: no icon to take off.
  game.lives = 1;
  PlaceBall(502, 43, -1, -1);
  Tick();
  EXPECT_EQ(game.lives, 0);
  EXPECT_TRUE(Shows(140, 9, 15, 4, game.sprites.spareImage));
}

}  // namespace
