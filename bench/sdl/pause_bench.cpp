// What a paused game costs: the Pause key goes down in the middle of a
// Delay(100), the program stands still for a while, and a key ends the
// pause. Prints the CPU the whole process used while paused, in percent of
// one core, how often the host woke, and how far the program's clock moved
// across the pause (the Delay's 100 ms, whatever the pause's length).
// Run it under Xvfb:  Xvfb :9 & DISPLAY=:9 sdl_pause_bench [seconds]
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/crt.h"
#include "platform/hosts/sdl/clock.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "platform/video.h"

namespace {

double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ContextSwitches() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

void PushKey(SDL_Scancode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = key;
  SDL_PushEvent(&event);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  SdlHost host;
  SetHost(&host);
  if (!host.DetectGraphics()) return 1;
  VideoMemory& video = Video();
  std::memcpy(video.palette, DefaultEgaPalette, sizeof video.palette);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) video.pixels[y][x] = static_cast<uint8_t>(x / 40);
  }
  video.graphicsMode = true;
  host.ModeChanged();
  Delay(500);

  double cpu = 0;
  long wakes = 0;
  std::thread player([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the pause has begun
    const double cpu0 = CpuSeconds();
    const long wakes0 = ContextSwitches();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    cpu = CpuSeconds() - cpu0;
    wakes = ContextSwitches() - wakes0;
    PushKey(SDL_SCANCODE_X);  // ends the pause
  });
  const int64_t program0 = host.Now(), real0 = NowMicros();
  PushKey(SDL_SCANCODE_PAUSE);
  Delay(100);
  const int64_t program = host.Now() - program0, real = NowMicros() - real0;
  player.join();
  std::printf(
      "paused %.1f s: %.3f%% of a core, %.1f context switches a second; across the pause the "
      "program's clock moved %.1f ms, the desktop's %.1f ms\n",
      seconds, 100 * cpu / seconds, wakes / seconds, program / 1000.0, real / 1000.0);
  host.Exit(0);
}
