// The program's clock on fake time: ticks keep their length whatever the
// host's clock does around the program's waits, up to the longest lateness
// the host makes up.
#include "platform/hosts/common/host_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int64_t Cap = 2000;

// The host's clock, set by hand.
int64_t real;
int64_t Real() { return real; }

// A host on that clock that wakes from each wait `wakeLate` after its
// deadline, and the program's ticks: a Delay's deadline from Now().
struct FakeHost {
  FakeHost() { real = 1000000; }
  int64_t wakeLate = 0;
  HostClock clock{Real, Cap};

  // Delay(ms) as the platform does it: the deadline on the program's clock,
  // slept to on the host's.
  void Delay(int64_t micros) {
    const int64_t deadline = clock.Now() + micros;
    real = std::max(real, clock.RealTime(deadline)) + wakeLate;
    clock.WaitEnded(deadline);
  }
  // The host's own work between waits, taking `micros`.
  void HostWork(int64_t micros) {
    const int64_t from = clock.Now();
    real += micros;
    clock.CarryOnFrom(from);
  }
};

TEST(HostClockTest, ALateWakeUpIsMadeUpByTheNextWait) {
  FakeHost host;
  const int64_t start = real;
  host.wakeLate = 400;
  for (int tick = 0; tick < 100; ++tick) host.Delay(13000);
  // Every wait after the first ended 400 us late and was 400 us short: the
  // ticks last 13 ms on the host's clock, the first one's lateness aside.
  EXPECT_EQ(real - start, 100 * 13000 + 400);
  EXPECT_EQ(host.clock.Now(), start + 100 * 13000);
}

TEST(HostClockTest, TimeTheHostSpendsBetweenWaitsIsMadeUp) {
  FakeHost host;
  const int64_t start = real;
  for (int tick = 0; tick < 100; ++tick) {
    host.HostWork(700);  // looking at the desktop, showing the picture
    host.HostWork(300);
    host.Delay(13000);
  }
  EXPECT_EQ(real - start, 100 * 13000);
}

TEST(HostClockTest, NoMoreThanTheLongestLatenessIsMadeUp) {
  const struct {
    const char* what;
    int64_t wakeLate, hostWork;
    int64_t tick;  // on the host's clock, once the ticks settle
  } cases[] = {
      {"a wake-up late by the longest made up", Cap, 0, 13000},
      {"a wake-up later than that", 5000, 0, 13000 + 5000 - Cap},
      {"host work within the longest made up", 0, Cap, 13000},
      {"host work longer than that", 0, 3000, 13000 + 3000 - Cap},
      {"both, together past it", 1500, 1500, 13000 + 3000 - Cap},
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.wakeLate = c.wakeLate;
    for (int tick = 0; tick < 5; ++tick) {
      host.HostWork(c.hostWork);
      host.Delay(13000);
    }
    const int64_t before = real;
    host.HostWork(c.hostWork);
    host.Delay(13000);
    EXPECT_EQ(real - before, c.tick) << c.what;
  }
}

TEST(HostClockTest, APauseAcrossAToneStopsTheClockAndSilencesTheTone) {
  FakeHost host;
  std::vector<int64_t> handedOver;
  host.clock.SetTone(440, [&](int64_t at) { handedOver.push_back(at); });
  const int64_t toneStart = host.clock.Now();
  real += 30000;
  ASSERT_TRUE(host.clock.Pause(real));
  EXPECT_FALSE(host.clock.Pause(real + 10));  // the first moment counts
  EXPECT_EQ(host.clock.Heard(), 0);
  EXPECT_EQ(host.clock.Tone(), 440);
  real += 5000000;
  EXPECT_EQ(host.clock.Now(), toneStart + 30000);  // stood still
  ASSERT_TRUE(host.clock.Resume(real));
  EXPECT_EQ(host.clock.Heard(), 440);
  // The Delay under way goes on with what it had left.
  const int64_t deadline = toneStart + 100000;
  EXPECT_EQ(host.clock.RealTime(deadline), real + 70000);
  real = host.clock.RealTime(deadline);
  host.clock.WaitEnded(deadline);
  host.clock.SetTone(0, [&](int64_t at) { handedOver.push_back(at); });
  EXPECT_EQ(handedOver, (std::vector<int64_t>{1000000, 1000000 + 5100000}));
}

TEST(HostClockTest, HandingAToneOverAfterTheSoundDevicesRestIsMadeUpInFull) {
  // A hand-over may take as long as the click itself.
  for (int64_t handOver : {0, 500, 3000, 4000}) {
    SCOPED_TRACE("the hand-over takes " + std::to_string(handOver) + " us");
    FakeHost host;
    // A busy wait has held the clock back as far as it goes.
    host.HostWork(Cap + 5000);
    std::vector<int64_t> edges;  // on the host's clock, where the program meant them
    // A 4 ms click; the device wakes from its rest at the first edge.
    host.clock.SetTone(1193, [&](int64_t at) {
      edges.push_back(at);
      real += handOver;
    });
    host.Delay(4000);
    host.clock.SetTone(0, [&](int64_t at) { edges.push_back(at); });
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[1] - edges[0], 4000);
    // The wait after it starts afresh: the program's clock is behind the
    // host's by no more than a wait ever makes up.
    EXPECT_LE(real - host.clock.Now(), Cap);
  }
}

}  // namespace
