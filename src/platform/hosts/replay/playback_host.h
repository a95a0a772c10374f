// In front of a window's host (the desktop's or the page's) while a recorded
// game plays in it. The recording decides when every keystroke comes, so a
// look at the keyboard never waits for the window's keys, and a wait for a
// keystroke that the recording does not have ends the playback saying so.
//
// Every key of the window's is a control: Space pauses; Right and Left (or
// + and -) step the speed through 1x, 2x, 4x, 8x and as fast as it goes;
// PageDown and PageUp go to the next or the previous ball lost, board ended
// or screen waiting for a key; Home starts again; a digit goes to that tenth
// of the run. Going back plays the run again from its start, as fast as it
// goes, to where it is asked for: the game keeps no state to go back to.
// Running ahead, waits end at once on a clock of its own, the speaker is
// silent and the window is only kept alive (every so often a look at its
// events, so that a held Esc or a close still count). Above 1x the clock
// runs faster than the window's and every tone keeps its pitch, shortened
// as the whole run is. At 1x everything is the window's, to the tick.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/replay/player.h"

class PlaybackHost : public Host {
 public:
  explicit PlaybackHost(Host& window) : window_(window) {}

  // Follows `player` from its start, running ahead to wait `from`.
  void Play(Player& player, uint64_t from = 0);
  // Running ahead as fast as it can (to where the run is watched from: the
  // start of the game behind a high score), or not.
  void RunAhead(bool ahead) { toWatch_ = ahead; }

  // Ends the run where it is, to play it again from its start up to wait
  // `delays`; never returns.
  std::function<void(uint64_t delays)> restart;
  // Shows the progress line (time, level, score, speed) with how far the run
  // has come (0 to 1) for `lasting` microseconds, or "" to take it away.
  std::function<void(const std::string& line, double done, int64_t lasting)> showProgress;
  // The score of the game in progress, for the progress line.
  std::function<long()> score;

  // A control: one of the window's keystrokes, or a click at `done` (0 to 1)
  // of the progress line. Either acts at the program's next wait or look.
  void Control(Keystroke key);
  void SeekTo(double done);
  // Shows the progress line as a control does.
  void ShowProgress();

  int64_t Now() override;
  void WaitUntil(int64_t deadline) override;
  void PollKeyboard(bool busy) override;
  void WaitForKeystroke() override { player_->NoKeystroke(); }
  bool DetectGraphics() override { return window_.DetectGraphics(); }
  void ModeChanged() override { window_.ModeChanged(); }
  void Speaker(int hz) override;
  void TextMode(int mode) override { window_.TextMode(mode); }
  void WriteTextLine(const std::string& line) override { window_.WriteTextLine(line); }
  std::optional<std::string> ReadTextLine() override { return window_.ReadTextLine(); }
  void StillReading() override { window_.StillReading(); }
  void WriteStdout(const std::string& text) override { window_.WriteStdout(text); }
  [[noreturn]] void Exit(int code) override;

  // The speeds, 0 as fast as it goes.
  static constexpr int Speeds[] = {1, 2, 4, 8, 0};
  int Speed() const { return Speeds[speed_]; }
  bool Paused() const { return paused_; }
  // Where the run is: its waits so far.
  uint64_t Delays() const { return player_->Trace().delays; }

 private:
  // Running ahead (or as fast as it goes): waits end at once.
  bool Fast() const;
  // The run's clock as the window's carries it.
  int64_t ClockNow();
  // Takes the clock over between running ahead and the run's pace.
  void Settle();
  // Restarts the run when a control asked for that; stands still while paused.
  void Act();
  // The clock carries on from where it is, at the speed about to be chosen.
  void Rebase();
  void Marked();
  void GoTo(uint64_t delays);
  std::string ProgressLine() const;
  void ShowProgress(int64_t lasting);
  void RefreshProgress();
  void KeepAlive();

  Host& window_;
  Player* player_ = nullptr;
  uint64_t total_ = 1;  // the run's waits
  int speed_ = 0;
  bool paused_ = false;
  bool toWatch_ = false, toMark_ = false;
  uint64_t aheadTo_ = 0;         // running ahead to this wait
  std::vector<uint64_t> marks_;  // the waits at which balls were lost, boards ended, screens waited
  std::optional<uint64_t> restartTo_;  // asked for: the run again up to this wait
  // The clock: the run's time `base_` at the window's time `windowBase_`,
  // carrying on at the speed (standing still while paused); running ahead,
  // `now_`.
  int64_t base_ = 0, windowBase_ = 0, now_ = 0;
  bool wasFast_ = false;
  int tone_ = 0;  // what the run's speaker sounds
  int looks_ = 0;
  int64_t progressUntil_ = 0, nextRefresh_ = 0;  // window time
};

// Plays `recording` through `program` (the whole program) from a fresh
// platform in the window behind `playback`, and again from the start when a
// control goes back. `setUp` readies each run's player (its onEnd says how
// the run went, before the player ends the program through the window's
// Exit). Returns how it went when the window's Exit returns to it (a test's
// window, which throws ProgramExit).
PlaybackResult PlayWatched(PlaybackHost& playback, const Recording& recording, void (*program)(),
                           const std::function<void(Player&)>& setUp);
