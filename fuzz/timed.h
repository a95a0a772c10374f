// The processor time each input takes (this thread's: the fuzzer's own
// threads do not count). When the run ends it prints the
// slowest and how many took over 10 ms, and with QUENTARO_FUZZ_SLOWEST set it
// writes the slowest input to that file, so that run.sh can time it again on
// its own: on a busy machine a single run now and then is slow for reasons of
// its own (the sanitizer's allocator, page faults), not the input's.
#pragma once

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace timed {

struct Slowest {
  double ms = 0;
  std::string input;
  uint64_t runs = 0, over10ms = 0;
  Slowest() = default;
  Slowest(const Slowest&) = delete;
  ~Slowest() {
    if (runs == 0) return;
    std::fprintf(stderr, "slowest input: %.3f ms (%zu bytes), %llu of %llu over 10 ms\n", ms,
                 input.size(), static_cast<unsigned long long>(over10ms),
                 static_cast<unsigned long long>(runs));
    if (const char* path = std::getenv("QUENTARO_FUZZ_SLOWEST")) {
      if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(input.data(), 1, input.size(), f);
        std::fclose(f);
      }
    }
  }
};
inline Slowest slowest;

inline double ProcessorMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <class Body>
int Run(const uint8_t* data, size_t size, Body&& body) {
  double start = ProcessorMs();
  body(data, size);
  double ms = ProcessorMs() - start;
  ++slowest.runs;
  if (ms > 10) ++slowest.over10ms;
  if (ms > slowest.ms) {
    slowest.ms = ms;
    slowest.input.assign(reinterpret_cast<const char*>(data), size);
  }
  return 0;
}

}  // namespace timed
