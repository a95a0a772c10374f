#include "platform/hosts/replay/playback_host.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/run_to_end.h"

namespace {

// Running ahead, the window's events are looked at once in this many waits
// and looks at the keyboard.
constexpr int LooksBetweenEvents = 4096;
// The longest the window waits at a time, so that a control acts at once.
constexpr int64_t Chunk = 50000;
constexpr int64_t ProgressShown = 3000000;
constexpr int64_t Always = std::numeric_limits<int64_t>::max() / 2;
constexpr int64_t RefreshEvery = 250000;
// PageUp goes to the start of the board or screen being watched, or to the
// one before when that start is this few waits back.
constexpr uint64_t PreviousMargin = 100;

constexpr uint8_t LeftScan = 75, RightScan = 77, PageUpScan = 73, PageDownScan = 81, HomeScan = 71;

}  // namespace

void PlaybackHost::Play(Player& player, uint64_t from) {
  player_ = &player;
  total_ = std::max<uint64_t>(1, player.Played().end.delays);
  aheadTo_ = from;
  toMark_ = false;
  restartTo_.reset();
  player.onHostKeystroke = [this](Keystroke key) { Control(key); };
  player.onMark = [this]() { Marked(); };
  wasFast_ = false;
  Rebase();
  Settle();
}

bool PlaybackHost::Fast() const {
  return toWatch_ || toMark_ || Delays() < aheadTo_ || Speed() == 0;
}

int64_t PlaybackHost::ClockNow() {
  if (paused_) return base_;
  return base_ + (window_.Now() - windowBase_) * Speed();
}

void PlaybackHost::Settle() {
  const bool fast = Fast();
  if (fast == wasFast_) return;
  if (fast) {
    now_ = ClockNow();
  } else {
    base_ = now_;
    windowBase_ = window_.Now();
  }
  wasFast_ = fast;
  if (tone_ > 0 && !paused_) window_.Speaker(fast ? 0 : tone_);
}

void PlaybackHost::Rebase() {
  if (wasFast_) return;
  base_ = ClockNow();
  windowBase_ = window_.Now();
}

int64_t PlaybackHost::Now() {
  Settle();
  return wasFast_ ? now_ : ClockNow();
}

void PlaybackHost::Act() {
  if (restartTo_ && restart) {
    const uint64_t to = *restartTo_;
    restartTo_.reset();
    restart(to);
  }
  while (paused_) {
    window_.WaitUntil(window_.Now() + Chunk);
    if (restartTo_) return Act();
  }
  Settle();
}

void PlaybackHost::WaitUntil(int64_t deadline) {
  for (;;) {
    Act();
    if (wasFast_) {
      now_ = std::max(now_, deadline);
      KeepAlive();
      return;
    }
    if (ClockNow() >= deadline) return;
    const int64_t windowNow = window_.Now();
    const int speed = Speed();
    const int64_t until = windowBase_ + (deadline - base_ + speed - 1) / speed;
    window_.WaitUntil(std::min(until, windowNow + Chunk));
    RefreshProgress();
  }
}

void PlaybackHost::PollKeyboard(bool) {
  Act();
  // The next keystroke comes at a keyboard read the recording names: the
  // window's keys are never waited for.
  if (wasFast_) {
    KeepAlive();
  } else {
    window_.PollKeyboard(false);
    RefreshProgress();
  }
}

void PlaybackHost::Speaker(int hz) {
  tone_ = hz;
  if (!wasFast_ && !paused_) window_.Speaker(hz);
}

void PlaybackHost::Exit(int code) {
  window_.Exit(code);
  std::abort();  // no host returns from Exit
}

