#include "platform/hosts/common/speaker_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tone_measure.h"

namespace {

constexpr int Rate = SpeakerWave::SampleRate;
constexpr int BufferSamples = 480;  // 10 ms
constexpr int64_t LatencyMicros = 20000;

struct Change {
  double ms;
  int hz;
};

// A sound device as the stream meets it: it asks for a buffer at each of its
// times and plays each buffer as it takes it.
struct Device {
  std::vector<double> asks;  // ms
  std::vector<int16_t> samples;
};

// The device's asks every 10 ms from `from` up to `to`.
std::vector<double> Every10Ms(double from, double to) {
  std::vector<double> asks;
  for (double ms = from; ms < to; ms += 10) asks.push_back(ms);
  return asks;
}

std::vector<double> Join(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The device's stream of `changes`, each handed over before the first buffer
// asked for at or after its time.
Device Play(const std::vector<Change>& changes, const std::vector<double>& asks) {
  SpeakerStream stream(LatencyMicros, 10000);
  SpeakerStream::Timing timing;
  Device device{asks, std::vector<int16_t>(asks.size() * BufferSamples)};
  size_t next = 0;
  for (size_t b = 0; b < asks.size(); ++b) {
    std::deque<SpeakerStream::Change> made;
    for (; next < changes.size() && changes[next].ms <= asks[b]; ++next) {
      made.push_back({static_cast<int64_t>(changes[next].ms * 1000), changes[next].hz});
    }
    stream.Take(made);
    stream.Fill(static_cast<int64_t>(asks[b] * 1000), &device.samples[b * BufferSamples],
                BufferSamples, timing);
  }
  return device;
}

struct Heard {
  double at, length;  // ms, on the host's clock
};

// The tone in the buffers the device asked for from `from` up to `to` (ms).
std::optional<Heard> HeardIn(const Device& device, double from, double to) {
  size_t first = 0, last = 0;
  while (first < device.asks.size() && device.asks[first] < from) ++first;
  for (last = first; last < device.asks.size() && device.asks[last] < to;) ++last;
  const std::vector<int16_t> part(device.samples.begin() + first * BufferSamples,
                                  device.samples.begin() + last * BufferSamples);
  const std::optional<MeasuredTone> tone = MeasureTone(part, Rate);
  if (!tone) return std::nullopt;
  const size_t buffer = first + static_cast<size_t>(tone->firstEdge) / BufferSamples;
  const double within = tone->firstEdge - (buffer - first) * BufferSamples;
  return Heard{device.asks[buffer] + within * 1000 / Rate,
               (tone->lastEdge - tone->firstEdge) * 1000 / Rate};
}

std::vector<Change> Clicks(const std::vector<double>& times) {
  std::vector<Change> clicks;
  for (double ms : times) {
    clicks.push_back({ms, 1315});
    clicks.push_back({ms + 4, 0});
  }
  return clicks;
}

TEST(SpeakerStreamTest, AStreamStartedSecondsLateCatchesUpInTheSilenceBetweenSounds) {
  // A sound server that takes the first buffer of a new stream and asks for
  // the next two seconds later, while the game clicks twice a second.
  const Device device =
      Play(Clicks({500, 1100, 1700, 2300, 2900, 3500}), Join({0}, Every10Ms(2000, 4000)));
  const std::optional<Heard> click = HeardIn(device, 3490, 3600);
  ASSERT_TRUE(click);
  EXPECT_GE(click->at, 3500);
  EXPECT_LE(click->at, 3500 + LatencyMicros / 1000.0 + 0.5);
  EXPECT_NEAR(click->length, 4, 0.05);
}

TEST(SpeakerStreamTest, ATunesRestKeepsItsLengthWhenTheDeviceAsksLate) {
  // Two notes of 50 ms with 50 ms between; a buffer asked for 8 ms late, in
  // the rest or in a note.
  const std::vector<Change> tune = {{1000, 1000}, {1050, 0}, {1100, 1000}, {1150, 0}};
  for (double late : {1060.0, 1110.0, 1130.0}) {
    std::vector<double> asks = Every10Ms(0, 1400);
    for (double& ask : asks) {
      if (ask == late) ask += 8;
    }
    const Device device = Play(tune, asks);
    const std::optional<Heard> first = HeardIn(device, 1000, 1095);
    const std::optional<Heard> second = HeardIn(device, 1095, 1300);
    ASSERT_TRUE(first && second) << late;
    EXPECT_NEAR(second->at - first->at, 100, 0.05) << late;
    EXPECT_NEAR(first->length, second->length, 0.05) << late;
    EXPECT_NEAR(first->length, 50, 0.55) << late;  // to the timer's last edge
  }
}

TEST(SpeakerStreamTest, AToneKeepsItsLengthWhenTheDeviceIsHeldUpWhileItSounds) {
  // No buffer for 40 ms in the middle of a 100 ms tone, then four at once.
  const std::vector<Change> tone = {{1000, 1000}, {1100, 0}};
  const std::vector<double> heldUp =
      Join(Join(Every10Ms(0, 1040), {1080, 1081, 1082, 1083}), Every10Ms(1090, 1400));
  const std::optional<Heard> steady = HeardIn(Play(tone, Every10Ms(0, 1400)), 1000, 1300);
  const std::optional<Heard> late = HeardIn(Play(tone, heldUp), 1000, 1300);
  ASSERT_TRUE(steady && late);
  EXPECT_NEAR(late->length, steady->length, 0.05);
  EXPECT_NEAR(steady->length, 100, 0.55);
}

}  // namespace
