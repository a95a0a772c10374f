// In front of a window's host while a playback runs ahead to where it is
// watched from: waits end at once on a clock of its own, the speaker is
// silent, and the window is only kept alive (every so often a look at its
// events, so that Esc held or a close still count). Everything else is the
// window's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/host.h"
#include "platform/replay/player.h"

class FastForwardHost : public Host {
 public:
  FastForwardHost(Host& window, Player& player)
      : window_(window), player_(player), now_(window.Now()) {}

  int64_t Now() override { return now_; }
  void WaitUntil(int64_t deadline) override {
    now_ = std::max(now_, deadline);
    KeepAlive();
  }
  void PollKeyboard(bool) override { KeepAlive(); }
  void WaitForKeystroke() override { player_.NoKeystroke(); }
  bool DetectGraphics() override { return window_.DetectGraphics(); }
  void ModeChanged() override { window_.ModeChanged(); }
  void Speaker(int) override {}
  void TextMode(int mode) override { window_.TextMode(mode); }
  void WriteTextLine(const std::string& line) override { window_.WriteTextLine(line); }
  std::optional<std::string> ReadTextLine() override { return window_.ReadTextLine(); }
  void WriteStdout(const std::string& text) override { window_.WriteStdout(text); }
  [[noreturn]] void Exit(int code) override {
    window_.Exit(code);
    std::abort();  // no host returns from Exit
  }

 private:
  static constexpr int LooksBetweenEvents = 4096;
  void KeepAlive() {
    if (++looks_ % LooksBetweenEvents == 0) window_.PollKeyboard(false);
  }

  Host& window_;
  Player& player_;
  int64_t now_;
  int looks_ = 0;
};
