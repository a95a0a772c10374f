// The browser host: the page's canvas shows the screen, the page's keyboard
// events fill the BIOS buffer, Web Audio plays the speaker, and every wait
// hands the browser its event loop (the build uses Asyncify, so a wait
// suspends the program while the page goes on).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/common/text_console.h"
#include "platform/host/common/typematic.h"
#include "platform/host/host.h"
#include "platform/host/web/key_map.h"

class WebHost : public Host {
 public:
  // Listens to the page's keyboard.
  WebHost();

  int64_t Now() override;
  void WaitUntil(int64_t deadline) override;
  void PollKeyboard(bool busy) override;
  void WaitForKeystroke() override;
  bool DetectGraphics() override { return true; }
  void ModeChanged() override {}
  void Speaker(int hz) override;
  void TextMode(int mode) override;
  void WriteTextLine(const std::string& line) override;
  std::optional<std::string> ReadTextLine() override;
  void WriteStdout(const std::string& text) override;
  [[noreturn]] void Exit(int code) override;

  // The picture to show now: 640 x 480 pixels, RGBA in memory order.
  const uint32_t* Frame();

  // The page's key events, `pcKey` the key's set-1 scan code (E0xx for an
  // extended key). False: not a key of the game's, the browser keeps it.
  bool KeyDown(int pcKey, const char* key, bool shift, bool ctrl, bool alt, bool repeat);
  bool KeyUp(int pcKey);
  void ReleaseKeys() { typematic_.ReleaseAll(); }

 private:
  // Hands the browser its event loop: Sleep for about `ms`, Yield for no time.
  void Sleep(int ms);
  void Yield();
  void YieldIfDue();
  void DeliverRepeats();

  Typematic typematic_;
  std::optional<Keystroke> repeating_;  // what the held key types
  TextConsole text_;
  int64_t lastYield_ = 0;
  std::string stdout_;
  uint32_t frame_[480][640];
};
