// What showing the picture costs in each scaling mode, on a full screen of
// 1920 x 1080 and of 1366 x 768 (the window is made that size: the present
// is the same as on a full screen). For each, the time of one present for a
// tick's changes (the ball and the Deflector moved) and for a whole new
// screen (a board built, a palette change), median and p99.
// Run it under Xvfb with a screen of at least 1920 x 1080:
//   Xvfb :9 -screen 0 1920x1080x24 & DISPLAY=:9 sdl_scaling_bench [frames]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "platform/hosts/sdl/clock.h"
#include "platform/hosts/sdl/window.h"
#include "platform/video.h"

namespace {

// A board-like screen: rows of blocks in eight colours under a black field.
void DrawScreen(VideoMemory& video, int seed) {
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const bool block = y >= 329 && (x + seed) % 40 > 1 && y % 20 > 1;
      video.pixels[y][x] = block ? static_cast<uint8_t>(1 + (y - 329) / 20 % 8) : 0;
    }
  }
}

// A 10 x 10 "ball" toggled with XOR, as the game moves its ball.
void XorBall(VideoMemory& video, int x, int y) {
  for (int dy = 0; dy < 10; ++dy) {
    for (int dx = 0; dx < 10; ++dx) video.pixels[y + dy][x + dx] ^= 15;
  }
}

void Measure(Scaling scaling, const char* name, int w, int h, int frames) {
  Window window;
  if (!window.Open(scaling, false)) {
    std::printf("no window: %s\n", SDL_GetError());
    std::exit(1);
  }
  SDL_Window* sdlWindow = SDL_GetWindowFromID(window.Id());
  SDL_SetWindowSize(sdlWindow, w, h);
  SDL_PumpEvents();
  VideoMemory& video = Video();
  DrawScreen(video, 0);
  window.Show(&video.pixels[0][0], ScreenHeight, video.palette);
  std::vector<double> tick, whole;
  for (int i = 0; i < frames; ++i) {
    const int ballX = 100 + i % 80 * 5, deflectorX = 200 + i % 20 * 10;
    XorBall(video, ballX, 200);
    XorBall(video, deflectorX, 39);
    int64_t t0 = NowMicros();
    window.Show(&video.pixels[0][0], ScreenHeight, video.palette);
    tick.push_back((NowMicros() - t0) / 1000.0);
    XorBall(video, ballX, 200);
    XorBall(video, deflectorX, 39);
    if (i % 10 == 0) {
      DrawScreen(video, i + 1);
      t0 = NowMicros();
      window.Show(&video.pixels[0][0], ScreenHeight, video.palette);
      whole.push_back((NowMicros() - t0) / 1000.0);
    }
    SDL_PumpEvents();
  }
  int shownW = 0, shownH = 0;
  SDL_GetWindowSize(sdlWindow, &shownW, &shownH);
  std::printf(
      "%-8s %4dx%-4d: a tick's changes p50 %.3f p99 %.3f ms; a whole screen p50 %.3f p99 "
      "%.3f ms\n",
      name, shownW, shownH, Percentile(tick, 0.5), Percentile(tick, 0.99), Percentile(whole, 0.5),
      Percentile(whole, 0.99));
  window.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 500;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("no display (%s): run under Xvfb\n", SDL_GetError());
    return 1;
  }
  std::memcpy(Video().palette, DefaultEgaPalette, sizeof Video().palette);
  const struct { int w, h; } screens[] = {{1920, 1080}, {1366, 768}};
  const struct {
    Scaling scaling;
    const char* name;
  } modes[] = {
      {Scaling::Sharp, "sharp"}, {Scaling::Integer, "integer"}, {Scaling::Smooth, "smooth"}};
  for (const auto& screen : screens) {
    for (const auto& mode : modes) Measure(mode.scaling, mode.name, screen.w, screen.h, frames);
  }
  SDL_Quit();
  return 0;
}
