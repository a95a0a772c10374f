// The recorded games kept in tests/recordings: each is a whole run of the
// program, from start-up to "5", played by a director who answers every
// screen from a list of steps while the autopilot plays the games. The
// recordings are made on the test host (make_recordings) and checked on
// every change; a change that alters any of them fails there.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autopilot.h"
#include "platform/replay/player.h"
#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"

// One answer to a screen that waits for a key: the keys (each an ASCII
// character, or 0 and a scan code), and what the autopilot should do in the
// game that the keys may start.
struct DirectorStep {
  std::vector<TestHost::ScriptedKey> keys;
  std::function<void(Autopilot&)> game;  // set: the keys start a game
};

// Typed characters, and an extended key by its scan code.
std::vector<TestHost::ScriptedKey> Typed(const std::string& characters);
TestHost::ScriptedKey Extended(uint8_t scan);

class Director : public Autopilot {
 public:
  std::deque<DirectorStep> steps;
  // Called at every tick of play (after the autopilot's look).
  std::function<void(Director&)> onTick;
  // Keys are typed this far apart, the first this long after the screen
  // began to wait: a player's pace, so that a window plays it watchably.
  int64_t firstKeyAfter = 800000, keyEvery = 180000;
  // Esc before the autopilot's look at this tick (0: never).
  int64_t escAtTick = 0;

  void PollKeyboard(bool busy) override;
  void WaitForKeystroke() override;

 private:
  void NextStep();
};

struct RecordedScenario {
  std::string name;  // the file is tests/recordings/NAME.qrec
  std::string description;
  std::function<void(Director&)> script;
};

// The recorded games: every menu screen; a game that qualifies and types a
// name with the left arrow; a long game to level 9 with Shields and extra
// deflectors; the high-score screen left open until the program is ended
// from outside; a ball lost in the tick Esc is pressed.
const std::vector<RecordedScenario>& RecordedScenarios();

// Plays `scenario` from start-up on the test host with the recorder on, in
// the current directory (which holds no high-score file, so the game starts
// from its own table), with `dataDirectory` as the driver directory.
Recording RecordScenario(const RecordedScenario& scenario, const std::string& dataDirectory);

// The same with a director already given its steps.
Recording RecordDirected(Director& director, const std::string& dataDirectory);

// Runs `program` on `host` with `recorder` recording it, until it ends or
// the host's script of keys runs out.
void RunRecorded(TestHost& host, Recorder& recorder, void (*program)());

// Changes the recording's keystrokes as `change` changes their list.
void ChangeKeystrokes(Recording& recording,
                      const std::function<void(std::vector<RecordedKeystroke>&)>& change);

// A recording of about `bytes` bytes made, but for its end, of one part
// only ("keystrokes", "files", "looks" or "checkpoints"), each item as small
// as the file lets it be: the most items of that kind a file of that size
// holds. The run it holds goes another way at once. "tiny-files": files of
// four bytes, more than a recording holds. Empty for another part.
std::optional<Recording> LargestRecordingOf(const std::string& part, size_t bytes);

// Plays `recording` as fast as it can on the headless host through the whole
// program, with `dataDirectory` as the driver directory.
PlaybackResult VerifyRecording(const Recording& recording, const std::string& dataDirectory);

// The same of the recording in the file at `path`, leaving the screen as the
// run ends; false, saying why on standard error, when the file cannot be read
// or its run goes another way.
bool PlayRecordingFile(const std::string& path, const std::string& dataDirectory);
