// The game's window timed from outside, in the same way whichever build
// draws it (the Linux program, or the Windows one under Wine), through the X
// server as a keyboard and a pair of eyes would:
//   - the processor time of every process whose environment holds
//     QUENTARO_BENCH=1 (the game; under Wine also its server and helpers;
//     the X server when it was started so), the X server's part apart;
//   - at the title: that time while it waits, and key to picture ("2" until
//     the window is drawn again: the menu's 4 ms click, then the prompt);
//   - in play at levels 1 and 9, with no key pressed: that time while the
//     game ticks steadily, and the tick period, from the moments the window
//     is drawn (the game shows each tick's picture once).
// With QUENTARO_BENCH_PROGRAM set to the program's file name, its own part of
// each processor time is a figure too.
// Start the game on a display of its own first (bench/windows/wine_vs_linux.sh
// does, for both builds):
//   window_bench [seconds of each measure, default 10] [title keys, default 30]
// or, with no window to watch, the processor time of the marked processes
// alone (under Wine: Wine's own, with no program running):
//   window_bench alone [seconds, default 10]
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "platform/hosts/sdl/clock.h"
#include "sdl/window_watch.h"

namespace {

// Processor time, in seconds, used by the processes marked for the
// benchmark.
struct Use {
  double game = 0, xServer = 0;
  std::map<std::string, double> byName;  // the game's part, by process name

  Use& operator+=(const Use& more) {
    game += more.game;
    xServer += more.xServer;
    for (const auto& [name, seconds] : more.byName) byName[name] += seconds;
    return *this;
  }
};

// The processor time each thread of the marked processes has run so far,
// by thread id, to the nanosecond (the scheduler's own count: the times of
// /proc/PID/stat come in whole ticks of 10 ms, too coarse for a game that
// takes 2% of a core), under its process's name.
struct Process {
  std::string name;
  double seconds;
};
using Processes = std::map<std::string, Process>;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

Processes MarkedProcesses() {
  static const std::string mark = std::string("QUENTARO_BENCH=1") + '\0';
  static const std::string runtime = "se.sum_exec_runtime";
  Processes threads;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (FileText(entry.path() / "environ").find(mark) == std::string::npos) continue;
    std::string name = FileText(entry.path() / "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    for (const auto& task : std::filesystem::directory_iterator(entry.path() / "task", error)) {
      const std::string sched = FileText(task.path() / "sched");
      const size_t at = sched.find(runtime);
      const size_t colon = sched.find(':', at);
      if (at == std::string::npos || colon == std::string::npos) continue;
      const double milliseconds = std::atof(sched.c_str() + colon + 1);
      threads[task.path().filename().string()] = {name, milliseconds / 1000};
    }
  }
  return threads;
}

// What the marked processes used from `before` to `after`: a thread started
// meanwhile counts whole; one that ended meanwhile is lost since `before`,
// which is why the measures look often (Wine's helpers come and go with the
// programs it runs).
Use Used(const Processes& before, const Processes& after) {
  Use use;
  for (const auto& [tid, process] : after) {
    const auto was = before.find(tid);
    double seconds = process.seconds;
    if (was != before.end() && was->second.seconds <= seconds) seconds -= was->second.seconds;
    (process.name == "Xvfb" ? use.xServer : use.game) += seconds;
    if (process.name != "Xvfb") use.byName[process.name] += seconds;
  }
  return use;
}

class Bench {
 public:
  Bench(double seconds, int titleKeys) : seconds_(seconds), titleKeys_(titleKeys) {}

  int Alone() {
    Idle("processor with no window");
    for (const auto& [what, value] : figures_) std::printf("= %s\t%.3f\n", what.c_str(), value);
    return 0;
  }

  int Run() {
    WindowWatch::Threads();
    if (!watch_.Open("QUENTARO")) {
      std::printf("no window\n");
      return 1;
    }
    watch_.WaitQuiet(1000000);
    Idle("processor at the title");
    Title();
    for (int level : {1, 9}) Play(level);
    watch_.Key(XK_5);  // the menu's last choice ends the program
    for (const auto& [what, value] : figures_) std::printf("= %s\t%.3f\n", what.c_str(), value);
    return 0;
  }

 private:
  // Each figure once more at the end, as "= what<TAB>value", for scripts.
  void Figure(const std::string& what, double value) { figures_.emplace_back(what, value); }

  void PrintUse(const std::string& what, const Use& use, double wall) {
    const double game = 100 * use.game / wall;
    const double xServer = 100 * use.xServer / wall;
    std::string parts;
    for (const auto& [name, seconds] : use.byName) {
      if (seconds <= 0) continue;
      char part[80];
      std::snprintf(part, sizeof part, "%s%s %.2f%%", parts.empty() ? "" : ", ", name.c_str(),
                    100 * seconds / wall);
      parts += part;
    }
    std::printf("%-28s %6.2f%% of a core (X server %.2f%% more), %.0f s (%s)\n", what.c_str(), game,
                xServer, wall, parts.c_str());
    Figure(what + ", game and X server: % of a core", game + xServer);
    // The program's own part, without its X server's and Wine's.
    if (const char* program = std::getenv("QUENTARO_BENCH_PROGRAM")) {
      const auto own = use.byName.find(std::string(program).substr(0, 15));  // as /proc names it
      Figure(what + ", the program alone: % of a core",
             own == use.byName.end() ? 0 : 100 * own->second / wall);
    }
  }

