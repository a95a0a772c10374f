// A waitable timer of high resolution: a wait on it ends close to its moment,
// not at the next tick of Windows' clock (1 to 15.6 ms apart).
#pragma once

#include <windows.h>

// This thread's, made at its first call; null where Windows has none
// (before Windows 10, version 1803).
HANDLE HighResolutionTimer();
