#include "platform/host/common/host_clock.h"

#include <algorithm>
#include <utility>

HostClock::HostClock(std::function<int64_t()> real, int64_t longestLatenessMadeUp)
    : real_(std::move(real)), longestLatenessMadeUp_(longestLatenessMadeUp) {}

void HostClock::WaitEnded(int64_t deadline) {
  lateness_ = std::clamp<int64_t>(real_() - RealTime(deadline), 0, longestLatenessMadeUp_);
}

void HostClock::CarryOnFrom(int64_t from) {
  lateness_ = std::min(lateness_ + Now() - from, longestLatenessMadeUp_);
}

void HostClock::SetTone(int hz, const std::function<void(int64_t real)>& handOver) {
  const int64_t at = Now();
  pause_.SetTone(hz);
  handOver(RealTime(at));
  // Handing a change over may wake the sound device from rest. That time is
  // made up in full, even on a clock already held back as far as a busy wait
  // holds it, so the tone keeps its length; the next wait starts afresh.
  lateness_ += Now() - at;
}
