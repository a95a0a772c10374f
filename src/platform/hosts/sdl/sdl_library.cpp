// The desktop's calls into SDL, each handed on to libSDL2 loaded at the first
// of them: a run that opens no window (checking a recording, --version, the
// replays' list) never loads SDL and the sixty libraries it brings. Every
// call is declared here as SDL's headers declare it (the compiler holds the
// two together); a call missing here is a link error, never a surprise at run
// time, and every one is bound when the library loads.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

#include "platform/posix/loaded_library.h"

// Each row gives a return type, a name, a parameter list and an argument list. Three expansions
// turn the rows into a struct of function pointers, a lookup for each pointer, and a definition
// under SDL's own name that other code links against. A call to such a definition goes through
// Sdl(), which has Load() fill the struct the first time, and on through the pointer of the same
// name. A further SDL call therefore needs just one new row, at any place in the table. Both lists
// keep their parentheses, or their commas would split the macro's arguments.
#define SDL_CALLS(X)                                                                               \
  X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))                                    \
  X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,                                                  \
    (Uint32 flags, int width, int height, int depth, Uint32 format),                               \
    (flags, width, height, depth, format))                                                         \
  X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),  \
    (title, x, y, w, h, flags))                                                                    \
  X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                      \
  X(Uint8, SDL_EventState, (Uint32 type, int state), (type, state))                                \
  X(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color),                    \
    (dst, rect, color))                                                                            \
  X(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))                   \
  X(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))                                     \
  X(void, SDL_GameControllerClose, (SDL_GameController * controller), (controller))                \
  X(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * controller), (controller)) \
  X(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))           \
  X(const char*, SDL_GetAudioDriver, (int index), (index))                                         \
  X(const char*, SDL_GetCurrentVideoDriver, (void), ())                                            \
  X(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))           \
  X(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))     \
  X(const char*, SDL_GetError, (void), ())                                                         \
  X(SDL_Keymod, SDL_GetModState, (void), ())                                                       \
  X(int, SDL_GetNumAudioDrivers, (void), ())                                                       \
  X(const char*, SDL_GetScancodeName, (SDL_Scancode scancode), (scancode))                         \
  X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))                                   \
  X(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))                                      \
  X(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))                           \
  X(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo * info), (window, info))    \
  X(SDL_bool, SDL_HasIntersection, (const SDL_Rect* A, const SDL_Rect* B), (A, B))                 \
  X(int, SDL_Init, (Uint32 flags), (flags))                                                        \
  X(int, SDL_InitSubSystem, (Uint32 flags), (flags))                                               \
  X(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))                 \
  X(int, SDL_LockSurface, (SDL_Surface * surface), (surface))                                      \
  X(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b),                \
    (format, r, g, b))                                                                             \
  X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                        \
    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,     \
     int allowed_changes),                                                                         \
    (device, iscapture, desired, obtained, allowed_changes))                                       \
  X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))            \
  X(int, SDL_PeepEvents,                                                                           \
    (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),   \
    (events, numevents, action, minType, maxType))                                                 \
  X(void, SDL_PumpEvents, (void), ())                                                              \
  X(void, SDL_Quit, (void), ())                                                                    \
  X(void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                              \
  X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))                   \
  X(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))            \
  X(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface * icon), (window, icon))            \
  X(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h),                   \
    (window, min_w, min_h))                                                                        \
  X(void, SDL_StartTextInput, (void), ())                                                          \
  X(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))                                   \
  X(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int numrects), \
    (window, rects, numrects))                                                                     \
  X(int, SDL_UpperBlit,                                                                            \
    (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),             \
    (src, srcrect, dst, dstrect))                                                                  \
  X(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))                 \
  X(char*, SDL_getenv, (const char* name), (name))                                                 \
  X(int, SDL_setenv, (const char* name, const char* value, int overwrite), (name, value, overwrite))

namespace {

// One pointer per row, each named like the function it stands for. The members live in the
// struct's scope, so they don't clash with the global functions that SDL.h declares under the same
// names.
struct SdlCalls {
// The row for SDL_Init, for example, becomes int(*SDL_Init)(Uint32 flags) = nullptr; so a row's
// types here decide how the library's function is called.
#define SDL_POINTER(Result, Name, Parameters, Arguments) Result(*Name) Parameters = nullptr;
  SDL_CALLS(SDL_POINTER)
#undef SDL_POINTER
};

// Without the library nothing of the desktop can run: one line says why.
SdlCalls Load() {
  // Static, so that the library object outlives this call: the pointers handed back lead into the
  // library and are used long after Load has returned.
  static LoadedLibrary library("libSDL2-2.0.so.0");
  SdlCalls calls;
// The name is used twice: decltype takes the pointer's exact type from the struct, and #Name makes
// the string to look up, such as "SDL_Init". Type and symbol thus come from the same row and can't
// drift apart.
#define SDL_FIND(Result, Name, Parameters, Arguments) \
  calls.Name = library.Find<decltype(calls.Name)>(#Name);
  SDL_CALLS(SDL_FIND)
#undef SDL_FIND
  if (!library.Error().empty()) {
    // Looked at once, after the lookups and before any pointer is handed out. The message goes
    // through stdio and takes its reason from the library object, not from SDL_GetError: that is
    // itself a forwarded call and would enter Sdl() again while its table is still being made.
    std::fprintf(stderr, "quentaro: no SDL for the window: %s\n", library.Error().c_str());
    // Ends the whole program from inside whichever SDL call came first, so callers get no failure
    // to handle. exit still runs atexit handlers and static destructors, and with the table
    // unfinished none of these may call SDL.
    std::exit(1);
  }
  return calls;
}

// Gives the forwarders their table. The local static is set up by the first caller; C++ makes
// other threads that arrive meanwhile wait for it, so Load runs once and nobody sees a half-filled
// table. Later calls cost a check and a jump through a pointer.
const SdlCalls& Sdl() {
  static const SdlCalls calls = Load();
  return calls;
}

}  // namespace

// For SDL_Init this yields extern "C" int SDL_Init(Uint32 flags) { return Sdl().SDL_Init(flags);
// }. The name after the dot is the struct's member, not the function being defined, so it doesn't
// call itself. Returning a void call from a void function is allowed in C++, so void rows need no
// form of their own. A function with variable arguments doesn't fit this pattern, as its "..."
// can't be passed on.
#define SDL_FORWARD(Result, Name, Parameters, Arguments) \
  extern "C" Result Name Parameters { return Sdl().Name Arguments; }
// Must stay outside the unnamed namespace above: inside it the definitions would have internal
// linkage and other source files couldn't link to them.
SDL_CALLS(SDL_FORWARD)
#undef SDL_FORWARD
