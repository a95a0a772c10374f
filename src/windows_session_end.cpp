// The end of the Windows session (logging off, shutting down) comes to a
// program with a window as a message to the window: it ends the game as
// SIGTERM does on Linux, the score of a game in progress saved first.
#include <SDL.h>
#include <windows.h>

#include <csignal>

namespace {

void SDLCALL WatchSessionEnd(void*, void*, unsigned int message, Uint64 ending, Sint64) {
  if (message != WM_QUERYENDSESSION && !(message == WM_ENDSESSION && ending)) return;
  struct sigaction handler {};
  sigaction(SIGTERM, nullptr, &handler);
  if (handler.sa_handler && handler.sa_handler != SIG_DFL && handler.sa_handler != SIG_IGN) {
    handler.sa_handler(SIGTERM);
  }
}

struct SessionEnd {
  SessionEnd() { SDL_SetWindowsMessageHook(WatchSessionEnd, nullptr); }
};

const SessionEnd sessionEnd;

}  // namespace
