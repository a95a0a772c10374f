// The host the tests run on: virtual time (Delay advances it at once), keys
// from a script, every Sound and NoSound recorded with its time, text lines
// scripted and captured, and exit and the error report caught as exceptions.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/run_to_end.h"

// Thrown when the program waits for a key and the script holds no more.
struct ScriptEnded {};

class TestHost : public Host {
 public:
  static constexpr int64_t AsSoonAsAsked = -1;

  struct ScriptedKey {
    int64_t at;  // microseconds of virtual time, or AsSoonAsAsked
    Keystroke key;
  };
  struct SpeakerEvent {
    int64_t at;  // microseconds of virtual time
    int hz;      // 0: silence
    bool operator==(const SpeakerEvent&) const = default;
  };

  // Keys, in the order given; a key is delivered at its time or, for
  // AsSoonAsAsked, at the first look at the keyboard.
  void Key(uint8_t ascii, uint8_t scan = 0, int64_t at = AsSoonAsAsked);
  void Keys(const std::string& characters, int64_t at = AsSoonAsAsked);
  void ExtendedKey(uint8_t scan, int64_t at = AsSoonAsAsked);
  // A line for the text screen's ReadLn; EndInput makes the next read fail.
  void Line(const std::string& line);
  void EndInput();

  std::vector<SpeakerEvent> speaker;
  std::vector<std::string> textLines;  // lines written to the text screen
  std::vector<int> textModes;
  std::string standardOutput;
  bool hasGraphics = true;
  int64_t now = 0;

  int64_t Now() override { return now; }
  void WaitUntil(int64_t deadline) override;
  void PollKeyboard(bool busy) override;
  void WaitForKeystroke() override;
  bool DetectGraphics() override { return hasGraphics; }
  void ModeChanged() override {}
  void Speaker(int hz) override { speaker.push_back({now, hz}); }
  void TextMode(int mode) override { textModes.push_back(mode); }
  void WriteTextLine(const std::string& line) override { textLines.push_back(line); }
  std::optional<std::string> ReadTextLine() override;
  void WriteStdout(const std::string& text) override { standardOutput += text; }
  // The program would have ended here: back to RunToEnd.
  [[noreturn]] void Exit(int code) override { throw ProgramExit{code}; }

  bool ScriptEmpty() const { return keys_.empty(); }

 private:
  void DeliverDueKeys();
  std::deque<ScriptedKey> keys_;
  std::deque<std::optional<std::string>> lines_;
};

// Resets the platform for a new run on `host`: the run's fresh start
// (StartRunAfresh), the system's file calls and the program's own data
// directory. Installs the host.
void ResetPlatform(TestHost& host);

// ResetPlatform, then graphics started with `dataDirectory` as the program's
// own driver directory, whatever the current directory holds. False when the
// graphics library cannot start.
bool StartGraphicsOnTestHost(TestHost& host, const std::string& dataDirectory);

// Writes the screen as a PNG of its RGB colours.
bool SaveScreenPng(const std::string& path);
