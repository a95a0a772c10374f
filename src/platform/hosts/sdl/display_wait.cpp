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
#else
int DisplayConnection(SDL_Window*) { return -1; }
bool DisplayHasInput(int) { return true; }
void WaitForDisplay(int, int64_t deadline) { SleepUntil(deadline); }
#endif
