// In front of a window's host (the desktop's or the page's) while a recorded
// game plays in it. The recording decides when every keystroke comes, so a
// look at the keyboard never waits for the window's keys, and a wait for a
// keystroke that the recording does not have ends the playback saying so.
// Running ahead (to where a run is watched from), waits end at once on a
// clock of its own, the speaker is silent and the window is only kept alive
// (every so often a look at its events, so that Esc held or a close still
// count). Everything else is the window's.
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/replay/player.h"

class PlaybackHost : public Host {
 public:
  PlaybackHost(Host& window, Player& player) : window_(window), player_(player) {}

  // Running ahead as fast as it can, or at the run's own pace.
  void RunAhead(bool ahead);

  int64_t Now() override { return ahead_ ? now_ : window_.Now(); }
  void WaitUntil(int64_t deadline) override;
  void PollKeyboard(bool busy) override;
  void WaitForKeystroke() override { player_.NoKeystroke(); }
  bool DetectGraphics() override { return window_.DetectGraphics(); }
  void ModeChanged() override { window_.ModeChanged(); }
  void Speaker(int hz) override;
  void TextMode(int mode) override { window_.TextMode(mode); }
  void WriteTextLine(const std::string& line) override { window_.WriteTextLine(line); }
  std::optional<std::string> ReadTextLine() override { return window_.ReadTextLine(); }
  void StillReading() override { window_.StillReading(); }
  void WriteStdout(const std::string& text) override { window_.WriteStdout(text); }
  [[noreturn]] void Exit(int code) override;

 private:
  void KeepAlive();

  Host& window_;
  Player& player_;
  bool ahead_ = false;
  int64_t now_ = 0;
  int looks_ = 0;
  int tone_ = 0;  // what the run's speaker sounds
};
