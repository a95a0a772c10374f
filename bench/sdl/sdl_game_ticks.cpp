// The real game's tick period on the desktop host, at levels 1, 5 and 9: the
// time from the start of one tick's delay, Delay(40 - 3 x level), to the
// next, over ticks with no other wait between them (a bounce's click, a
// block's tune). The game plays by itself until it has made enough ticks,
// then Esc ends it; any name asked for is left empty.
// Run it under Xvfb, in a directory of its own (it may write QNTRHIGH.TXT):
//   sdl_game_ticks [ticks per level, default 300]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "platform/datadir.h"
#include "platform/hosts/sdl/clock.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "platform/keyboard.h"
#include "play/game.h"
#include "setup/graphics_startup.h"
#include "setup/settings.h"

namespace {

class TickMeter : public SdlHost {
 public:
  void Measure(int level, int ticks) {
    tickMicros_ = (40 - 3 * level) * 1000;
    wanted_ = ticks;
    periods_.clear();
    lastTick_ = -1;
    finishing_ = false;
  }
  const std::vector<double>& Periods() const { return periods_; }

  void WaitUntil(int64_t deadline) override {
    const int64_t now = NowMicros();
    if ((deadline - Now() + 500) / 1000 * 1000 == tickMicros_) {
      if (lastTick_ >= 0) periods_.push_back((now - lastTick_) / 1000.0);
      lastTick_ = now;
    } else {
      lastTick_ = -1;  // another wait: the next tick starts a new run
    }
    if (!finishing_ && static_cast<int>(periods_.size()) >= wanted_) {
      finishing_ = true;
      PushKeystroke({27, 0x01});  // Esc
    }
    SdlHost::WaitUntil(deadline);
  }
  // After the game, Enter answers whatever it waits for.
  void PollKeyboard(bool busy) override {
    if (finishing_ && busy) PushKeystroke({13, 0x1C});
    SdlHost::PollKeyboard(busy);
  }
  void WaitForKeystroke() override {
    if (finishing_) PushKeystroke({13, 0x1C});
    SdlHost::WaitForKeystroke();
  }

 private:
  int64_t tickMicros_ = 0;
  int wanted_ = 0;
  std::vector<double> periods_;
  int64_t lastTick_ = -1;
  bool finishing_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 300;
  TickMeter host;
  SetHost(&host);
  if (!host.DetectGraphics()) {
    std::printf("no display: run under Xvfb\n");
    return 1;
  }
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);  // the build's driver directory
  StartGraphics();
  for (int level : {1, 5, 9}) {
    host.Measure(level, ticks);
    difficulty = static_cast<int16_t>(level);
    difficultyChosen = true;
    RunGame(difficulty);
    const std::vector<double>& periods = host.Periods();
    if (periods.empty()) continue;
    ReportTickPeriods("game", level, periods);
  }
  host.Exit(0);
}
