/*
 * Starts and ends pauses, adding each one's length once; repeated calls change nothing.
 */
#include "platform/hosts/common/pause_clock.h"

bool PauseClock::Pause(int64_t real) {
  if (paused_) return false;
  paused_ = true;
  pausedAt_ = real;
  return true;
}

bool PauseClock::Resume(int64_t real) {
  if (!paused_) return false;
  paused_ = false;
  pausedFor_ += real - pausedAt_;
  return true;
}
