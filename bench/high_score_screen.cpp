// Opens the high-score screen many times on the test host and reports the
// heap in use after the first showing and after many more (the card image
// must not pile up), and the real time one showing takes.
//   bench/high_score_screen [showings]
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "scores/show_high_scores.h"
#include "setup/graphics_startup.h"
#include "start_game.h"

int main(int argc, char** argv) {
  int showings = argc > 1 ? std::atoi(argv[1]) : 1000;
  TestHost host;
  if (!StartGameGraphics(host)) {
    std::fprintf(stderr, "high_score_screen: VGA.DRV not found\n");
    return 1;
  }

  auto show = [&host](int times) {
    for (int i = 0; i < times; ++i) {
      host.Key(' ');
      ShowHighScores();
    }
    return mallinfo2().uordblks;
  };
  size_t afterOne = show(1);
  size_t afterSome = show(showings);
  auto start = std::chrono::steady_clock::now();
  size_t afterTwice = show(showings);
  std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  // The first showings settle the test host's own containers; from then on
  // the heap in use must not move.
  std::printf("heap in use after 1 showing: %zu bytes; after %d: %zu; after %d: %zu (%+lld)\n",
              afterOne, 1 + showings, afterSome, 1 + 2 * showings, afterTwice,
              static_cast<long long>(afterTwice) - static_cast<long long>(afterSome));
  std::printf("one showing: %.3f ms of real time\n", took.count() / showings);
}
