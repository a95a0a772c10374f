#include "recorded_game_options.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "high_score_replays.h"
#include "platform/host/replay/headless_host.h"
#include "platform/host/replay/playback_host.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/replay/player.h"
#include "platform/replay/recorder.h"
#include "platform/safe_files.h"
#include "shared_table.h"
#include "shell/program.h"

namespace {

constexpr int64_t NoteMicros = 3000000;

Recorder* recorder = nullptr;
std::string recordPath;
bool recordingSaved = false;

// False, said on standard error, when the recording could not be written.
bool SaveRecordingOnce(const Recording& recording) {
  if (recordingSaved) return true;
  recordingSaved = true;
  std::string error;
  if (SaveRecording(recordPath, recording, error)) return true;
  std::fprintf(stderr, "quentaro: the run was not recorded: %s\n", error.c_str());
  return false;
}

// A run ended from outside (the window, a signal) ends with std::exit; a run
// whose recording was lost never ends as a success.
void SaveAtExit() {
  if (recordingSaved || SaveRecordingOnce(recorder->Snapshot())) return;
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

int VerifyRecordedGame(const std::string& path) {
  Recording recording;
  std::string error;
  if (!LoadRecording(path, recording, error)) {
    std::fprintf(stderr, "quentaro: %s\n", error.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const PlaybackResult result = PlayHeadless(recording, RunProgram);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (result.kind != PlaybackResult::Kind::Same) {
    // A run made by another version may well play differently.
    std::string made;
    if (recording.programVersion != QUENTARO_PROGRAM_VERSION) {
      made = " (recorded by version " + recording.programVersion + ", this is " +
             QUENTARO_PROGRAM_VERSION + ")";
    }
    std::printf("%s: %s%s\n", path.c_str(), result.message.c_str(), made.c_str());
    return 1;
  }
  std::printf("%s: the same run: %llu ticks in %.3f s, %.0f ticks per second\n", path.c_str(),
              static_cast<unsigned long long>(result.delays), took.count(),
              static_cast<double>(result.delays) / std::max(took.count(), 1e-9));
  return 0;
}

void RecordRun(const std::string& path, bool keepReplays, bool share) {
  if (path.empty() && !keepReplays && !share) return;
  static Recorder runRecorder(QUENTARO_PROGRAM_VERSION);
  recorder = &runRecorder;
  if (!path.empty()) {
    recordPath = path;
    runRecorder.onProgramEnd = [](const Recording& run) {
      if (!SaveRecordingOnce(run) && run.end.exitCode == 0) TheHost().Exit(1);
    };
    std::atexit(SaveAtExit);
  }
  if (keepReplays || share) {
    KeepReplays(runRecorder, keepReplays,
                share ? std::function<void(const Recording&)>(ShareRun) : nullptr);
  }
  runRecorder.Start();
}

std::optional<int> CheckRecordingCanBeMade(const std::string& path, std::ostream& errors) {
  if (path.empty()) return std::nullopt;
  // A new file beside it, made and removed again, as the save at the end makes
  // one; and no folder or device in the way.
  struct stat status;
  int error = ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) ? EISDIR : 0;
  NewFile probe;
  if (error == 0) error = probe.Begin(AT_FDCWD, path);
  if (error == 0) return std::nullopt;
  errors << "quentaro: cannot record into " << path << ": "
         << (error == EISDIR ? "not a regular file" : FileErrorText(error)) << "\n";
  return 2;
}

int PlayBackRank(SdlHost& host, int rank) {
  std::string error;
  const std::string path = ReplayOfRank(rank, error);
  if (path.empty()) {
    std::fprintf(stderr, "quentaro: %s\n", error.c_str());
    return 1;
  }
  return PlayBackRecordedGame(host, path);
}

int PlayBackRecordedGame(SdlHost& host, const std::string& path) {
  static Recording recording;
  std::string error;
  if (!LoadRecording(path, recording, error)) {
    std::fprintf(stderr, "quentaro: %s\n", error.c_str());
    return 1;
  }
  static Player player(recording, true);
  player.onEnd = [&host](const PlaybackResult& result) {
    int code = 0;
    switch (result.kind) {
      case PlaybackResult::Kind::Same:
        host.Note("The recorded game is over", NoteMicros);
        std::printf("The recorded game is over.\n");
        break;
      case PlaybackResult::Kind::Stopped:
        host.Note("Playback stopped", NoteMicros);
        std::printf("Playback stopped.\n");
        break;
      case PlaybackResult::Kind::Diverged:
        host.Note("This recording plays differently here: " + result.reason, NoteMicros);
        std::printf("%s\n", result.message.c_str());
        code = 1;
        break;
    }
    std::fflush(stdout);
    host.WaitUntil(host.Now() + NoteMicros);
    host.Exit(code);
  };
  // A game behind a high score is watched from its start: what came before
  // it in the run plays at once.
  static PlaybackHost playback(host, player);
  SetHost(&playback);
  auto watch = [&host]() {
    playback.RunAhead(false);
    host.Note("A recorded game: hold Esc to stop", NoteMicros);
  };
  if (recording.watchFrom > 0) {
    playback.RunAhead(true);
    player.onWatchFrom = watch;
  } else {
    watch();
  }
  player.Start();
  RunProgram();
  return 0;
}
