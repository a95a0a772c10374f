/*
 * Drives whole runs of the program with a scripted player, records them, and plays recordings back
 * to compare them. A scenario fills a Director with steps; the Director deals out one step at a
 * time as the program asks for keys, while the Autopilot beneath it plays the games.
 * RecordScenario prepares the Director, RecordDirected attaches a Recorder, and RunRecorded runs
 * the program until it returns or ScriptEnded stops it. The remaining functions check a stored
 * recording, alter its keystrokes, or build one that fills a given size.
 */
#include "recorded_games.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/datadir.h"
#include "platform/hosts/replay/headless_host.h"
#include "platform/keyboard.h"
#include "platform/run_to_end.h"
#include "shell/program.h"

std::vector<TestHost::ScriptedKey> Typed(const std::string& characters) {
  std::vector<TestHost::ScriptedKey> keys;
  for (char c : characters) keys.push_back({0, {static_cast<uint8_t>(c), 0}});
  return keys;
}

TestHost::ScriptedKey Extended(uint8_t scan) { return {0, {0, scan}}; }

// Steps are dealt only on busy polls and on waits for a key, so keys meant for the next screen
// stay back during polls with `busy` false. The order around Autopilot::PollKeyboard matters: Esc
// is pushed before it, `onTick` runs after it.
void Director::PollKeyboard(bool busy) {
  if (busy) NextStep();
  // TickBeforeFirstLostBall reads `ticks` after the Autopilot's poll, this test comes before it,
  // hence the + 1: for an `escAtTick` of 120, Esc goes in while `ticks` is still 119. Zero means
  // no Esc.
  if (!busy && escAtTick > 0 && ticks + 1 == escAtTick) PushKeystroke({27, 1});
  Autopilot::PollKeyboard(busy);
  if (!busy && onTick) onTick(*this);
}

// The step is dealt first, so that its keys are already scheduled when the wait begins.
void Director::WaitForKeystroke() {
  NextStep();
  Autopilot::WaitForKeystroke();
}

// Does nothing until the keys of the step before are used up, both those still scheduled and those
// waiting to be read.
void Director::NextStep() {
  if (!ScriptEmpty() || KeystrokesWaiting() > 0 || steps.empty()) return;
  DirectorStep step = std::move(steps.front());
  steps.pop_front();
  if (step.game) {
    NewGame();
    // Runs after NewGame, so the step's settings are the last ones made before its keys are
    // scheduled.
    step.game(*this);
  }
  // Times count from now, not from the start of the run; the zero times that Typed and Extended
  // put in are not used.
  for (size_t i = 0; i < step.keys.size(); ++i) {
    Key(step.keys[i].key.ascii, step.keys[i].key.scan,
        now + firstKeyAfter + static_cast<int64_t>(i) * keyEvery);
  }
}

namespace {

constexpr uint8_t LeftArrow = 75;

std::vector<TestHost::ScriptedKey> NameThenEnter(const std::string& name) {
  return Typed(name + "\r");
}

// The tick of the first game at which Esc makes the lost ball and the end of
// the game meet: the last look at the keyboard before the ball's falling
// sweep sounds.
int64_t TickBeforeFirstLostBall(const std::string& dataDirectory) {
  Director trial;
  size_t gameStart = 0;
  int64_t before = 0;
  struct Found {};
  // Sounds made before the game are left out of the search by remembering where the speaker log
  // stood.
  trial.steps.push_back({Typed("4"), [&gameStart](Autopilot& pilot) {
                           pilot.miss = true;
                           gameStart = pilot.speaker.size();
                         }});
  trial.onTick = [&](Director& d) {
    const bool swept = std::any_of(d.speaker.begin() + static_cast<long>(gameStart),
                                   d.speaker.end(), [](const auto& e) { return e.hz == 246; });
    // Thrown before `before` is updated, so it keeps the previous look's tick: a sweep first seen
    // at 121 gives 120. The exception also unwinds the trial out of the program.
    if (swept) throw Found{};
    before = d.ticks;
  };
  ResetPlatform(trial);
  SetProgramDataDirectory(dataDirectory);
  try {
    RunToEnd(trial, RunProgram);
  } catch (const Found&) {
  } catch (const ScriptEnded&) {
  }
  return before;
}

}  // namespace

// Built once, on the first call. The scripts run only when a scenario is recorded, so listing the
// scenarios costs no trial run.
const std::vector<RecordedScenario>& RecordedScenarios() {
  static const std::vector<RecordedScenario> scenarios = {
      {"menus", "every menu screen, a chosen difficulty, a game ended at once, then \"5\"",
       [](Director& d) {
         d.steps = {{Typed("1"), {}},
                    {Typed(" "), {}},
                    {Typed("2"), {}},
                    {Typed("3"), {}},
                    {Typed("3"), {}},
                    {Typed("x"), {}},
                    {Typed("4"), [](Autopilot& pilot) { pilot.quitAfterTicks = pilot.ticks + 1; }},
                    {Typed("5"), {}}};
       }},
      {"name_entry",
       "a game that qualifies; the name typed with a slip taken back by the left arrow",
       [](Director& d) {
         // Q, A, Z, left arrow, X, Enter: the X is typed in place of the Z.
         std::vector<TestHost::ScriptedKey> name = Typed("QAZ");
         name.push_back(Extended(LeftArrow));
         for (auto key : Typed("X\r")) name.push_back(key);
         d.steps = {{Typed("4"), [](Autopilot& pilot) { pilot.quitAfterBoards = 1; }},
                    {name, {}},
                    {Typed(" "), {}},
                    {Typed("5"), {}}};
       }},
      {"level_nine", "a long game to level 9 with Shields and extra deflectors",
       [](Director& d) {
         d.steps = {{Typed("4"),
                     [](Autopilot& pilot) {
                       pilot.shieldEvery = 3;
                       pilot.quitAfterBoards = 9;
                     }},
                    {NameThenEnter("NINE"), {}},
                    {Typed(" "), {}},
                    {Typed("5"), {}}};
       }},
      {"high_scores_left_open", "the high-score screen, left open until the window is closed",
       [](Director& d) {
         d.steps = {{Typed("3"), {}}};
       }},
      {"esc_lost_ball", "Esc in the tick that loses the ball: the deflector is lost all the same",
       [](Director& d) {
         // The trial plays with the same opening key and the same `miss` setting as the steps
         // below, so its tick number fits this run too.
         d.escAtTick = TickBeforeFirstLostBall(ProgramDataDirectory());
         d.steps = {{Typed("4"), [](Autopilot& pilot) { pilot.miss = true; }}, {Typed("5"), {}}};
       }},
  };
  return scenarios;
}

