// Windows's timers keep their own slack: a request for less is no call.
#pragma once

#define PR_SET_TIMERSLACK 29
inline int prctl(int, unsigned long) { return 0; }
