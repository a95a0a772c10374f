// What SDL's sound stream costs on its own: a device opened as the game's
// speaker opens it (48 kHz, mono, 16 bits, 10 ms buffers) and fed silence,
// with nothing else in the program. After a second for the stream to
// settle, prints the CPU the process used over SECONDS, in percent of one
// core, and its context switches a second. Run it where a sound server
// answers (bench/sdl/audio_server.sh runs it beside its own):
//   sdl_bare_stream [seconds]
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

rusage Usage() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage;
}

double CpuSeconds(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Silence(void*, Uint8* stream, int length) { std::memset(stream, 0, length); }

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (seconds <= 0 || SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "usage: sdl_bare_stream [seconds], with a sound device\n");
    return 2;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 480;
  want.callback = Silence;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    std::fprintf(stderr, "sdl_bare_stream: no sound device: %s\n", SDL_GetError());
    return 1;
  }
  SDL_PauseAudioDevice(device, 0);
  SDL_Delay(1000);
  const rusage before = Usage();
  SDL_Delay(static_cast<Uint32>(seconds) * 1000);
  const rusage after = Usage();
  const long switches = (after.ru_nvcsw + after.ru_nivcsw) - (before.ru_nvcsw + before.ru_nivcsw);
  std::printf("%5.1f%% CPU %6.0f wake-ups/s (SDL's %s driver, buffers of %d samples)\n",
              (CpuSeconds(after) - CpuSeconds(before)) * 100 / seconds,
              static_cast<double>(switches) / seconds, SDL_GetCurrentAudioDriver(), have.samples);
  SDL_CloseAudioDevice(device);
  SDL_Quit();
  return 0;
}