  void Idle(const std::string& what) {
    Use use;
    Processes last = MarkedProcesses();
    const int64_t from = NowMicros(), until = from + static_cast<int64_t>(seconds_ * 1e6);
    for (int64_t now = from; now < until; now = NowMicros()) {
      usleep(static_cast<useconds_t>(std::min<int64_t>(until - now, 500000)));
      const Processes next = MarkedProcesses();
      use += Used(last, next);
      last = next;
    }
    PrintUse(what, use, (NowMicros() - from) / 1e6);
  }

  void Title() {
    std::vector<double> latency;
    for (int i = 0; i < titleKeys_; ++i) {
      const int64_t at = watch_.Key(XK_2);
      const int64_t shown = watch_.NextDamage(at, at + 1000000);
      if (shown >= 0) latency.push_back((shown - at) / 1000.0);
      watch_.WaitQuiet(150000);
      watch_.Key(XK_1);  // level 1; the title is drawn again
      watch_.WaitQuiet(300000);
      usleep(random_() % 20000);
    }
    if (latency.empty()) {
      std::printf("key to picture at the title: never drawn\n");
      return;
    }
    std::printf("key to picture at the title   p50 %.2f ms, p90 %.2f ms, max %.2f ms, %zu keys\n",
                Percentile(latency, 0.5), Percentile(latency, 0.9), Percentile(latency, 1.0),
                latency.size());
    Figure("key to picture at the title, p50: ms", Percentile(latency, 0.5));
  }

  // From wherever a game has ended back to the title: Enter ends the
  // high-score screen and answers a name prompt, and does nothing at the title.
  void BackToTitle() {
    for (int i = 0; i < 4; ++i) {
      watch_.Key(XK_Return);
      usleep(700000);
    }
    watch_.WaitQuiet(300000);
  }

  void StartGame(int level) {
    watch_.Key(XK_2);
    watch_.WaitQuiet(150000);
    watch_.Key(XK_0 + level);
    watch_.WaitQuiet(300000);
    watch_.Key(XK_4);
    usleep(500000);
  }

  // Half-seconds of play in which the window was drawn at least 80% as often
  // as the game ticks count; the others (a ball lost, a tune) do not. A game
  // that ends is started again, three at most.
  void Play(int level) {
    const int tick = 40 - 3 * level;
    constexpr int64_t Slice = 500000;
    std::vector<double> periods;
    Use use;
    Processes last;
    double counted = 0;
    for (int game = 0; game < 3 && counted < seconds_; ++game) {
      StartGame(level);
      watch_.Damages();
      watch_.recording = true;
      last = MarkedProcesses();
      int quiet = 0;
      std::vector<int64_t> frames;
      while (counted < seconds_ && quiet < 6) {
        usleep(Slice);
        const Processes now = MarkedProcesses();
        frames.clear();
        // Drawings closer than 3 ms are one picture shown in parts.
        for (int64_t at : watch_.Damages()) {
          if (frames.empty() || at - frames.back() > 3000) frames.push_back(at);
        }
        const bool steady = frames.size() >= 0.8 * Slice / 1000 / tick;
        quiet = steady ? 0 : quiet + 1;
        if (steady) {
          counted += Slice / 1e6;
          use += Used(last, now);
          for (size_t i = 1; i < frames.size(); ++i) {
            const double period = (frames[i] - frames[i - 1]) / 1000.0;
            if (period < 2.0 * tick) periods.push_back(period);
          }
        }
        last = now;
      }
      watch_.recording = false;
      watch_.Key(XK_Escape);
      usleep(3000000);  // GAME OVER
      BackToTitle();
    }
    const std::string atLevel = ", level " + std::to_string(level);
    PrintUse("processor in play" + atLevel, use, counted);
    if (periods.empty()) return;
    ReportTickPeriods("window drawn", level, periods);
    Figure("tick" + atLevel + ", p50: % of its delay", 100 * Percentile(periods, 0.5) / tick);
  }

  double seconds_;
  int titleKeys_;
  WindowWatch watch_;
  std::mt19937 random_{17};
  std::vector<std::pair<std::string, double>> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool alone = argc > 1 && std::strcmp(argv[1], "alone") == 0;
  if (alone) --argc, ++argv;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  const int titleKeys = argc > 2 ? std::atoi(argv[2]) : 30;
  Bench bench(seconds > 0 ? seconds : 10, titleKeys > 0 ? titleKeys : 30);
  return alone ? bench.Alone() : bench.Run();
}
