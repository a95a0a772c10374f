// Simulated play on the test host: the autopilot plays one game after
// another, with real drawing and pixel reads and virtual time, until it has
// played the boards asked for. Prints the ticks played per second of real
// time and the resident memory after board 10 and every tenth of the run,
// which must stay flat (the images of every board go into the same buffers).
//   bench/play_bench [boards]      (from the build directory; default 1000)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "autopilot.h"
#include "platform/graph.h"
#include "play/game.h"
#include "play/score.h"
#include "setup/graphics_startup.h"
#include "setup/settings.h"
#include "start_game.h"

namespace {

long ResidentKiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The autopilot, with the speaker counted instead of recorded.
class BenchHost : public Autopilot {
 public:
  int64_t sounds = 0;
  int64_t reportEvery = 100;
  void Speaker(int) override { ++sounds; }
  void PollKeyboard(bool busy) override {
    const int64_t before = boards;
    Autopilot::PollKeyboard(busy);
    if (boards != before && (boards == 10 || boards % reportEvery == 0)) {
      std::printf("board %6lld  resident %6ld KiB\n", static_cast<long long>(boards),
                  ResidentKiB());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int64_t boards = argc > 1 ? std::atoll(argv[1]) : 1000;
  BenchHost host;
  host.reportEvery = std::max<int64_t>(1, boards / 10);
  if (!StartGameGraphics(host)) {
    std::fprintf(stderr, "play_bench: VGA.DRV not found\n");
    return 1;
  }

  // The high-score step after each game finds a table no game gets into.
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("quentaro-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  {
    std::ofstream table("QNTRHIGH.TXT", std::ios::binary);
    for (int i = 0; i < 10; ++i) table << "NOBODY  9 999999\r\n";
  }

  int games = 0;
  const auto start = std::chrono::steady_clock::now();
  while (host.boards < boards) {
    host.NewGame();
    host.quitAfterBoards = boards - host.boards;
    difficultyChosen = false;
    RunGame(difficulty);
    ++games;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);

  std::printf("%lld boards in %d games, %lld ticks, %lld speaker events, %.0f s of play\n",
              static_cast<long long>(host.boards), games, static_cast<long long>(host.ticks),
              static_cast<long long>(host.sounds), host.now / 1e6);
  std::printf("%.3f s real: %.0f ticks per second\n", took.count(), host.ticks / took.count());
}
