/*
 * Supplies the encoded runs that the tests send: read from disk, recorded here by a scripted
 * player, or made from another run by decoding it, changing one thing and encoding it again.
 */
#include "server/server_runs.h"

#include <map>

#include "recorded_games.h"
#include "scratch_directory.h"

std::string CommittedRun(const std::string& name) {
  return ReadWholeFile(std::string(QUENTARO_RECORDINGS_DIR) + "/" + name + ".qrec");
}

std::string RunWithName(const std::string& name) {
  static std::map<std::string, std::string> made;
  // Recording plays a whole game, so each name is recorded once and later calls get the same
  // bytes.
  if (made.count(name) != 0) return made[name];
  const RecordedScenario scenario{
      "named", "", [name](Director& d) {
        d.steps = {{Typed("4"), [](Autopilot& pilot) { pilot.quitAfterBoards = 1; }},
                   {Typed(name + "\r"), {}},
                   {Typed(" "), {}},
                   {Typed("5"), {}}};
      }};
  ScratchDirectory scratch;
  return made[name] = EncodeRecording(RecordScenario(scenario, QUENTARO_BUILD_DATA_DIR));
}

std::string ForgedRun(const std::string& run) {
  Recording recording;
  std::string error;
  DecodeRecording(run, recording, error);
  // A keystroke of the game, well before its end: a left arrow becomes a
  // right one or the other way round.
  std::vector<RecordedKeystroke> keys(recording.keystrokes.begin(), recording.keystrokes.end());
  // Starts a third of the way in, at index 30 of 90 keys. With no arrow from there on, the keys
  // stay as they were.
  for (size_t i = keys.size() / 3; i < keys.size(); ++i) {
    RecordedKeystroke& key = keys[i];
    if (key.ascii == 0 && (key.scan == 75 || key.scan == 77)) {
      key.scan = key.scan == 75 ? 77 : 75;
      break;
    }
  }
  recording.keystrokes = RecordedKeystrokes(keys);
  return EncodeRecording(recording);
}

std::string RunWithFileName(const std::string& run, const std::string& name) {
  Recording recording;
  std::string error;
  DecodeRecording(run, recording, error);
  // at() throws if the recording holds no file, rather than writing out of bounds.
  recording.files.at(0).name = name;
  return EncodeRecording(recording);
}
