// The desktop host's costs, on a real display (under Xvfb:
// SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0):
//   - the CPU a screen waiting for a key costs (busy-polling KeyPressed),
//   - the tick period of a game-like loop (KeyPressed, a few draws,
//     Delay(40 - 3 x level)) at levels 1, 5 and 9,
//   - the time a present takes, for a tick's changes and for a whole screen,
//   - the speaker's latency, and whether any change came late, in play and
//     for clicks after the sound device has rested.
// Usage: sdl_host_bench [seconds per measurement, default 5]
#include <SDL_events.h>
#include <SDL_video.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "platform/crt.h"
#include "platform/hosts/sdl/clock.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "platform/hosts/sdl/window.h"
#include "platform/video.h"

namespace {

double CpuSeconds(int who) {
  rusage usage;
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A title-like screen: bands of colour with a diagonal pattern.
void DrawScreen(int seed) {
  VideoMemory& video = Video();
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      video.pixels[y][x] = static_cast<uint8_t>(((x + seed) / 40 + (x + y) % 7 / 6) % 16);
    }
  }
}

// A square "ball" toggled with XOR, as the game moves its ball.
void XorBall(int x, int y) {
  for (int dy = 0; dy < 10; ++dy) {
    for (int dx = 0; dx < 10; ++dx) Video().pixels[y + dy][x + dx] ^= 15;
  }
}

void IdleCpu(double seconds) {
  const double wall0 = NowMicros() / 1e6, process0 = CpuSeconds(RUSAGE_SELF),
               thread0 = CpuSeconds(RUSAGE_THREAD);
  int64_t polls = 0;
  const int64_t end = NowMicros() + static_cast<int64_t>(seconds * 1e6);
  while (NowMicros() < end) {
    if (KeyPressed()) ReadKey();
    ++polls;
  }
  const double wall = NowMicros() / 1e6 - wall0;
  std::printf("idle busy-wait: %.2f%% of a core (main thread %.2f%%), %.0f KeyPressed calls/s\n",
              100 * (CpuSeconds(RUSAGE_SELF) - process0) / wall,
              100 * (CpuSeconds(RUSAGE_THREAD) - thread0) / wall, polls / wall);
}

void TickPeriods(int level, double seconds) {
  const int delay = 40 - 3 * level;
  const int ticks = static_cast<int>(seconds * 1000 / delay);
  std::vector<double> periods;
  int x = 100, y = 200, dx = 5, dy = 5;
  XorBall(x, y);
  int64_t last = NowMicros();
  for (int tick = 0; tick < ticks; ++tick) {
    if (KeyPressed()) ReadKey();
    XorBall(x, y);
    if (x + dx < 0 || x + dx > ScreenWidth - 10) dx = -dx;
    if (y + dy < 0 || y + dy > ScreenHeight - 10) dy = -dy;
    x += dx;
    y += dy;
    XorBall(x, y);
    if (tick % 8 == 0) Sound(1315);
    if (tick % 8 == 1) NoSound();
    Delay(static_cast<uint16_t>(delay));
    const int64_t now = NowMicros();
    periods.push_back((now - last) / 1000.0);
    last = now;
  }
  periods.erase(periods.begin());  // the first ends a tick that began before the loop
  ReportTickPeriods("loop", level, periods);
}

void PresentTimes(int frames) {
  Window window;
  if (!window.Open(Scaling::Sharp, false)) return;
  VideoMemory& video = Video();
  window.Show(&video.pixels[0][0], ScreenHeight, video.palette);
  SDL_PumpEvents();
  std::vector<double> tick, whole;
  for (int i = 0; i < frames; ++i) {
    XorBall(100 + i % 50 * 5, 200);
    XorBall(300, 10);
    int64_t t0 = NowMicros();
    window.Show(&video.pixels[0][0], ScreenHeight, video.palette);
    tick.push_back((NowMicros() - t0) / 1000.0);
    XorBall(100 + i % 50 * 5, 200);
    XorBall(300, 10);
    DrawScreen(i + 1);
    t0 = NowMicros();
    window.Show(&video.pixels[0][0], ScreenHeight, video.palette);
    whole.push_back((NowMicros() - t0) / 1000.0);
    SDL_PumpEvents();
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(window.Id()), &w, &h);
  std::printf(
      "present, window %dx%d: a tick's changes p50 %.3f p99 %.3f ms; a whole screen p50 %.3f "
      "p99 %.3f ms\n",
      w, h, Percentile(tick, 0.5), Percentile(tick, 0.99), Percentile(whole, 0.5),
      Percentile(whole, 0.99));
}

void SayTiming(const char* when, SpeakerAudio& audio) {
  const SpeakerAudio::Timing timing = audio.TakeTiming();
  std::printf(
      "speaker %s: %lld changes, from Sound to its sample leaving for the device min %.1f mean "
      "%.1f max %.1f ms (set %.1f ms, device buffer %.1f ms), %lld late\n",
      when, static_cast<long long>(timing.changes), timing.minLatencyMicros / 1000.0,
      timing.totalLatencyMicros / 1000.0 / std::max<int64_t>(timing.changes, 1),
      timing.maxLatencyMicros / 1000.0, audio.LatencyMicros() / 1000.0,
      audio.BufferMicros() / 1000.0, static_cast<long long>(timing.late));
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  Settings settings;
  settings.pauseOnFocusLoss = false;  // on a bare X server the window may lose the focus
  SdlHost host(settings);
  SetHost(&host);
  if (!host.DetectGraphics()) {
    std::printf("no display: run under Xvfb\n");
    return 1;
  }
  VideoMemory& video = Video();
  std::memcpy(video.palette, DefaultEgaPalette, sizeof video.palette);
  DrawScreen(0);
  video.graphicsMode = true;
  host.ModeChanged();
  Delay(200);

  IdleCpu(seconds);
  for (int level : {1, 5, 9}) TickPeriods(level, seconds);
  PresentTimes(200);

  SpeakerAudio& audio = host.Audio();
  if (!audio.Opened()) {
    std::printf("speaker: no sound device\n");
    host.Exit(0);
  }
  SayTiming("in play", audio);
  // Clicks after the device has rested: each opens it again.
  for (int click = 0; click < 5; ++click) {
    Delay(1500);
    Sound(1315);
    Delay(4);
    NoSound();
  }
  Delay(100);
  SayTiming("after a rest", audio);
  host.Exit(0);
}
