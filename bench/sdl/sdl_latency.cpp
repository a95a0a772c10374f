// What a player sees of the desktop host's timing, measured through the X
// server as a keyboard and a pair of eyes would, while the whole program runs:
//   - idle CPU and wake-ups a second at the title;
//   - key to picture: a key pressed through XTest until the window shows the
//     game's answer (XDamage says when the window is drawn): at the title,
//     "2" brings the difficulty prompt after the menu's 4 ms click; in play
//     at levels 1 and 9 an arrow moves the Deflector, told from the ball by
//     reading back the window row of the Deflector's top edge;
//   - present cadence in play: from each tick's drawing done (the game's
//     next yield) to that tick's picture in the window, and how far the time
//     between two pictures differs from the time between their yields.
// Run it under Xvfb in a directory of its own (bench/sdl/latency.sh does):
//   sdl_latency [title keys, default 40] [keys per level, default 80] [idle s, default 10]
#include <X11/keysym.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "platform/datadir.h"
#include "platform/hosts/sdl/clock.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "shell/program.h"
#include "window_watch.h"

namespace {

// The game's timing as the host sees it: when each tick's delay ends (the
// game then draws the tick), when the game yields (its picture is then
// complete), and how many other waits (tones, tunes, pauses between serves)
// there were.
class Meter : public SdlHost {
 public:
  std::atomic<int> tickMicros{0};
  std::atomic<int64_t> lastTick{0};
  std::atomic<int> otherWaits{0};
  std::atomic<bool> recording{false};
  std::function<void()> report;

  struct Moment {
    int64_t at;
    int otherWaits;
  };
  struct Record {
    std::vector<Moment> delayEnds;
    std::vector<int64_t> yields;
  };
  Record Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(record_, {});
  }

  void WaitUntil(int64_t deadline) override {
    Yield();
    const bool tick = (deadline - Now() + 500) / 1000 * 1000 == tickMicros;
    if (!tick) ++otherWaits;
    SdlHost::WaitUntil(deadline);
    if (!tick) return;
    lastTick = NowMicros();
    if (recording) {
      std::lock_guard lock(mutex_);
      record_.delayEnds.push_back({lastTick, otherWaits});
    }
  }
  void PollKeyboard(bool busy) override {
    Yield();
    SdlHost::PollKeyboard(busy);
  }
  [[noreturn]] void Exit(int code) override {
    if (report) report();
    SdlHost::Exit(code);
  }

 private:
  void Yield() {
    if (!recording) return;
    std::lock_guard lock(mutex_);
    record_.yields.push_back(NowMicros());
  }

  std::mutex mutex_;
  Record record_;
};

struct Spread {
  double median, p90, p99, max;
  size_t n;
};

Spread SpreadOf(const std::vector<double>& v) {
  if (v.empty()) return {0, 0, 0, 0, 0};
  return {Percentile(v, 0.5), Percentile(v, 0.9), Percentile(v, 0.99), Percentile(v, 1.0),
          v.size()};
}

void PrintSpread(const char* what, const std::vector<double>& v, const char* extra = "") {
  Spread s = SpreadOf(v);
  std::printf("%-44s median %6.2f  p90 %6.2f  p99 %6.2f  max %6.2f ms  (%zu%s)\n", what, s.median,
              s.p90, s.p99, s.max, s.n, extra);
}

// Time on a processor (ns) and wake-ups of each thread of this process but
// `skip` and the window watch's, from /proc.
struct ThreadUse {
  std::string name;
  int64_t cpuNanos = 0, wakeups = 0;
};

std::map<int, ThreadUse> ThreadsUse(int skip) {
  std::map<int, ThreadUse> use;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const int tid = std::atoi(task.path().filename().c_str());
    if (tid == skip) continue;
    ThreadUse& u = use[tid];
    std::ifstream(task.path() / "comm") >> u.name;
    if (u.name == WindowWatch::ThreadName) {
      use.erase(tid);
      continue;
    }
    std::ifstream(task.path() / "schedstat") >> u.cpuNanos;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.find("voluntary_ctxt_switches:") != std::string::npos) {
        u.wakeups += std::atoll(line.substr(line.find(':') + 1).c_str());
      }
    }
  }
  return use;
}

class Player {
 public:
  explicit Player(Meter& meter) : meter_(meter) {}

