// Plays whole games on the test host, one half with storms of random keys and
// the other with the autopilot, checks the game record between every two
// ticks, and reports what was played and the memory in use along the way.
//   bench/soak_bench [games] [seed]
// Exit code 1 at the first game record out of bounds.
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/graph.h"
#include "soak_game.h"
#include "start_game.h"

namespace {

// Both fields of statm read here count pages; the first is read only to reach the second, the
// resident set. If the file cannot be read, the result is 0.
long ResidentKb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  // With 4096-byte pages, 250 resident pages give 250 * 4 = 1000 KB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 10000;
  const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 1;

  char scratch[] = "/tmp/quentaro-soak-XXXXXX";
  if (!mkdtemp(scratch) || chdir(scratch) != 0) return 2;  // where the high scores go
  SoakHost host(seed);
  if (!StartGameGraphics(host)) return 2;

  const auto start = std::chrono::steady_clock::now();
  // The two-element arrays are indexed by host.randomKeys: 0 for the autopilot, 1 for random keys.
  int64_t ticks = 0, checks = 0, randomGames = 0, stopped[2] = {0, 0}, ticksBy[2] = {0, 0};
  int16_t highestLevel = 0;
  double bestScore = 0;
  long residentAt[3] = {0, 0, 0};
  size_t heapAt[3] = {0, 0, 0};
  for (int game = 0; game < games; ++game) {
    // The settings cycle with the game number. Even games get random keys, so quitAfterBoards is 1
    // or 3 there and 2 or 4 with the autopilot; the cycles of 15, 9 and 3 are odd, so both halves
    // go through all their values.
    host.randomKeys = game % 2 == 0;
    randomGames += host.randomKeys;
    host.NewGame();
    host.quitAfterBoards = 1 + game % 4;
    host.missAfter = 500 + 1000 * (game % 15);
    // False for games 0, 3, 6 and so on, which are also the games that pass 1, 4 or 7 to
    // PlayCheckedGame, since 9 is a multiple of 3.
    difficultyChosen = game % 3 != 0;
    int64_t gameTicks = 0;
    host.speaker.clear();  // the test host's record of the sounds, not the game's memory
    const int64_t played =
        PlayCheckedGame(static_cast<int16_t>(1 + game % 9), [&](const GameState& state) {
          ++checks;
          // An empty string means in bounds. gameTicks rises only after a check has passed, so a
          // failure at the first check reports tick 0.
          std::string problem = BetweenTicks(state);
          if (!problem.empty()) {
            std::printf("game %d (seed %u), tick %lld: %s\n", game, seed,
                        static_cast<long long>(gameTicks), problem.c_str());
            // Ends the process from inside the callback: no summary is printed and the scratch
            // directory stays.
            std::exit(1);
          }
          ++gameTicks;
          highestLevel = std::max(highestLevel, state.level);
          bestScore = std::max(bestScore, score);
        });
    ticks += played;
    ticksBy[host.randomKeys] += played;
    stopped[host.randomKeys] += host.Stopped();
    for (int at = 0; at < 3; ++at) {
      // The lower limit of 1 matters in tiny runs: with one game, 1 * 2 / 3 is 0, a count never
      // reached here, and the slot is filled after game 1 instead.
      if (game + 1 == std::max(1, games * (at + 1) / 3) || (at == 0 && game + 1 == 100)) {
        residentAt[at] = ResidentKb();
        // Bytes in allocated blocks, which can fall while resident memory stays up, as freed
        // memory need not return to the system.
        heapAt[at] = mallinfo2().uordblks;
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The divisors are at least 1, so a run of one game prints 0 ticks for the autopilot instead of
  // dividing by zero.
  std::printf(
      "%d games (%lld with random keys, %lld with the autopilot), %lld ticks, %lld boards, "
      "game record checked %lld times: all in bounds\n"
      "ticks a game with random keys %lld, with the autopilot %lld; "
      "stopped by Esc after %lld looks at the keyboard: %lld and %lld games\n"
      "highest level %d, best score %.0f, %.1f s (%.2f ms a game)\n"
      "resident memory after game 100 / %d / %d: %ld / %ld / %ld KB, peak %ld KB\n"
      "heap in use after game 100 / %d / %d: %zu / %zu / %zu bytes\n",
      games, static_cast<long long>(randomGames), static_cast<long long>(games - randomGames),
      static_cast<long long>(ticks), static_cast<long long>(host.boards),
      static_cast<long long>(checks),
      static_cast<long long>(ticksBy[1] / std::max<int64_t>(randomGames, 1)),
      static_cast<long long>(ticksBy[0] / std::max<int64_t>(games - randomGames, 1)),
      static_cast<long long>(host.lookLimit), static_cast<long long>(stopped[1]),
      static_cast<long long>(stopped[0]), highestLevel, bestScore, seconds, 1000 * seconds / games,
      games * 2 / 3, games, residentAt[0], residentAt[1], residentAt[2], usage.ru_maxrss,
      games * 2 / 3, games, heapAt[0], heapAt[1], heapAt[2]);
  // The path is absolute, so it still holds after the chdir into it.
  std::filesystem::remove_all(scratch);
  return 0;
}
