#include "platform/hosts/sdl/display_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/hosts/sdl/clock.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>

#include <ctime>

int DisplayConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  return ConnectionNumber(info.info.x11.display);
}

bool DisplayHasInput(int connection) {
  pollfd display{connection, POLLIN, 0};
  return poll(&display, 1, 0) != 0;
}

void WaitForDisplay(int connection, int64_t deadline) {
  const int64_t left = deadline - NowMicros();
  if (left <= 0) return;
  pollfd display{connection, POLLIN, 0};
  const timespec timeout{static_cast<time_t>(left / 1000000),
                         static_cast<long>(left % 1000000) * 1000};
  ppoll(&display, 1, &timeout, nullptr);
}
#elif defined(SDL_VIDEO_DRIVER_WINDOWS)
#include <windows.h>

#include "platform/windows/high_resolution_timer.h"

// The window's messages come to the thread's own queue: a wait is on the
// queue and on a timer at its deadline at once, and wakes once.
int DisplayConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) {
    return -1;
  }
  return 0;
}

bool DisplayHasInput(int) { return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0; }

void WaitForDisplay(int, int64_t deadline) {
  const int64_t left = deadline - NowMicros();
  if (left <= 0) return;
  // A message that came since the queue was last looked at ends it.
  const HANDLE timer = HighResolutionTimer();
  LARGE_INTEGER due;
  due.QuadPart = -left * 10;  // relative, in 100 ns
  if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, QS_ALLINPUT);
  } else {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD((left + 999) / 1000), QS_ALLINPUT);
  }
}
#else
int DisplayConnection(SDL_Window*) { return -1; }
bool DisplayHasInput(int) { return true; }
void WaitForDisplay(int, int64_t deadline) { SleepUntil(deadline); }
#endif
