// The least an SDL2 program does to show a first picture: SDL's video, a
// window of the size the game opens on a 1600 x 1200 display, its surface
// filled and presented. Built twice, with SDL linked and with SDL loaded
// once the program runs (as the game loads it), so bench/sdl/startup can
// time what any SDL2 program pays before its first pixels:
//   bench/sdl/startup 11 "BARE SDL2" build/bench/sdl/first_picture_linked
// It stays up until its window is closed or it is killed.
#include <SDL.h>

#ifdef SDL_LOADED_AT_RUN_TIME
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

void* Library() {
  static void* library = [] {
    void* loaded = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!loaded) {
      std::fprintf(stderr, "first_picture: %s\n", dlerror());
      std::exit(1);
    }
    return loaded;
  }();
  return library;
}

template <typename Call>
Call Find(const char* name) {
  void* found = dlsym(Library(), name);
  if (!found) {
    std::fprintf(stderr, "first_picture: no %s in SDL\n", name);
    std::exit(1);
  }
  return reinterpret_cast<Call>(found);
}

}  // namespace

#define SDL(name) Find<decltype(&::name)>(#name)
#else
#define SDL(name) ::name
#endif

int main(int, char**) {
  // As the game does: no OpenGL driver loaded to test whether the window
  // could draw through it.
  SDL(SDL_SetHint)(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL(SDL_Init)(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL(SDL_CreateWindow)("BARE SDL2", SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, 1536, 1152, 0);
  if (!window) return 1;
  SDL_Surface* surface = SDL(SDL_GetWindowSurface)(window);
  if (!surface) return 1;
  SDL(SDL_FillRect)(surface, nullptr, SDL(SDL_MapRGB)(surface->format, 0, 0, 170));
  SDL(SDL_UpdateWindowSurface)(window);
  for (SDL_Event event; SDL(SDL_WaitEvent)(&event) && event.type != SDL_QUIT;) {
  }
  SDL(SDL_Quit)();
  return 0;
}
