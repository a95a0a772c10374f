// The PC speaker on the sound device. Sound and NoSound become time-stamped
// changes; the audio thread renders each one a fixed latency after its time,
// so clicks keep their length and tunes their rhythm whatever the size and
// timing of the device's buffers. Without a sound device the speaker is
// silent and nothing else changes.
//
// A device asks for sound every few milliseconds even when it plays silence,
// so after a second of silence the device is closed, and opened again by a
// keeper thread as soon as a change comes: it is open again well within the
// latency, and the stream starts where the change falls.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/hosts/common/speaker_stream.h"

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
  // The level of the sound, in percent of the speaker's own (0: silent).
  // Only the level changes: the stream and its timing go on the same.
  void SetVolume(int percent) { volume_ = percent; }

  bool Opened() const { return available_; }
  int64_t BufferMicros() const { return bufferMicros_; }
  int64_t LatencyMicros() const { return latency_; }

  // How the audio thread met its deadlines since the last look, for the
  // benchmark.
  using Timing = SpeakerStream::Timing;
  Timing TakeTiming();

 private:
  SDL_AudioDeviceID OpenDevice(SDL_AudioSpec* have);
  static void Callback(void* self, Uint8* stream, int length);
  void Fill(int16_t* out, int count);
  // The keeper thread: closes the device at rest, opens it for a change.
  void Keep();

  bool available_ = false;  // there is a sound device
  std::atomic<int> volume_ = 100;
  int64_t bufferMicros_ = 0;
  int64_t latency_ = SpeakerLatencyMicros;
  std::thread keeper_;

  std::mutex mutex_;  // guards what follows, up to the audio thread's own
  std::condition_variable keeperWake_;
  SDL_AudioDeviceID device_ = 0;  // open, or 0 at rest
  bool resting_ = false;          // the device has played silence long enough
  bool stopping_ = false;
  std::deque<SpeakerStream::Change> queue_;
  Timing timing_;
  int64_t lastSet_ = 0;
  int64_t setChanges_ = 0, renderedChanges_ = 0;  // made, and rendered of them

  // Owned by the audio thread, and by the keeper while the device is closed.
  SpeakerStream stream_{SpeakerLatencyMicros, 0};
};