void PlaybackHost::Control(Keystroke key) {
  const bool extended = key.ascii == 0;
  if (key.ascii == ' ') {
    Rebase();
    paused_ = !paused_;
    if (tone_ > 0 && !wasFast_) window_.Speaker(paused_ ? 0 : tone_);
    ShowProgress();
    return;
  }
  if ((extended && key.scan == RightScan) || key.ascii == '+') {
    Rebase();
    speed_ = std::min<int>(speed_ + 1, std::size(Speeds) - 1);
  } else if ((extended && key.scan == LeftScan) || key.ascii == '-') {
    Rebase();
    speed_ = std::max(speed_ - 1, 0);
  } else if (extended && key.scan == PageDownScan) {
    toMark_ = true;
  } else if (extended && key.scan == PageUpScan) {
    const uint64_t now = Delays();
    uint64_t to = 0;
    for (uint64_t mark : marks_) {
      if (mark + PreviousMargin < now) to = mark;
    }
    GoTo(to);
  } else if (extended && key.scan == HomeScan) {
    GoTo(0);
  } else if (key.ascii >= '0' && key.ascii <= '9') {
    SeekTo((key.ascii - '0') / 10.0);
    return;
  }
  ShowProgress();
}

void PlaybackHost::SeekTo(double done) {
  GoTo(static_cast<uint64_t>(std::clamp(done, 0.0, 1.0) * static_cast<double>(total_)));
  ShowProgress();
}

void PlaybackHost::GoTo(uint64_t delays) {
  if (delays > Delays()) {
    aheadTo_ = delays;
  } else {
    restartTo_ = delays;  // played again from the start, at the next wait
  }
}

void PlaybackHost::Marked() {
  const uint64_t at = Delays();
  if (marks_.empty() || marks_.back() < at) marks_.push_back(at);
  if (!toMark_) return;
  toMark_ = false;
  ShowProgress();
}

std::string PlaybackHost::ProgressLine() const {
  std::string line = paused_ ? "PAUSED" : Speed() == 0 ? "fastest" : std::to_string(Speed()) + "x";
  const uint64_t ms = player_->Trace().programMs;
  char time[32];
  std::snprintf(time, sizeof time, "  %" PRIu64 ":%02" PRIu64, ms / 60000, ms / 1000 % 60);
  line += time;
  if (const int level = player_->Level(); level > 0) {
    line += "  level " + std::to_string(level);
    if (score) line += "  score " + std::to_string(score());
  }
  return line;
}

void PlaybackHost::ShowProgress() { ShowProgress(paused_ ? Always : ProgressShown); }

void PlaybackHost::ShowProgress(int64_t lasting) {
  if (!showProgress || player_ == nullptr) return;
  const int64_t now = window_.Now();
  progressUntil_ = lasting >= Always ? Always : now + lasting;
  nextRefresh_ = now + RefreshEvery;
  const double done = static_cast<double>(std::min(Delays(), total_)) / total_;
  showProgress(ProgressLine(), done, lasting);
}

void PlaybackHost::RefreshProgress() {
  const int64_t now = window_.Now();
  if (now >= progressUntil_ || now < nextRefresh_) return;
  ShowProgress(progressUntil_ >= Always ? Always : progressUntil_ - now);
}

PlaybackResult PlayWatched(PlaybackHost& playback, const Recording& recording, void (*program)(),
                           const std::function<void(Player&)>& setUp) {
  // Going back ends the run where it is, as the program's own end does, and
  // plays it again from its start, running ahead to the wait asked for.
  std::optional<uint64_t> again;
  playback.restart = [&again](uint64_t delays) {
    again = delays;
    throw ProgramExit{0};
  };
  for (uint64_t from = 0;; from = *again) {
    Player player(recording, true, playback);
    setUp(player);
    // A game behind a high score is watched from its start: what came
    // before it in the run plays at once.
    playback.RunAhead(recording.watchFrom > 0);
    std::function<void()> watched = player.onWatchFrom;
    player.onWatchFrom = [&playback, watched]() {
      playback.RunAhead(false);
      if (watched) watched();
    };
    playback.Play(player, from);
    player.Start();
    again.reset();
    const std::optional<int> exitCode = RunToEnd(playback, program);
    if (!again) return player.Outcome(exitCode);
  }
}

void PlaybackHost::KeepAlive() {
  if (++looks_ % LooksBetweenEvents != 0) return;
  window_.PollKeyboard(false);
  RefreshProgress();
}
