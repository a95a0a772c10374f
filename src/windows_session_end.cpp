// The end of the Windows session (logging off, shutting down) comes to a
// program with a window as messages sent to the window's own procedure, which
// SDL's message hook never sees (it sees the messages posted to the window):
// the game's window has a procedure of ours in front of SDL's, put there at
// the first message posted to it. Asked whether the session may end, the game
// says not yet, with its reason for the player to read, and ends as SIGTERM
// ends it on Linux: a game in progress is ended and its score saved, and the
// program then ends, which lets the session end. A session that ends without
// asking (a critical end) is passed on as SIGTERM too.
#include <SDL.h>
#include <windows.h>

#include <csignal>
#include <cwchar>

namespace {

constexpr const wchar_t* SdlWindowClass = L"SDL_app";
constexpr const wchar_t* SdlProcedure = L"quentaro.sdl-procedure";

// Calls the program's SIGTERM handler; false when it has none.
bool EndAsSigterm() {
  struct sigaction handler {};
  sigaction(SIGTERM, nullptr, &handler);
  if (!handler.sa_handler || handler.sa_handler == SIG_DFL || handler.sa_handler == SIG_IGN) {
    return false;
  }
  handler.sa_handler(SIGTERM);
  return true;
}

LRESULT CALLBACK SessionEndProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto sdl = reinterpret_cast<WNDPROC>(GetPropW(window, SdlProcedure));
  if (message == WM_QUERYENDSESSION && EndAsSigterm()) {
    ShutdownBlockReasonCreate(window, L"Saving the high scores, then quitting");
    return FALSE;
  }
  if (message == WM_ENDSESSION && wParam) EndAsSigterm();
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sdl));
    RemovePropW(window, SdlProcedure);
  }
  return CallWindowProcW(sdl, window, message, wParam, lParam);
}

void SDLCALL WatchWindow(void*, void* hwnd, unsigned int, Uint64, Sint64) {
  const HWND window = static_cast<HWND>(hwnd);
  if (!window || GetPropW(window, SdlProcedure)) return;
  wchar_t name[16];
  if (!GetClassNameW(window, name, 16) || std::wcscmp(name, SdlWindowClass) != 0) return;
  const auto sdl = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  if (sdl == SessionEndProcedure ||
      !SetPropW(window, SdlProcedure, reinterpret_cast<HANDLE>(sdl))) {
    return;
  }
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SessionEndProcedure));
}

struct SessionEnd {
  SessionEnd() { SDL_SetWindowsMessageHook(WatchWindow, nullptr); }
};

const SessionEnd sessionEnd;

}  // namespace
