/*
 * Reads and sleeps on one monotonic clock, so setting the system's time disturbs neither.
 */
#include "platform/hosts/sdl/clock.h"

#include <cerrno>
#include <ctime>

int64_t NowMicros() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000 + t.tv_nsec / 1000;
}

void SleepUntil(int64_t deadline) {
  timespec t{static_cast<time_t>(deadline / 1000000), static_cast<long>(deadline % 1000000) * 1000};
  // The deadline is absolute, so a sleep interrupted by a signal resumes without drift.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}
