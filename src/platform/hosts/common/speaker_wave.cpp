/*
 * Turns timed changes of pitch into samples. Set queues the changes, and Render works through them
 * in chunks, adding a scaled kernel to a ring of slopes for each edge of the square wave. The ring
 * is then summed into a level, which passes the high-pass and the low-pass before it becomes a
 * 16-bit sample. The level, the filters and the slopes still to come carry over between calls, so
 * a sound runs on unbroken from buffer to buffer.
 */
#include "platform/hosts/common/speaker_wave.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Amplitude = 0.5;  // of full scale, for the speaker fully out
constexpr double HighPassHz = 120;
constexpr double LowPassHz = 4300;
constexpr double Cutoff = 0.45;  // the steps' band limit, as a fraction of the sample rate
constexpr double Pi = 3.14159265358979323846;
}  // namespace

SpeakerWave::SpeakerWave() {
  // Each phase holds a windowed-sinc impulse centred Taps/2 samples after the
  // step's position; summed up, the impulses make the step.
  for (int p = 0; p <= Phases; ++p) {
    double frac = static_cast<double>(p) / Phases;
    double sum = 0;
    for (int j = 0; j < Taps; ++j) {
      double x = j - frac - Taps / 2.0 + 1;
      double sinc = x == 0 ? 1 : std::sin(2 * Pi * Cutoff * x) / (2 * Pi * Cutoff * x);
      double w = (x + Taps / 2.0) / Taps;  // 0..1 across the kernel
      double window =
          w <= 0 || w >= 1 ? 0 : 0.42 - 0.5 * std::cos(2 * Pi * w) + 0.08 * std::cos(4 * Pi * w);
      kernel_[p][j] = static_cast<float>(sinc * window);
      sum += sinc * window;
    }
    // Scaled so that a phase's taps add up to 1: a step then moves the level by its full delta
    // whatever its fraction, and the level does not drift as edges pile up.
    for (float& k : kernel_[p]) k = static_cast<float>(k / sum);
  }
}

double SpeakerWave::TimerFrequency(int hz) {
  // A pitch of 440 gives 1193180 / 440 = 2711, which sounds at 440.13 Hz; 1 Hz is held at 65535,
  // about 18.2 Hz. The inner max keeps 0 from dividing.
  int divisor = std::clamp(1193180 / std::max(hz, 1), 1, 65535);
  return 1193182.0 / divisor;
}

void SpeakerWave::Set(double at, int hz) {
  double earliest = changes_.empty() ? static_cast<double>(position_) : changes_.back().at;
  changes_.push_back({std::max(at, earliest), hz});
}

void SpeakerWave::Step(double at, double delta) {
  double whole = std::floor(at);
  // Rounding can reach Phases itself: a fraction of 0.995 gives 64, which is why the kernel has
  // one more row than Phases.
  int phase = static_cast<int>(std::lround((at - whole) * Phases));
  int64_t first = static_cast<int64_t>(whole);
  const std::array<float, Taps>& k = kernel_[phase];
  for (int j = 0; j < Taps; ++j) ring_[(first + j) % RingSize] += static_cast<float>(delta * k[j]);
}

void SpeakerWave::Render(int16_t* out, int count) {
  while (count > 0) {
    // An edge in a chunk's last sample writes Taps - 1 samples beyond it; the limit keeps those
    // from wrapping round onto slopes not yet read.
    int chunk = std::min(count, MaxChunk);
    RenderChunk(out, chunk);
    out += chunk;
    count -= chunk;
  }
}

void SpeakerWave::RenderChunk(int16_t* out, int count) {
  const double end = static_cast<double>(position_ + count);
  for (;;) {
    double change = changes_.empty() ? end : changes_.front().at;
    if (on_ && nextEdge_ < end && nextEdge_ <= change) {
      high_ = !high_;
      Step(nextEdge_, high_ ? Amplitude : -Amplitude);
      nextEdge_ += halfPeriod_;
      continue;
    }
    if (change >= end) break;
    int hz = changes_.front().hz;
    changes_.pop_front();
    if (hz == 0) {
      if (high_) Step(change, -Amplitude);
      on_ = high_ = false;
      continue;
    }
    // The timer restarts its count with the new divisor; the output starts high.
    if (!high_) Step(change, Amplitude);
    on_ = high_ = true;
    halfPeriod_ = SampleRate / (2 * TimerFrequency(hz));
    nextEdge_ = change + halfPeriod_;
  }

  const double highPass = 1 / (1 + 2 * Pi * HighPassHz / SampleRate);
  const double lowPass = 1 - std::exp(-2 * Pi * LowPassHz / SampleRate);
  for (int i = 0; i < count; ++i) {
    float& slope = ring_[(position_ + i) % RingSize];
    level_ += slope;
    slope = 0;
    highPassOut_ = highPass * (highPassOut_ + level_ - highPassIn_);
    highPassIn_ = level_;
    lowPassOut_ += lowPass * (highPassOut_ - lowPassOut_);
    out[i] = static_cast<int16_t>(std::lround(std::clamp(lowPassOut_, -1.0, 1.0) * 32767));
  }
  position_ += count;
}
