/*
 * Sets how far the program's clock is held back after a wait or host work, capped.
 */
#include "platform/hosts/common/host_clock.h"

#include <algorithm>

void HostClock::WaitEnded(int64_t deadline) {
  lateness_ = std::clamp<int64_t>(real_() - RealTime(deadline), 0, longestLatenessMadeUp_);
}

// Adds to the lateness already there, where the end of a wait replaces it.
void HostClock::CarryOnFrom(int64_t from) {
  lateness_ = std::min(lateness_ + Now() - from, longestLatenessMadeUp_);
}
