// The host a recorded game is made into a video on: no window and no sound
// device, a clock of the run's own that every wait moves on at once, and the
// recording's keystrokes, each at the moment it came. Before the clock moves,
// the video gets what the screen shows and the speaker sounds until then: a
// picture at every wait of the program (each tick's picture lasts exactly its
// tick), and another wherever the screen changed while the run waited for a
// keystroke; the speaker's square wave as the desktop renders it.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/hosts/common/scaler.h"
#include "platform/hosts/common/speaker_wave.h"
#include "platform/hosts/common/text_console.h"
#include "platform/hosts/export/video_file.h"
#include "platform/replay/player.h"
#include "platform/replay/recording.h"
#include "platform/video.h"

// Set by a signal: the run ends at its next wait, and no video is made.
inline volatile std::sig_atomic_t exportInterrupted = 0;

class ExportHost : public Host {
 public:
  // `recording` into `video`, begun at `width` x `height`.
  ExportHost(const Recording& recording, VideoFile& video, int width, int height);

  // The video begins now, at its time 0.
  void StartVideo();
  // Ends the video now: "" or why it could not be made.
  std::string EndVideo();

  int64_t Now() override { return now_; }
  void WaitUntil(int64_t deadline) override;
  void PollKeyboard(bool) override {}
  void WaitForKeystroke() override { player.NoKeystroke(); }
  bool DetectGraphics() override { return true; }
  void ModeChanged() override {}
  void Speaker(int hz) override;
  void TextMode(int mode) override { text_.SetMode(mode); }
  void WriteTextLine(const std::string& line) override { text_.WriteLine(line); }
  std::optional<std::string> ReadTextLine() override { return text_.ReadLine(); }
  void WriteStdout(const std::string&) override {}
  // The run ends here, as the player judged it: back to RunToEnd.
  [[noreturn]] void Exit(int code) override;

  Player player;  // at the run's own pace
  // Why the video could not be made, which ended the run; "" while it can.
  std::string failure;

 private:
  // The picture at the clock's time, when it is a new one; the sound until `until`.
  void Film(int64_t until);
  // The part of the screen that differs from the picture last filmed (h 0: none).
  Rect Changed(const uint8_t* pixels, const int8_t* palette);
  void Record(int64_t until);
  [[noreturn]] void Fail(const std::string& why);

  VideoFile& video_;
  int width_;
  Rect frame_;
  Scaler scaler_;
  TextConsole text_;
  SpeakerWave wave_;
  int tone_ = 0;
  bool filming_ = false;
  int64_t now_ = 0, origin_ = 0;  // the run's time, and the video's start in it
  uint64_t filmedDelays_ = 0;     // the program's waits when the last picture was filmed
  bool filmed_ = false;           // shown_ holds the last picture filmed
  uint8_t shown_[ScreenHeight][ScreenWidth];
  int8_t shownPalette_[16];
};

// Plays `recording` through `program` (the whole program, from its start) at
// its own pace into `video` (begun at `width` x `height`), from a fresh
// platform; a run watched from a later point (a high score's game) is filmed
// from there. The video is finished only when the run played out as
// recorded; how it went is returned, and the host chosen before is chosen
// again afterwards.
PlaybackResult ExportRun(const Recording& recording, void (*program)(), VideoFile& video, int width,
                         int height);