Recording RecordScenario(const RecordedScenario& scenario, const std::string& dataDirectory) {
  Director director;
  // Set before the script runs, because "esc_lost_ball" reads it for its trial. That trial also
  // resets the platform to its own host, so the script has to finish before RecordDirected resets
  // it to this director.
  SetProgramDataDirectory(dataDirectory);
  scenario.script(director);
  return RecordDirected(director, dataDirectory);
}

Recording RecordDirected(Director& director, const std::string& dataDirectory) {
  ResetPlatform(director);
  SetProgramDataDirectory(dataDirectory);
  Recorder recorder(QUENTARO_PROGRAM_VERSION, director);
  std::optional<Recording> whole;
  recorder.onProgramEnd = [&whole](const Recording& run) { whole = run; };
  RunRecorded(director, recorder, RunProgram);
  // A run cut short by ScriptEnded may never report a program end; the recorder's snapshot then
  // stands for it.
  return whole ? *whole : recorder.Snapshot();
}

// ScriptEnded counts as an ordinary end, so Stop is reached whether the program returns or its
// script runs out.
void RunRecorded(TestHost& host, Recorder& recorder, void (*program)()) {
  recorder.Start();
  try {
    RunToEnd(host, program);
  } catch (const ScriptEnded&) {
  }
  recorder.Stop();
}

PlaybackResult VerifyRecording(const Recording& recording, const std::string& dataDirectory) {
  SetProgramDataDirectory(dataDirectory);
  return PlayHeadless(recording, RunProgram);
}

// False both when the file can't be loaded and when the playback differs; the reason goes to
// standard error.
bool PlayRecordingFile(const std::string& path, const std::string& dataDirectory) {
  Recording recording;
  std::string error;
  if (!LoadRecording(path, recording, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  const PlaybackResult result = VerifyRecording(recording, dataDirectory);
  if (result.kind != PlaybackResult::Kind::Same) {
    std::fprintf(stderr, "%s\n", result.message.c_str());
    return false;
  }
  return true;
}

// `change` gets a plain vector copy, so it may edit, add or remove keystrokes; the recording's own
// container is then rebuilt from the result.
void ChangeKeystrokes(Recording& recording,
                      const std::function<void(std::vector<RecordedKeystroke>&)>& change) {
  std::vector<RecordedKeystroke> keys(recording.keystrokes.begin(), recording.keystrokes.end());
  change(keys);
  recording.keystrokes = RecordedKeystrokes(keys);
}

std::optional<Recording> LargestRecordingOf(const std::string& part, size_t bytes) {
  // Stops at 0 instead of wrapping when `bytes` is under 256. The "files" part needs far more,
  // since its own subtractions are unsigned too.
  const size_t room = bytes - std::min<size_t>(bytes, 256);  // the header, the end, the checksum
  Recording recording;
  recording.end.reads = MostRunSteps;  // and no waits: no checkpoint is due
  if (part == "keystrokes") {
    // Two bytes each, as a held key's repeats take; all before the first read.
    for (size_t i = 0; i < room / 2; ++i) recording.keystrokes.push_back({1, 0, 'a', 30, false});
  } else if (part == "files") {
    // Four bytes each, a file with no name, missing: as many as a recording
    // holds, the rest of its bytes in files of 1 MB.
    const size_t most = (room - 4096) / BytesPerRecordedFile - 64;
    for (size_t i = 0; i < most; ++i) recording.files.push_back({i + 1, "", 2, ""});
    // Each file is counted as its contents plus 16 bytes, so a full one takes exactly 1 MiB. With
    // 2,500,000 left, the contents are 1,048,560 twice, then 402,832. A remainder of 16 or less is
    // left unused.
    for (size_t left = room - 4 * most; left > 16;) {
      const size_t size = std::min<size_t>(left - 16, (size_t{1} << 20) - 16);
      recording.files.push_back({recording.files.size() + 1, "", 0, std::string(size, 'x')});
      left -= size + 16;
    }
  } else if (part == "tiny-files") {
    // More than a recording holds: files of four bytes, all of it.
    for (size_t i = 0; i < room / 4; ++i) recording.files.push_back({i + 1, "", 2, ""});
  } else if (part == "looks") {
    for (size_t i = 0; i < room; ++i) recording.changedStats.push_back(i + 1);
  } else if (part == "checkpoints") {
    // Eight bytes each, all at the start of the run.
    recording.checkpoints.assign(room / 8, Checkpoint{});
  } else {
    return std::nullopt;
  }
  return recording;
}
