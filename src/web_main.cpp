// The program in a web page. The page keeps the files of /quentaro (the
// current directory, where the high scores live) in the browser; the driver
// directory, with the high-score table the game ships with, is /data.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "high_score_replays.h"
#include "platform/code_page_437.h"
#include "platform/datadir.h"
#include "platform/game_in_progress.h"
#include "platform/hosts/replay/playback_host.h"
#include "platform/hosts/web/web_host.h"
#include "platform/replay/player.h"
#include "platform/replay/recorder.h"
#include "platform/safe_files.h"
#include "play/score.h"
#include "scores/high_score_file.h"
#include "shell/program.h"

namespace {

WebHost* host = nullptr;

// Where the page puts a recorded game to watch (?playback=FILE, or a file
// dropped on the page).
constexpr const char* PlaybackFile = "/playback.qrec";
// How long a watched run's last picture stays before the page says it ended.
constexpr int64_t EndShown = 3000000;

// The recorded game as the player named it: the address or the file dropped.
EM_JS(void, WebPlaybackName, (char* name, int size),
      { stringToUTF8(quentaroPlayback.name(), name, size); });

// The page's side of a playback: where to run ahead to (?at=WAITS, after a
// control went back), the progress line, and going back by loading the page
// again at the wait asked for.
EM_JS(double, WebPlaybackFrom, (), {
  const at = Number(new URLSearchParams(location.search).get('at'));
  return Number.isSafeInteger(at) && at > 0 ? at : 0;
});
EM_JS(void, WebShowProgress, (const char* line, double done, double lasting), {
  if (Module['onProgress']) Module['onProgress'](UTF8ToString(line), done, lasting / 1000);
});
EM_JS(void, WebPlayAgain, (double delays), {
  const search = new URLSearchParams(location.search);
  search.set('at', String(delays));
  location.replace('?' + search.toString());
});

PlaybackHost* playback = nullptr;

// Plays the recorded game instead of the player's keys, at its own pace, with
// the browser's high scores untouched; the program ends with it. The host
// chosen is the playback's, in front of the page's.
void PlayBack() {
  static Recording recording;
  std::string error;
  if (!LoadRecording(PlaybackFile, recording, error)) {
    char name[256];
    WebPlaybackName(name, sizeof name);
    if (error.starts_with(PlaybackFile)) error.replace(0, std::strlen(PlaybackFile), name);
    host->WriteStdout("quentaro: " + error + "\n");
    host->Exit(0);
  }
  static PlaybackHost watched(*host);
  playback = &watched;
  static Player player(recording, true, watched);
  player.onEnd = [](const PlaybackResult& result) {
    const bool same = result.kind == PlaybackResult::Kind::Same;
    // The run's last picture stays a moment, saying so, as in a window.
    const std::string said = same ? "The recorded game is over"
                                  : "This recording plays differently here: " + result.reason;
    WebShowProgress(said.c_str(), 1, static_cast<double>(EndShown));
    host->WaitUntil(host->Now() + EndShown);
    host->WriteStdout(same ? "The recorded game is over.\n" : result.message + "\n");
  };
  watched.restart = [](uint64_t delays) {
    WebPlayAgain(static_cast<double>(delays));
    for (;;) host->WaitUntil(host->Now() + 1000000);  // until the page goes
  };
  watched.showProgress = [](const std::string& line, double done, int64_t lasting) {
    WebShowProgress(line.c_str(), done, static_cast<double>(lasting));
  };
  watched.score = []() { return static_cast<long>(score); };
  SetHost(&watched);
  // A game behind a high score is watched from its start.
  watched.RunAhead(recording.watchFrom > 0);
  player.onWatchFrom = []() { playback->RunAhead(false); };
  watched.Play(player, static_cast<uint64_t>(WebPlaybackFrom()));
  player.Start();
}

// The page is handed the whole run when the program ends itself, so that the
// visitor can keep it.
EM_JS(void, WebRunRecorded, (const char* bytes, size_t size),
      { quentaroRun.recorded(HEAPU8.slice(bytes, bytes + size)); });

// The game behind a new entry, for the shared table: sent only by a page
// that the score server serves (its script defines quentaroSendRun).
EM_JS(void, WebEntrySaved, (const char* bytes, size_t size), {
  if (window.quentaroSendRun) window.quentaroSendRun(HEAPU8.slice(bytes, bytes + size));
});

// Records the visitor's own run (not a recorded game being watched), and
// keeps the game behind each new entry beside the table, as the desktop does.
void RecordRun() {
  static Recorder recorder(QUENTARO_PROGRAM_VERSION, *host);
  recorder.onProgramEnd = [](const Recording& recording) {
    const std::string bytes = EncodeRecording(recording);
    WebRunRecorded(bytes.data(), bytes.size());
  };
  KeepReplays(recorder, true, [](const Recording& game) {
    const std::string bytes = EncodeRecording(game);
    WebEntrySaved(bytes.data(), bytes.size());
  });
  recorder.Start();
}

// Puts the shipped table in the current directory unless a table is there.
void StartTableIfNone() {
  std::string table;
  if (access("QNTRHIGH.TXT", F_OK) == 0 || ReadFileGuarded("/data/QNTRHIGH.TXT", 1 << 16, table)) {
    return;
  }
  WriteFileSafely(AT_FDCWD, "QNTRHIGH.TXT", table);
}

}  // namespace

// The page calls this at the display frame after the program asked for one.
extern "C" EMSCRIPTEN_KEEPALIVE const WebPicture* WebFrame() {
  return host != nullptr ? host->Frame() : nullptr;
}

// A click on the progress line of a recorded game being watched, `done` of
// the way along it.
extern "C" EMSCRIPTEN_KEEPALIVE void WebPlaybackSeek(double done) {
  if (playback != nullptr) playback->SeekTo(done);
}

// Hands the page the table as it stands, an entry at a time, with what it
// has of the game behind each (the page's list of replays): rank 0 with the
// reason when there is no table to list.
EM_JS(void, WebReplayRow,
      (int rank, const char* name, int level, double score, const char* path, const char* error,
       const char* length, const char* date),
      {
        quentaroReplays.row(rank, UTF8ToString(name), level, score, UTF8ToString(path),
                            UTF8ToString(error), UTF8ToString(length), UTF8ToString(date));
      });

extern "C" EMSCRIPTEN_KEEPALIVE void WebListReplays() {
  for (int rank = 1; rank <= 10; ++rank) {
    const KeptReplay kept = KeptReplayOfRank(rank);
    if (kept.entry.empty()) {
      WebReplayRow(0, "", 0, 0, "", kept.error.c_str(), "", "");
      return;
    }
    HighScoreEntry entry = HighScoresIn(kept.entry)[1];
    const std::string name =
        CodePage437ToUtf8(entry.name.substr(0, entry.name.find_last_not_of(' ') + 1));
    WebReplayRow(rank, name.c_str(), entry.level, entry.score, kept.path.c_str(),
                 kept.error.c_str(), kept.length.c_str(), kept.date.c_str());
  }
}

// The page asks before it is closed while this is true.
extern "C" EMSCRIPTEN_KEEPALIVE bool WebGameInProgress() { return GameInProgress(); }

int main() {
  static WebHost webHost;
  host = &webHost;
  SetProgramDataDirectory("/data");
  chdir("/quentaro");
  // A first visit starts from the high-score table the game ships with.
  StartTableIfNone();
  // The one host the program runs on: the page's, or a playback's in front.
  if (access(PlaybackFile, F_OK) == 0) {
    PlayBack();
  } else {
    SetHost(host);
    RecordRun();
  }
  RunProgram();
}
