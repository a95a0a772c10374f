#include "platform/hosts/sdl/speaker_audio.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/hosts/sdl/clock.h"
#include "platform/hosts/sdl/quiet_stderr.h"
#include "platform/safe_files.h"

namespace {
// The device rests after this much silence.
constexpr int64_t RestSamples = SpeakerWave::SampleRate;

// Whether the PulseAudio protocol here is served by PipeWire: the process
// its pid file names is pipewire-pulse. A PulseAudio beside a PipeWire that
// carries only video (other desktops than GNOME do that) is not.
bool PipeWireServesPulse() {
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  std::string pid, name;
  if (!runtime || !*runtime) return false;
  if (ReadFileGuarded(std::string(runtime) + "/pulse/pid", 32, pid) != 0) return false;
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return false;
  return ReadFileGuarded("/proc/" + pid + "/comm", 64, name) == 0 && name == "pipewire-pulse\n";
}

// Where PipeWire is the sound server, the game speaks its own protocol rather
// than its PulseAudio one (SDL's first choice): the server then takes a third
// of the processor time for the same stream. The other drivers follow in
// SDL's own order; a driver named in SDL_AUDIODRIVER is taken instead.
void PreferPipeWire() {
  if (!PipeWireServesPulse()) return;
  std::string order = "pipewire";
  bool built = false;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (name == "pipewire") {
      built = true;
    } else if (name != "disk" && name != "dummy") {  // these only when asked for
      order += "," + name;
    }
  }
  if (built) SDL_SetHint(SDL_HINT_AUDIODRIVER, order.c_str());
}

}  // namespace

SDL_AudioDeviceID SpeakerAudio::OpenDevice(SDL_AudioSpec* have) {
  SDL_AudioSpec want{};
  want.freq = SpeakerWave::SampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  // 10 ms a buffer: a sound server wakes half as often as for 5 ms, and a
  // change still sounds within 20 ms (the buffer and 10 ms; LatencyMicros).
  want.samples = 480;
  want.callback = Callback;
  want.userdata = this;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, have, 0);
  if (device != 0) SDL_PauseAudioDevice(device, 0);
  return device;
}

void SpeakerAudio::Open() {
  QuietStandardError quiet;
  PreferPipeWire();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec have{};
  device_ = OpenDevice(&have);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  available_ = true;
  bufferMicros_ = int64_t{have.samples} * 1000000 / SpeakerWave::SampleRate;
  latency_ = std::max(SpeakerLatencyMicros, bufferMicros_ + 10000);
  stream_ = SpeakerStream(latency_, bufferMicros_);
  keeper_ = std::thread([this] { Keep(); });
}

void SpeakerAudio::Close() {
  if (!available_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  keeperWake_.notify_one();
  keeper_.join();
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  available_ = false;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::Keep() {
  std::unique_lock lock(mutex_);
  for (;;) {
    keeperWake_.wait(lock, [this] {
      return stopping_ || (device_ != 0 && resting_) || (device_ == 0 && !queue_.empty());
    });
    if (stopping_) return;
    if (device_ != 0) {
      resting_ = false;
      if (!queue_.empty()) continue;  // a change came meanwhile: play on
      const SDL_AudioDeviceID device = device_;
      lock.unlock();
      SDL_CloseAudioDevice(device);
      lock.lock();
      device_ = 0;
      // A change the last buffer took but did not reach waits for the next.
      const std::deque<SpeakerStream::Change> waiting = stream_.Restart();
      queue_.insert(queue_.begin(), waiting.begin(), waiting.end());
      continue;
    }
    lock.unlock();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = OpenDevice(&have);
    lock.lock();
    device_ = device;
    if (device == 0) {
      // The device has gone: the speaker is silent from now on.
      queue_.clear();
      setChanges_ = renderedChanges_;
      return;
    }
  }
}

void SpeakerAudio::Set(int64_t at, int hz) {
  if (!available_) return;
  bool resting;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({at, hz});
    lastSet_ = at;
    ++setChanges_;
    resting = device_ == 0;
  }
  if (resting) keeperWake_.notify_one();
}

void SpeakerAudio::Drain() {
  if (!available_) return;
  // Every change rendered (the device may have to be opened first) ...
  int64_t last = 0;
  for (const int64_t giveUp = NowMicros() + 1000000; NowMicros() < giveUp;) {
    {
      std::lock_guard lock(mutex_);
      last = lastSet_;
      if (renderedChanges_ == setChanges_) break;
    }
    SleepUntil(NowMicros() + 1000);
  }
  // ... and played.
  SleepUntil(std::max(last + latency_, NowMicros()) + 2 * bufferMicros_);
}

SpeakerAudio::Timing SpeakerAudio::TakeTiming() {
  std::lock_guard lock(mutex_);
  const Timing taken = timing_;
  timing_ = {};
  return taken;
}

void SpeakerAudio::Callback(void* self, Uint8* stream, int length) {
  static_cast<SpeakerAudio*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                         length / static_cast<int>(sizeof(int16_t)));
}

void SpeakerAudio::Fill(int16_t* out, int count) {
  const int64_t now = NowMicros();
  {
    std::lock_guard lock(mutex_);
    stream_.Take(queue_);
    queue_.clear();
  }
  Timing timing;
  stream_.Fill(now, out, count, timing);
  if (const int volume = volume_; volume != 100) {
    for (int i = 0; i < count; ++i) out[i] = static_cast<int16_t>(out[i] * volume / 100);
  }

  std::lock_guard lock(mutex_);
  if (stream_.QuietSamples() >= RestSamples && queue_.empty() && !resting_) {
    resting_ = true;
    keeperWake_.notify_one();
  }
  timing_.Add(timing);
  renderedChanges_ += timing.changes;
}
