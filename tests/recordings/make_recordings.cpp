// Makes the recorded games in tests/recordings anew, from their scenarios in
// recorded_games.cpp, and checks each by playing it back. Run it when a
// change to the game alters them on purpose (the tests say which and where):
//   build/tests/make_recordings tests/recordings [PICTURES]
// With PICTURES, the screen each run ends on is written there as NAME.png.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/hosts/test/test_host.h"
#include "platform/replay/recording.h"
#include "recorded_games.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_recordings DIRECTORY [PICTURES]\n");
    return 2;
  }
  const std::filesystem::path out = std::filesystem::absolute(argv[1]);
  const std::filesystem::path home = std::filesystem::current_path();
  int failed = 0;
  for (const RecordedScenario& scenario : RecordedScenarios()) {
    // Each run starts in an empty directory: no high-score file, the game's own table.
    std::string scratch = (std::filesystem::temp_directory_path() / "quentaro-rec-XXXXXX").string();
    std::filesystem::current_path(mkdtemp(scratch.data()));
    const Recording recording = RecordScenario(scenario, QUENTARO_BUILD_DATA_DIR);
    const PlaybackResult check = VerifyRecording(recording, QUENTARO_BUILD_DATA_DIR);
    if (argc == 3) {
      SaveScreenPng(
          (std::filesystem::absolute(home / argv[2]) / (scenario.name + ".png")).string());
    }
    std::filesystem::current_path(home);
    std::filesystem::remove_all(scratch);
    const std::string path = (out / (scenario.name + ".qrec")).string();
    std::string error;
    if (check.kind != PlaybackResult::Kind::Same) {
      std::fprintf(stderr, "%s: does not play back: %s\n", scenario.name.c_str(),
                   check.message.c_str());
      ++failed;
    } else if (!SaveRecording(path, recording, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failed;
    } else {
      std::printf(
          "%s: %zu keystrokes, %llu waits, %zu bytes\n", path.c_str(), recording.keystrokes.Count(),
          static_cast<unsigned long long>(recording.end.delays), EncodeRecording(recording).size());
    }
  }
  return failed == 0 ? 0 : 1;
}