  void Run() {
    if (!watch_.Open("QUENTARO")) {
      std::printf("no window\n");
      std::exit(1);
    }
    WaitQuiet(1000);

    Idle();
    Title();
    for (int level : {1, 9}) Play(level);
    Key(XK_5);  // the menu's last choice ends the program
  }

  void Report() {
    for (const std::string& line : lines_) std::printf("%s\n", line.c_str());
    PrintSpread("key to picture, title (\"2\", 4 ms click)", titleLatency_);
    for (auto& [level, r] : levels_) {
      char what[64], extra[96];
      const int tick = 40 - 3 * level;
      std::snprintf(what, sizeof what, "key to picture, level %d (tick %d ms)", level, tick);
      std::snprintf(extra, sizeof extra, " keys; %d held by the game's own waits", r.dropped);
      PrintSpread(what, r.latency, extra);
      std::snprintf(what, sizeof what, "tick drawn to its picture, level %d", level);
      std::snprintf(extra, sizeof extra, " ticks; %d shown with the next tick", r.unshown);
      PrintSpread(what, r.presentDelay, extra);
      std::snprintf(what, sizeof what, "between pictures - between ticks, level %d", level);
      PrintSpread(what, r.intervalError, " intervals");
    }
    std::fflush(stdout);
  }

 private:
  struct LevelResult {
    std::vector<double> latency, presentDelay, intervalError;
    int dropped = 0, unshown = 0;
  };

  int64_t Key(unsigned long keysym) { return watch_.Key(keysym); }
  void WaitQuiet(int ms) { watch_.WaitQuiet(ms * 1000); }
  void Pause(int64_t micros) { usleep(static_cast<useconds_t>(micros)); }

  // Where the Deflector is, from its top edge in picture row 39: the one run
  // of its colour 40 pixels long, or -1 (the ball is crossing it).
  int DeflectorX() {
    int found = -1, runs = 0;
    for (WindowWatch::Run run : watch_.RunsOf(39, 0xFFFFFF)) {
      const int length = run.last - run.first + 1;
      if (length >= 38 && length <= 42) {
        found = run.first;
        ++runs;
      }
    }
    return runs == 1 ? found : -1;
  }

  void Idle() {
    const double seconds = idleSeconds;
    const int self = static_cast<int>(syscall(SYS_gettid));
    std::map<int, ThreadUse> before = ThreadsUse(self);
    const int64_t t0 = NowMicros();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    const double wall = (NowMicros() - t0) / 1e6;
    std::map<int, ThreadUse> after = ThreadsUse(self);
    int64_t cpu = 0, wakeups = 0;
    std::string threads;
    for (auto& [tid, u] : after) {
      const ThreadUse& b = before[tid];
      cpu += u.cpuNanos - b.cpuNanos;
      wakeups += u.wakeups - b.wakeups;
      char part[96];
      std::snprintf(part, sizeof part, "%s%s %.0f/s %.2f%%", threads.empty() ? "" : ", ",
                    u.name.c_str(), (u.wakeups - b.wakeups) / wall,
                    100 * (u.cpuNanos - b.cpuNanos) / 1e9 / wall);
      threads += part;
    }
    char line[512];
    std::snprintf(line, sizeof line,
                  "idle at the title, %.0f s: %.2f%% of a core, %.0f wake-ups/s (%s)", wall,
                  100 * cpu / 1e9 / wall, wakeups / wall, threads.c_str());
    lines_.push_back(line);
  }

  void Title() {
    for (int i = 0; i < titleKeys; ++i) {
      const int64_t at = Key(XK_2);
      const int64_t shown = watch_.NextDamage(at, at + 1000000);
      if (shown >= 0) titleLatency_.push_back((shown - at) / 1000.0);
      WaitQuiet(150);
      Key(XK_1);  // level 1; the title is drawn again
      WaitQuiet(300);
      Pause(random_() % 20000);
    }
  }

  bool InPlay() const { return NowMicros() - meter_.lastTick < 300000; }
  // No tick for 3 s: the game has ended (a lost ball's tune is shorter).
  bool Ended() const { return NowMicros() - meter_.lastTick > 3000000; }

  // From wherever the game has ended back to the title: Enter answers the
  // name prompt and ends the high-score screen, and does nothing at the title.
  void BackToTitle() {
    for (int i = 0; i < 4; ++i) {
      Key(XK_Return);
      Pause(700000);
    }
    WaitQuiet(300);
  }

