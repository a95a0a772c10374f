#include "platform/hosts/common/typematic.h"

#include <gtest/gtest.h>

namespace {

constexpr int KeyA = 4, KeyB = 5;

TEST(TypematicTest, FirstRepeatAfterHalfASecondThenTenPointNineASecond) {
  Typematic typematic;
  typematic.Press(KeyA, 1000000);
  EXPECT_EQ(typematic.TakeRepeats(1499999), 0);
  EXPECT_EQ(typematic.TakeRepeats(1500000), 1);
  // Held for two seconds in all: 1 + 1.5 s x 10.9, taken in small steps or at once.
  int taken = 0;
  for (int64_t t = 1500000; t <= 3000000; t += 997) taken += typematic.TakeRepeats(t);
  taken += typematic.TakeRepeats(3000000);
  EXPECT_EQ(1 + taken, 17);

  Typematic atOnce;
  atOnce.Press(KeyA, 1000000);
  EXPECT_EQ(atOnce.TakeRepeats(3000000), 17);
  // The 18th repeat, 17 / 10.9 s after the first: the rate stays 10.9 a
  // second however the repeats are taken, to the microsecond.
  EXPECT_EQ(atOnce.NextRepeat(), 3059633);
}

TEST(TypematicTest, OnlyTheKeyPressedLastRepeatsUntilReleased) {
  Typematic typematic;
  typematic.Press(KeyA, 0);
  typematic.Press(KeyB, 300000);  // takes over, with a delay of its own
  EXPECT_EQ(typematic.TakeRepeats(799999), 0);
  typematic.Release(KeyA);  // the key that no longer repeats
  EXPECT_EQ(typematic.TakeRepeats(800000), 1);
  typematic.Release(KeyB);
  EXPECT_EQ(typematic.TakeRepeats(5000000), 0);
  EXPECT_EQ(typematic.NextRepeat(), Typematic::Never);
}

TEST(TypematicTest, TheDelayAndRateThePlayerSet) {
  struct Case {
    int64_t delayMicros, repeatsPerTenSeconds;
    int64_t firstRepeat, secondRepeat;
  };
  const Case cases[] = {
      {250000, 300, 250000, 250000 + 33333},  // the fastest: 30 a second
      {1000000, 20, 1000000, 1500000},        // the slowest: 2 a second
      {750000, 109, 750000, 750000 + 91743},  // a longer delay, the usual rate
  };
  for (const Case& c : cases) {
    Typematic typematic(c.delayMicros, c.repeatsPerTenSeconds);
    typematic.Press(KeyA, 0);
    EXPECT_EQ(typematic.NextRepeat(), c.firstRepeat);
    EXPECT_EQ(typematic.TakeRepeats(c.firstRepeat), 1);
    EXPECT_EQ(typematic.NextRepeat(), c.secondRepeat);
    EXPECT_EQ(typematic.TakeRepeats(c.firstRepeat + 10000000), c.repeatsPerTenSeconds);
  }
}

}  // namespace
