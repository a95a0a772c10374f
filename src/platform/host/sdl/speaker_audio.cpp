/*
 * Carries speaker changes to SDL's audio thread and places each at its own position in the sample
 * stream. Set queues them under mutex_; Fill, which SDL runs through Callback, takes the queue
 * over, turns times into stream positions and has wave_ render the buffer. Open must succeed
 * first: while device_ is 0, Set, Drain and Close do nothing.
 */
#include "platform/host/sdl/speaker_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/host/sdl/clock.h"
#include "platform/host/sdl/quiet_stderr.h"

void SpeakerAudio::Open() {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = SpeakerWave::SampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 240;  // 5 ms
  want.callback = Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  bufferMicros_ = int64_t{have.samples} * 1000000 / SpeakerWave::SampleRate;
  // Leaves at least 10 ms beyond one buffer: 5 ms buffers keep the 15 ms latency, 20 ms ones raise
  // it to 30 ms. It is set before the device is unpaused because Fill reads it.
  latency_ = std::max(SpeakerLatencyMicros, bufferMicros_ + 10000);
  SDL_PauseAudioDevice(device_, 0);
}

void SpeakerAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::Set(int64_t at, int hz) {
  if (device_ == 0) return;
  std::lock_guard lock(mutex_);
  queue_.push_back({at, hz});
  lastSet_ = at;
}

void SpeakerAudio::Drain() {
  if (device_ == 0) return;
  int64_t last;
  {
    std::lock_guard lock(mutex_);
    last = lastSet_;
  }
  SleepUntil(last + latency_ + 2 * bufferMicros_);
}

SpeakerAudio::Timing SpeakerAudio::GetTiming() {
  std::lock_guard lock(mutex_);
  return timing_;
}

void SpeakerAudio::Callback(void* self, Uint8* stream, int length) {
  static_cast<SpeakerAudio*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                         length / static_cast<int>(sizeof(int16_t)));
}

void SpeakerAudio::Fill(int16_t* out, int count) {
  const double rate = SpeakerWave::SampleRate;
  const int64_t now = NowMicros();
  const int64_t start = wave_.Position();
  {
    std::lock_guard lock(mutex_);
    // The lock covers only this move, so Set need not wait for a buffer to render.
    pending_.insert(pending_.end(), queue_.begin(), queue_.end());
    queue_.clear();
  }

  // Where this buffer lies on the host's clock. While the speaker is quiet
  // the stream's origin follows the device's pace; while it sounds the
  // origin holds, so the lengths of sounds stay exact even when the device
  // is held up (the sound then comes that much later), unless a buffer was
  // asked for so early that changes would come late.
  const double origin = now - start * 1e6 / rate;
  const double ahead = origin_ - origin;
  // A positive `ahead` means the buffer was asked for earlier than the origin predicts; with 15 ms
  // latency and 5 ms buffers, more than 5 ms resets the origin.
  if (!haveOrigin_ || ahead > (latency_ - bufferMicros_) / 2.0) {
    origin_ = origin;
    haveOrigin_ = true;
  } else if (wave_.Quiet() && pending_.empty()) {
    origin_ -= ahead / 4;
  }

  const double end = static_cast<double>(start + count);
  Timing timing;
  while (!pending_.empty()) {
    double at = (pending_.front().at + latency_ - origin_) * rate / 1e6;
    // Changes are expected in order of time, so the first one past this buffer ends the loop and
    // waits in pending_ for a later call.
    if (at >= end) break;
    if (at < start) ++timing.late;
    const int64_t latency =
        now + static_cast<int64_t>((std::max(at, double(start)) - start) * 1e6 / rate) -
        pending_.front().at;
    timing.minLatencyMicros = std::min(timing.minLatencyMicros, latency);
    timing.maxLatencyMicros = std::max(timing.maxLatencyMicros, latency);
    timing.totalLatencyMicros += latency;
    ++timing.changes;
    wave_.Set(at, pending_.front().hz);
    pending_.pop_front();
  }
  wave_.Render(out, count);

  // The figures were gathered in a local Timing, so the lock is needed only for this merge.
  std::lock_guard lock(mutex_);
  timing_.changes += timing.changes;
  timing_.late += timing.late;
  timing_.minLatencyMicros = std::min(timing_.minLatencyMicros, timing.minLatencyMicros);
  timing_.maxLatencyMicros = std::max(timing_.maxLatencyMicros, timing.maxLatencyMicros);
  timing_.totalLatencyMicros += timing.totalLatencyMicros;
}
