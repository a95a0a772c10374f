/*
 * Replays recordings through the same entry, RunProgram, in two ways: without a window, timed and
 * compared with the recording, or in the SDL window with a viewer's controls. Either way, a file
 * that fails to load ends in one line on standard error and the code 1. Playback by rank first
 * turns the rank into a path, then goes on as playback by path. A watched run ties host and
 * playback together by callbacks before it starts, and its outcome is told by a callback too, not
 * by a return value.
 */
#include "recorded_game_options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "high_score_replays.h"
#include "platform/hosts/replay/headless_host.h"
#include "platform/hosts/replay/playback_host.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "platform/replay/player.h"
#include "platform/safe_files.h"
#include "play/score.h"
#include "shell/program.h"

namespace {

// 3,000,000 microseconds are 3 seconds, for the notes and for the last picture alike.
constexpr int64_t NoteMicros = 3000000;

// Says how a watched run ended, in the window and on standard output, and
// leaves its last picture a moment before the player ends the program.
void SayPlaybackEnded(SdlHost& host, const PlaybackResult& result) {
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
      break;
  }
  // Flushed before the wait, so that buffered output shows the line at once and not 3 seconds
  // later.
  std::fflush(stdout);
  host.WaitUntil(host.Now() + NoteMicros);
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
  // The floor of 1e-9 s keeps the rate finite when the clock measures no time; 3000 ticks in 1.5 s
  // give 2000 per second.
  std::printf("%s: the same run: %llu ticks in %.3f s, %.0f ticks per second\n", path.c_str(),
              static_cast<unsigned long long>(result.delays), took.count(),
              static_cast<double>(result.delays) / std::max(took.count(), 1e-9));
  return 0;
}

std::optional<int> CheckRecordingCanBeMade(const std::string& path, std::ostream& errors) {
  if (path.empty()) return std::nullopt;
  // A new file beside it, made and removed again, as the save at the end makes
  // one; and no folder or device in the way.
  struct stat status;
  // Where stat fails, as for a file not there yet, this gives 0 and leaves the verdict to the
  // probe; a folder gives EISDIR and the probe is skipped.
  int error = ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) ? EISDIR : 0;
  NewFile probe;
  if (error == 0) error = probe.Begin(AT_FDCWD, path);
  if (error == 0) return std::nullopt;
  errors << "quentaro: cannot record into " << path << ": "
         << (error == EISDIR ? "not a regular file" : FileErrorText(error)) << "\n";
  return 2;
}

int ListReplays(std::ostream& out) {
  for (int rank = 1; rank <= 10; ++rank) {
    const KeptReplay kept = KeptReplayOfRank(rank);
    if (kept.entry.empty()) {  // no table to list
      out << "quentaro: " << kept.error << "\n";
      return 1;
    }
    char number[8];
    // At most "10" and two blanks: 4 characters and the closing null fit in the 8.
    std::snprintf(number, sizeof number, "%2d  ", rank);
    out << number << kept.entry << "  ";
    // The path is tested first: an entry without one gets the plain text even if an error is set
    // too.
    if (kept.path.empty()) {
      out << "no recorded game\n";
    } else if (!kept.error.empty()) {
      out << kept.error << "\n";
    } else {
      out << kept.path << "  " << kept.length << "  " << kept.date << "\n";
    }
  }
  return 0;
}

int PlayBackRank(SdlHost& host, int rank, bool skipKeyWaits) {
  std::string error;
  const std::string path = ReplayOfRank(rank, error);
  if (path.empty()) {
    std::fprintf(stderr, "quentaro: %s\n", error.c_str());
    return 1;
  }
  return PlayBackRecordedGame(host, path, skipKeyWaits);
}

int PlayBackRecordedGame(SdlHost& host, const std::string& path, bool skipKeyWaits) {
  Recording recording;
  std::string error;
  if (!LoadRecording(path, recording, error)) {
    std::fprintf(stderr, "quentaro: %s\n", error.c_str());
    return 1;
  }
  PlaybackHost playback(host);
  playback.showProgress = [&host](const std::string& line, double done, int64_t lasting) {
    host.ShowProgress(line, done, lasting);
  };
  // This callback and the next refer to the local `playback`, so they are valid only while this
  // call runs.
  host.seek = [&playback](double done) { playback.SeekTo(done); };
  host.showProgress = [&playback]() { playback.ShowProgress(); };
  // Reads the global score anew at each call; whole points below 1,000,000 fit in a long.
  playback.score = []() { return static_cast<long>(score); };
  host.Note(
      "A recorded game: Space pauses, Left and Right change the speed, PageUp and PageDown, "
      "Home, 0 to 9 and a click on the progress line go elsewhere in it; hold Esc to stop",
      NoteMicros);
  PlayWatched(playback, recording, RunProgram, [&host, skipKeyWaits](Player& player) {
    player.skipKeyWaits = skipKeyWaits;
    player.onEnd = [&host](const PlaybackResult& result) { SayPlaybackEnded(host, result); };
  });
  return 0;
}
