/*
 * Loads the recording and checks the target before the signal handlers go in and the video is
 * begun, so a bad argument fails with nothing created. The game's own program is then replayed
 * from the recording into the video. Any result but Same abandons the video before the reason is
 * printed.
 */
#include "export_recorded_game.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>

#include "platform/hosts/export/export_host.h"
#include "platform/replay/recording.h"
#include "platform/safe_files.h"
#include "shell/program.h"

namespace {

// Only sets a flag, as little else is allowed inside a signal handler.
void Interrupted(int) { exportInterrupted = 1; }

}  // namespace

int ExportRecordedGame(const std::string& from, const std::string& to, int height) {
  Recording recording;
  std::string error;
  if (!LoadRecording(from, recording, error)) {
    std::fprintf(stderr, "quentaro: %s\n", error.c_str());
    return 1;
  }
  // What is there already is replaced, as --record replaces it; a folder, a
  // device or a pipe never is, nor the recording itself.
  struct stat status, played;
  // A failed stat is no error here: usually nothing has that name yet, and Begin reports a path it
  // cannot use.
  if (::stat(to.c_str(), &status) == 0) {
    // Device and inode are compared, not the paths, so a link or another spelling of the
    // recording's name is caught too.
    const bool same = ::stat(from.c_str(), &played) == 0 && played.st_dev == status.st_dev &&
                      played.st_ino == status.st_ino;
    if (same || !S_ISREG(status.st_mode)) {
      std::fprintf(stderr, "quentaro: cannot export into %s: %s\n", to.c_str(),
                   same ? "it is the recording" : "not a regular file");
      return 2;
    }
  }
  // Ctrl+C, a close or a kill leave no half video behind, from the moment
  // there is one.
  struct sigaction interrupt {};
  interrupt.sa_handler = Interrupted;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &interrupt, nullptr);
  // Four thirds of the height, rounded to an even number: 480 gives 961 / 3 = 320, so 640; 500
  // gives 333, so 666.
  const int width = (height * 2 + 1) / 3 * 2;
  VideoFile video;
  if (std::string why = video.Begin(to, width, height); !why.empty()) {
    std::fprintf(stderr, "quentaro: cannot export into %s: %s\n", to.c_str(), why.c_str());
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const PlaybackResult result = ExportRun(recording, RunProgram, video, width, height);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (result.kind != PlaybackResult::Kind::Same) {
    video.Abandon();
    std::fprintf(stderr, "quentaro: %s: %s; no video was made\n", from.c_str(),
                 result.message.c_str());
    return result.kind == PlaybackResult::Kind::Stopped ? 2 : 1;
  }
  const double seconds = static_cast<double>(video.Milliseconds()) / 1000;
  // The floor of 1e-9 keeps the speed from being divided by zero.
  std::printf("%s: %" PRIu64
              " pictures, %.3f s of the run at %dx%d, made in %.2f s (%.1f times real time)\n",
              to.c_str(), video.Pictures(), seconds, width, height, took.count(),
              seconds / std::max(took.count(), 1e-9));
  return 0;
}