  void StartGame(int level) {
    Key(XK_2);
    WaitQuiet(150);
    Key(XK_0 + level);
    WaitQuiet(300);
    Key(XK_4);
    for (int i = 0; i < 100 && !InPlay(); ++i) Pause(20000);
  }

  void Play(int level) {
    const int tick = (40 - 3 * level) * 1000;
    meter_.tickMicros = tick;
    LevelResult& r = levels_[level];
    StartGame(level);
    watch_.Damages();
    meter_.Take();
    watch_.recording = true;
    meter_.recording = true;
    while (static_cast<int>(r.latency.size()) < playKeys) {
      if (!InPlay() && !Ended()) {
        Pause(50000);
        continue;
      }
      if (Ended()) {
        watch_.recording = meter_.recording = false;
        BackToTitle();
        StartGame(level);
        watch_.recording = meter_.recording = true;
        continue;
      }
      int x = DeflectorX();
      if (x < 0) {
        Pause(tick);
        continue;
      }
      Pause(random_() % tick);  // keys fall anywhere in a tick
      x = DeflectorX();
      if (x < 0) continue;
      const int waits = meter_.otherWaits;
      const int64_t at = Key(x < 300 ? XK_Right : XK_Left);
      int64_t shown = -1;
      for (int64_t d = at; (d = watch_.NextDamage(d, at + 500000)) >= 0;) {
        const int now = DeflectorX();
        if (now >= 0 && now != x) {
          shown = d;
          break;
        }
      }
      if (shown < 0 || meter_.otherWaits != waits) {
        ++r.dropped;
        continue;
      }
      r.latency.push_back((shown - at) / 1000.0);
    }
    meter_.recording = false;
    watch_.recording = false;
    Cadence(r);
    Key(XK_Escape);
    BackToTitle();
  }

  // Each tick's picture: from the moment the game yields after drawing it
  // (the first yield after the tick's delay) to the window showing it, and
  // how far the time between two pictures differs from the time between
  // their yields. Only ticks with no other wait (a click, a tune) next to
  // them count. A tick with no picture before the next tick is drawn shows
  // only with the next.
  void Cadence(LevelResult& r) {
    const Meter::Record record = meter_.Take();
    const std::vector<Meter::Moment>& ends = record.delayEnds;
    const std::vector<int64_t> damages = watch_.Damages();
    int64_t lastShown = -1, lastYield = 0;
    for (size_t i = 1; i + 1 < ends.size(); ++i) {
      const bool plain = ends[i].otherWaits == ends[i - 1].otherWaits &&
                         ends[i + 1].otherWaits == ends[i].otherWaits;
      auto yield = std::upper_bound(record.yields.begin(), record.yields.end(), ends[i].at);
      auto shown = std::lower_bound(damages.begin(), damages.end(),
                                    yield == record.yields.end() ? INT64_MAX : *yield);
      if (!plain || yield == record.yields.end() || *yield >= ends[i + 1].at) {
        lastShown = -1;
        continue;
      }
      if (shown == damages.end() || *shown >= ends[i + 1].at) {
        ++r.unshown;
        lastShown = -1;
        continue;
      }
      r.presentDelay.push_back((*shown - *yield) / 1000.0);
      if (lastShown >= 0) {
        r.intervalError.push_back(std::abs((*shown - lastShown) - (*yield - lastYield)) / 1000.0);
      }
      lastShown = *shown;
      lastYield = *yield;
    }
  }

 public:
  int titleKeys = 40, playKeys = 80;
  double idleSeconds = 10;

 private:
  Meter& meter_;
  WindowWatch watch_;
  std::mt19937 random_{17};
  std::vector<std::string> lines_;
  std::vector<double> titleLatency_;
  std::map<int, LevelResult> levels_;
};

}  // namespace

int main(int argc, char** argv) {
  WindowWatch::Threads();
  Meter host;
  SetHost(&host);
  if (!host.DetectGraphics()) {
    std::printf("no display: run under Xvfb\n");
    return 1;
  }
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  Player player(host);
  if (argc > 1) player.titleKeys = std::atoi(argv[1]);
  if (argc > 2) player.playKeys = std::atoi(argv[2]);
  if (argc > 3) player.idleSeconds = std::atof(argv[3]);
  std::thread thread([&player] { player.Run(); });
  host.report = [&] {
    thread.join();
    player.Report();
  };
  RunProgram();
}
