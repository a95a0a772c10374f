// The least a program does with SDL to be the game's window, to measure
// beside the game what its window and sound cost on their own (Wine's cost
// under Wine, the desktop's on Linux): a window of the game's size, named as
// the game's, that answers window_bench's keys as the game's menu does.
//   - At the title it waits for events, a tenth of a second at most (the
//     longest the game waits), and shows nothing new.
//   - "2" shows a prompt and a digit 1 to 9 the title again, as the menu's level
//     prompt does; "4" plays at that level: a band of the picture (a ball's
//     height, the picture's width) changes every tick of the level, with a
//     sound stream open that plays silence, until Esc; "5" ends the program.
// Start it as the game is started (bench/windows/wine_vs_linux.sh); it takes
// no options and ignores the game's.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstring>

namespace {

constexpr int Width = 1280, Height = 960;  // the game's window at 1600 x 1200
constexpr int Band = 32;                   // a ball's height, doubled

void Silence(void*, Uint8* stream, int length) { std::memset(stream, 0, length); }

// Fills `rect` of the window with `colour` and shows that part.
void Show(SDL_Window* window, SDL_Rect rect, Uint8 colour) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, colour, colour / 2, 0));
  SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

// The sound the game opens in play: 48 kHz, 16 bits, one channel, 10 ms a
// buffer.
SDL_AudioDeviceID OpenSilence() {
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 480;
  want.callback = Silence;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device != 0) SDL_PauseAudioDevice(device, 0);
  return device;
}

}  // namespace

int main() {
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("QUENTARO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        Width, Height, SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  const SDL_Rect whole{0, 0, Width, Height}, prompt{0, Height / 2, Width, Band};
  Show(window, whole, 0);
  enum { Title, Prompt, Play } state = Title;
  int level = 1, ticks = 0;
  SDL_AudioDeviceID sound = 0;
  Uint32 nextTick = 0;
  for (;;) {
    SDL_Event event;
    bool any = state == Play ? SDL_PollEvent(&event)
                             : SDL_WaitEventTimeout(&event, 100);  // the longest the game waits
    for (; any; any = SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return 0;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        Show(window, whole, 0);
      }
      if (event.type != SDL_KEYDOWN || event.key.repeat) continue;
      const SDL_Keycode key = event.key.keysym.sym;
      if (state == Title && key == SDLK_2) {
        state = Prompt;
        Show(window, prompt, 255);
      } else if (state == Prompt && key >= SDLK_1 && key <= SDLK_9) {
        state = Title;
        level = key - SDLK_0;
        Show(window, prompt, 0);
      } else if (state == Title && key == SDLK_4) {
        state = Play;
        sound = OpenSilence();
        nextTick = SDL_GetTicks();
      } else if (state == Play && key == SDLK_ESCAPE) {
        state = Title;
        SDL_CloseAudioDevice(sound);
        Show(window, whole, 0);
      } else if (state == Title && key == SDLK_5) {
        return 0;
      }
    }
    if (state != Play) continue;
    // One tick: the band shown in its other colour, then the wait to the
    // next tick.
    const SDL_Rect band{0, Height / 4, Width, Band};
    Show(window, band, static_cast<Uint8>(64 + ticks++ % 2 * 64));
    nextTick += 40 - 3 * level;
    const Uint32 now = SDL_GetTicks();
    if (SDL_TICKS_PASSED(now, nextTick)) {
      nextTick = now;  // late: the next tick starts now
    } else {
      SDL_Delay(nextTick - now);
    }
  }
}
