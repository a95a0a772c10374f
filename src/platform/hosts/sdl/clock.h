// The desktop's monotonic clock, in microseconds, and a precise sleep on it.
#pragma once

#include <cstdint>

int64_t NowMicros();
// Sleeps until NowMicros() >= deadline, to within some tens of microseconds.
void SleepUntil(int64_t deadline);
