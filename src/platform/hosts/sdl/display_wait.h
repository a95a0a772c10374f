// Waiting on the display itself. Where the window is on an X server, a wait
// for the next event or a deadline is one sleep on the server's connection:
// it wakes once, at the deadline to within microseconds or at the event,
// where SDL's own wait wakes a millisecond early on a millisecond timer and
// the rest must be slept again. On Windows it is one sleep on the thread's
// messages and a high-resolution timer, where SDL's wakes on a timer of whole
// milliseconds, never less than 10.
#pragma once

#include <cstdint>

struct SDL_Window;

// The connection to wait on for `window`'s events (on Windows 0, the
// thread's messages), or -1 when its display is neither an X server nor
// Windows' own (SDL's wait serves then).
int DisplayConnection(SDL_Window* window);
// Whether `connection` has something to read now.
bool DisplayHasInput(int connection);
// Sleeps until NowMicros() >= deadline or until `connection` has something
// to read, whichever is first, or until a signal comes.
void WaitForDisplay(int connection, int64_t deadline);
