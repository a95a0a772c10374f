// The PC speaker as audio. The timer drives the speaker with a square wave;
// its edges fall wherever the timer puts them, between samples too, so each
// is drawn as a band-limited step at its exact fractional position (no
// aliasing, no jitter). A small speaker's response follows: a 120 Hz
// high-pass and a 4.3 kHz low-pass.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

class SpeakerWave {
 public:
  static constexpr int SampleRate = 48000;

  SpeakerWave();

  // From sample position `at` on (a position in the stream, fraction
  // included), the speaker sounds `hz`, or nothing for 0. Calls come in time
  // order; a position already rendered counts as the next sample.
  void Set(double at, int hz);
  // The next `count` samples of the stream.
  void Render(int16_t* out, int count);

  // The stream position of the next sample Render gives.
  int64_t Position() const { return position_; }
  // The speaker is off and nothing is waiting to change that.
  bool Quiet() const { return !on_ && changes_.empty(); }

  // The pitch the timer makes of `hz`: the PC's timer divides 1193182 Hz by
  // a whole number.
  static double TimerFrequency(int hz);

 private:
  static constexpr int Taps = 16;    // length of a step's transition, in samples
  static constexpr int Phases = 64;  // sub-sample positions of a step
  static constexpr int RingSize = 4096;
  static constexpr int MaxChunk = RingSize - Taps;

  struct Change {
    double at;
    int hz;
  };

  void Step(double at, double delta);
  void RenderChunk(int16_t* out, int count);

  std::array<std::array<float, Taps>, Phases + 1> kernel_;
  std::array<float, RingSize> ring_{};  // the steps' slopes still to come
  std::deque<Change> changes_;
  int64_t position_ = 0;

  bool on_ = false;
  bool high_ = false;
  double halfPeriod_ = 0;  // samples
  double nextEdge_ = 0;
  double level_ = 0;  // the band-limited wave before the speaker's filters
  double highPassIn_ = 0, highPassOut_ = 0, lowPassOut_ = 0;
};
