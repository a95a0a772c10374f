// The PC speaker on the sound device. Sound and NoSound become time-stamped
// changes; the audio thread renders each one a fixed latency after its time,
// so clicks keep their length and tunes their rhythm whatever the size and
// timing of the device's buffers. Without a sound device the speaker is
// silent and nothing else changes.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/host/common/speaker_wave.h"

// From a Sound or NoSound to its sample in the stream handed to the device,
// unless the device's buffers are so long that this cannot be kept.
constexpr int64_t SpeakerLatencyMicros = 15000;

class SpeakerAudio {
 public:
  // Opens the default sound device; stays silent when there is none.
  void Open();
  void Close();
  // The speaker sounds `hz` (0: silent) from time `at` (microseconds of the
  // host's clock) on.
  void Set(int64_t at, int hz);
  // Returns once every change made so far has gone to the device.
  void Drain();

  bool Opened() const { return device_ != 0; }
  int64_t BufferMicros() const { return bufferMicros_; }
  int64_t LatencyMicros() const { return latency_; }

  // How the audio thread met its deadlines, for the benchmark. A change's
  // latency runs from its time to the moment its sample would sound if the
  // device played each buffer as it took it.
  struct Timing {
    int64_t changes = 0;  // rendered
    int64_t late = 0;     // rendered later than their time plus the latency
    int64_t minLatencyMicros = INT64_MAX, maxLatencyMicros = 0, totalLatencyMicros = 0;
  };
  Timing GetTiming();

 private:
  struct Change {
    int64_t at;
    int hz;
  };

  static void Callback(void* self, Uint8* stream, int length);
  void Fill(int16_t* out, int count);

  SDL_AudioDeviceID device_ = 0;
  int64_t bufferMicros_ = 0;
  int64_t latency_ = SpeakerLatencyMicros;

  std::mutex mutex_;  // guards queue_, timing_ and lastSet_
  std::deque<Change> queue_;
  Timing timing_;
  int64_t lastSet_ = 0;

  // Owned by the audio thread.
  SpeakerWave wave_;
  std::deque<Change> pending_;
  bool haveOrigin_ = false;
  double origin_ = 0;  // host time, in microseconds, of stream sample 0
};
