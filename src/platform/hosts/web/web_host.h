// The browser host: the page's canvas shows the screen, the page's keyboard
// events fill the BIOS buffer, Web Audio plays the speaker, and every wait
// hands the browser its event loop (the build uses Asyncify, so a wait
// suspends the program while the page goes on).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/hosts/common/host_clock.h"
#include "platform/hosts/common/text_console.h"
#include "platform/hosts/common/typematic.h"
#include "platform/hosts/web/key_map.h"
#include "platform/video.h"

// What changed in the picture since it was last shown: rows first ... end - 1
// of `pixels` (640 x 480, RGBA in memory order).
struct WebPicture {
  const uint32_t* pixels;
  int32_t first, end;
};

class WebHost : public Host {
 public:
  // Listens to the page's keyboard and to the page being hidden.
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

  // The rows of the picture that changed since the last call, or null when
  // none did.
  const WebPicture* Frame();

  // The page's key events, `pcKey` the key's set-1 scan code (E0xx for an
  // extended key). False: not a key of the game's, the browser keeps it.
  bool KeyDown(int pcKey, const char* key, const char* code, bool shift, bool ctrl, bool alt,
               bool repeat);
  bool KeyUp(int pcKey);
  // The player turned to something else: the game pauses.
  void LookedAway();

 private:
  // The page's clock, microseconds.
  static int64_t PageNow();
  // Hands the browser its event loop until a key or a pause comes, or until
  // the page's clock reaches `until` (Typematic::Never: no time limit).
  void WaitForEvent(int64_t until);
  void Yield();
  void YieldIfDue();
  void DeliverRepeats();
  // When a waiting program has something to see: a repeat, the cursor's blink.
  int64_t NextWake() const;
  void Pause();
  void Resume();

  HostClock clock_;
  Typematic typematic_;
  std::optional<Keystroke> repeating_;  // what the held key types
  TextConsole text_;
  int64_t lastYield_ = 0;
  std::string stdout_;
  // The picture last shown, as palette indices, with its palette.
  uint8_t shown_[ScreenHeight][ScreenWidth];
  int8_t shownPalette_[16];
  bool shownGraphics_ = false, shownAny_ = false;
  WebPicture picture_{};
  uint32_t frame_[ScreenHeight][ScreenWidth];
};
