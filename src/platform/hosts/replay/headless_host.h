// The host a recorded game is checked on: no window, no sound, virtual time
// (a wait ends at once), and the keystrokes only those its player plays in.
// It runs a whole recorded run as fast as it can.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/hosts/common/text_screen.h"
#include "platform/replay/player.h"
#include "platform/replay/recording.h"

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(const Recording& recording) : player(recording, false, *this) {}

  int64_t Now() override { return now_; }
  void WaitUntil(int64_t deadline) override { now_ = std::max(now_, deadline); }
  void PollKeyboard(bool) override {}
  void WaitForKeystroke() override { player.NoKeystroke(); }
  bool DetectGraphics() override { return true; }
  void ModeChanged() override {}
  void Speaker(int) override {}
  void TextMode(int mode) override { text_.Reset(mode & 2 ? 80 : 40); }
  void WriteTextLine(const std::string& line) override { text_.Write(line + "\r\n"); }
  std::optional<std::string> ReadTextLine() override;
  void WriteStdout(const std::string& text) override { standardOutput += text; }
  // The run ends here, as the player judged it: back to RunToEnd.
  [[noreturn]] void Exit(int code) override;

  Player player;  // as fast as it can
  std::string standardOutput;

 private:
  int64_t now_ = 0;
  TextScreen text_;
};

// Plays `recording` through `program` (the whole program, from its start) on
// a headless host, from a fresh platform: keyboard empty, Random's seed 0,
// the screen black. Returns how it went; the host chosen before is chosen
// again afterwards.
PlaybackResult PlayHeadless(const Recording& recording, void (*program)());
