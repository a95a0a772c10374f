#include "platform/host/replay/playback_host.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Running ahead, the window's events are looked at once in this many waits
// and looks at the keyboard.
constexpr int LooksBetweenEvents = 4096;

}  // namespace

void PlaybackHost::RunAhead(bool ahead) {
  if (ahead == ahead_) return;
  if (ahead) now_ = window_.Now();
  ahead_ = ahead;
  if (tone_ > 0) window_.Speaker(ahead ? 0 : tone_);
}

void PlaybackHost::WaitUntil(int64_t deadline) {
  if (!ahead_) {
    window_.WaitUntil(deadline);
    return;
  }
  now_ = std::max(now_, deadline);
  KeepAlive();
}

void PlaybackHost::PollKeyboard(bool) {
  // The next keystroke comes at a keyboard read the recording names: the
  // window's keys are never waited for.
  if (ahead_) {
    KeepAlive();
  } else {
    window_.PollKeyboard(false);
  }
}

void PlaybackHost::Speaker(int hz) {
  tone_ = hz;
  if (!ahead_) window_.Speaker(hz);
}

void PlaybackHost::Exit(int code) {
  window_.Exit(code);
  std::abort();  // no host returns from Exit
}

void PlaybackHost::KeepAlive() {
  if (++looks_ % LooksBetweenEvents == 0) window_.PollKeyboard(false);
}
