#include "play/block_hits.h"

#include <gtest/gtest.h>

#include "play_fixture.h"
#include "sound/tunes.h"

namespace {

class BlockHitsTest : public PlayTest {
 protected:
  // The score box as ShowScore draws `value`, for comparison.
  Image ScoreBox(double value) {
    Image saved(ImageSize(560, 0, 639, 20)), box(saved.size());
    GetImage(560, 0, 639, 20, saved.data());
    ShowScore(value);
    GetImage(560, 0, 639, 20, box.data());
    PutImage(560, 0, saved.data(), CopyPut);
    return box;
  }
  Image ScoreBoxNow() {
    Image box(ImageSize(560, 0, 639, 20));
    GetImage(560, 0, 639, 20, box.data());
    return box;
  }
  // Hits the block of `row` at column 6 from above with probe 1.
  void Hit(uint16_t row) { HitBlock(row, 1, 220, game, score); }
};

TEST_F(BlockHitsTest, ABlockIsWorthItsRowTimesFiveTimesTheLevel) {
  const struct {
    int16_t row, level;
    double points;
  } cases[] = {{1, 1, 5}, {8, 1, 40}, {3, 4, 60}, {1, 9, 45}, {8, 9, 360}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " level " << c.level);
    Serve(c.level);
    score = 1000;
    Hit(c.row);
    EXPECT_EQ(score, 1000 + c.points);
    EXPECT_EQ(game.blocksCleared, 1);
    EXPECT_FALSE(game.newRound);
    EXPECT_EQ(ScoreBoxNow(), ScoreBox(score));
    EXPECT_EQ(Tones(), TonesOf(BounceClick));
    EXPECT_TRUE(Black(200, 299 + 20 * c.row, 239, 318 + 20 * c.row));  // the block is gone
    EXPECT_EQ(GetPixel(180, 309 + 20 * c.row), c.row);                 // its neighbour is not
  }
}

TEST_F(BlockHitsTest, ProbeFourAtFortyThreeTakesTheBlockOfTheFirstColumn) {
  Serve();
  HitBlock(2, 4, 43, game, score);  // the probe point is at 43 - 6 = 37
  EXPECT_TRUE(Black(0, 339, 39, 358));
  EXPECT_EQ(GetPixel(60, 349), 2);
}

TEST_F(BlockHitsTest, AnExtraDeflectorComesOnlyAboveEachTenThousand) {
  Serve(1, 3);
  score = 9995;
  Hit(1);  // exactly 10,000: not yet
  EXPECT_EQ(game.lives, 3);
  EXPECT_EQ(game.extraAwarded, 0);
  EXPECT_EQ(Tones(), TonesOf(BounceClick));

  host.speaker.clear();
  Hit(1);
  EXPECT_EQ(score, 10005);
  EXPECT_EQ(game.lives, 4);
  EXPECT_EQ(game.extraAwarded, 1);
  EXPECT_TRUE(Shows(180, 9, 15, 4, game.sprites.spareImage));  // the third spare icon
  std::vector<int> expected = TonesOf(ExtraDeflectorTune);
  const std::vector<int> click = TonesOf(BounceClick);
  expected.insert(expected.end(), click.begin(), click.end());
  EXPECT_EQ(Tones(), expected);

  // Back under a step already rewarded (a Shield penalty): nothing again until the next step.
  score = 9990;
  host.speaker.clear();
  Hit(1);
  EXPECT_EQ(game.lives, 4);
  score = 20000;
  Hit(1);
  EXPECT_EQ(game.extraAwarded, 2);
  EXPECT_EQ(game.lives, 5);
}

TEST_F(BlockHitsTest, AMillionRollsOverToZeroWithTheBonusTune) {
  Serve(2);
  score = 999990;
  game.extraAwarded = 99;
  Hit(1);  // 10 points on level 2
  EXPECT_EQ(score, 0);
  EXPECT_EQ(game.extraAwarded, 0);
  EXPECT_EQ(game.lives, 3);
  std::vector<int> expected = TonesOf(BonusTune);
  const std::vector<int> click = TonesOf(BounceClick);
  expected.insert(expected.end(), click.begin(), click.end());
  EXPECT_EQ(Tones(), expected);
  EXPECT_EQ(ScoreBoxNow(), ScoreBox(0));
}

TEST_F(BlockHitsTest, The128thBlockClearsTheBoardAndRaisesTheLevelUpToNine) {
  for (int16_t level : {1, 8, 9}) {
    SCOPED_TRACE(level);
    Serve(level);
    const Image digitBefore = [] {
      Image d(ImageSize(60, 0, 100, 20));
      GetImage(60, 0, 100, 20, d.data());
      return d;
    }();
    game.blocksCleared = 127;
    // The same hit passes 10,000: the extra deflector comes first.
    score = 10000;
    Hit(8);
    EXPECT_TRUE(game.newRound);
    EXPECT_EQ(game.blocksCleared, 0);
    EXPECT_EQ(game.level, level == 9 ? 9 : level + 1);
    EXPECT_EQ(game.lives, 4);
    std::vector<int> expected = TonesOf(ExtraDeflectorTune);
    for (auto sound : {BonusTune, BounceClick}) {
      const std::vector<int> tones = TonesOf(sound);
      expected.insert(expected.end(), tones.begin(), tones.end());
    }
    EXPECT_EQ(Tones(), expected);

    // The digit shows the new level, drawn over the old one erased.
    Image digit(ImageSize(60, 0, 100, 20));
    GetImage(60, 0, 100, 20, digit.data());
    Serve(game.level);
    Image fresh(digit.size());
    GetImage(60, 0, 100, 20, fresh.data());
    EXPECT_EQ(digit, fresh);
    EXPECT_EQ(digit == digitBefore, level == 9);
  }
}

}  // namespace
