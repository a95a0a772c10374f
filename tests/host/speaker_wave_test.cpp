#include "platform/hosts/common/speaker_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tone_measure.h"

namespace {

constexpr int rate = SpeakerWave::SampleRate;

std::vector<int16_t> Render(SpeakerWave& wave, int count) {
  std::vector<int16_t> out(count);
  wave.Render(out.data(), count);
  return out;
}

// A click: `hz` from `at` for `ms` milliseconds, in 100 ms of samples.
std::vector<int16_t> Click(double at, int hz, double ms) {
  SpeakerWave wave;
  wave.Set(at, hz);
  wave.Set(at + ms * rate / 1000, 0);
  return Render(wave, rate / 10);
}

TEST(SpeakerWaveTest, FourMillisecondClickLastsFourMillisecondsAtTheTimersPitch) {
  auto tone = MeasureTone(Click(1000, 1315, 4), rate);
  ASSERT_TRUE(tone);
  EXPECT_NEAR((tone->lastEdge - tone->firstEdge) * 1000 / rate, 4.0, 0.02);
  EXPECT_NEAR(tone->firstEdge - 1000, 8, 1);  // the steps' own fixed delay
  // 1193180 div 1315 = 907, so the timer sounds 1193182 / 907 Hz.
  EXPECT_DOUBLE_EQ(SpeakerWave::TimerFrequency(1315), 1193182.0 / 907);
  EXPECT_NEAR(tone->frequency, 1193182.0 / 907, 1.0);
  EXPECT_EQ(tone->edges, 12);  // on, ten timer edges in 10.5 half periods, off while high
}

// Where the speaker's first step, switched on at `at` with a pitch so low
// that the step stands alone, crosses half its height.
double StepPosition(double at) {
  SpeakerWave wave;
  wave.Set(at, 19);
  auto samples = Render(wave, 2000);
  int peak = *std::max_element(samples.begin(), samples.end());
  for (int i = 1; i < 2000; ++i) {
    if (samples[i] >= peak / 2) {
      return i - 1 + (peak / 2.0 - samples[i - 1]) / (samples[i] - samples[i - 1]);
    }
  }
  return -1;
}

TEST(SpeakerWaveTest, EdgesLandAtTheirFractionalPositions) {
  const double base = StepPosition(1000);
  // Within the reading's own error, far from a step snapped to a sample.
  for (double shift : {0.25, 0.5, 0.8, 3.75}) {
    EXPECT_NEAR(StepPosition(1000 + shift) - base, shift, 0.08) << shift;
  }
}

TEST(SpeakerWaveTest, RenderingInPiecesGivesTheSameStream) {
  auto tune = [](SpeakerWave& wave) {
    wave.Set(10.3, 522);
    wave.Set(2400.7, 1315);
    wave.Set(2592.7, 0);
    wave.Set(5000, 65);
    wave.Set(9000.5, 0);
  };
  SpeakerWave whole, pieces;
  tune(whole);
  tune(pieces);
  std::vector<int16_t> expected = Render(whole, 12000), got;
  for (int done = 0; done < 12000; done += 37) {
    auto piece = Render(pieces, std::min(37, 12000 - done));
    got.insert(got.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(got, expected);
}

TEST(SpeakerWaveTest, LongToneCarriesNoOffsetAndSilenceReturnsToZero) {
  SpeakerWave wave;
  wave.Set(0, 440);
  wave.Set(rate, 0);
  auto samples = Render(wave, rate + rate / 10);
  double sum = 0;
  int peak = 0;
  for (int i = rate / 2; i < rate; ++i) {
    sum += samples[i];
    peak = std::max(peak, std::abs(int{samples[i]}));
  }
  EXPECT_LT(std::abs(sum / (rate / 2)), 0.01 * peak);  // the speaker passes no DC
  EXPECT_LT(peak, 32767);                              // nothing clips
  for (int i = rate + rate / 20; i < rate + rate / 10; ++i) ASSERT_LT(std::abs(samples[i]), 40);
}

TEST(SpeakerWaveTest, ChangeAlreadyRenderedPastSoundsAtTheNextSample) {
  SpeakerWave wave;
  Render(wave, 500);
  wave.Set(100, 1315);  // came late
  wave.Set(692, 0);
  auto tone = MeasureTone(Render(wave, 1000), rate);
  ASSERT_TRUE(tone);
  EXPECT_NEAR(tone->firstEdge, 8, 1);  // at sample 500 of the stream
  EXPECT_NEAR(tone->lastEdge - tone->firstEdge, 192, 1);
}

}  // namespace
