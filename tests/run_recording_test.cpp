// The player's own run recorded into a file: written once when the run ends,
// whether the program ends itself or is ended from outside (std::exit, as a
// closed window or a signal ends it), and a run whose recording was lost
// never ends as a success.
#include "run_recording.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/datadir.h"
#include "platform/run_to_end.h"
#include "recorded_games.h"
#include "scratch_directory.h"
#include "shell/program.h"

namespace {

// The program's whole run in a process of its own, recorded into `path`:
// "5" at the menu ends it, or the high-score screen stays open until the
// script runs out and the process ends with std::exit. Its exit code.
int RecordedProcess(const std::string& path, bool endsItself) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child != 0) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  Director director;
  director.steps = {{Typed(endsItself ? "5" : "3"), {}}};
  ResetPlatform(director);
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  const RunRecording recorded(director, path, false, {});
  std::optional<int> code;
  try {
    code = RunToEnd(director, RunProgram);
  } catch (const ScriptEnded&) {
  }
  std::exit(code.value_or(0));
}

}  // namespace

TEST(RunRecordingTest, TheRunIsWrittenHoweverItEndsOrTheProgramSaysSo) {
  const struct {
    const char* what;
    bool endsItself, writable;
    int exitCode;
  } cases[] = {
      {"the program ends itself", true, true, 0},
      {"ended from outside", false, true, 0},
      {"the program ends itself, the file cannot be made", true, false, 1},
      {"ended from outside, the file cannot be made", false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory directory;
    const std::string path = c.writable ? "run.qrec" : "no such folder/run.qrec";
    EXPECT_EQ(RecordedProcess(path, c.endsItself), c.exitCode);
    Recording recording;
    std::string error;
    ASSERT_EQ(LoadRecording(path, recording, error), c.writable) << error;
    if (!c.writable) continue;
    EXPECT_EQ(recording.end.byProgram, c.endsItself);
    const PlaybackResult played = VerifyRecording(recording, QUENTARO_BUILD_DATA_DIR);
    EXPECT_EQ(played.kind, PlaybackResult::Kind::Same) << played.message;
  }
}
