#include "server/run_check.h"

#include <fcntl.h>

#include <cmath>
#include <cstring>

#include "platform/code_page_437.h"
#include "platform/file_calls.h"
#include "platform/hosts/replay/headless_host.h"
#include "platform/replay/recording.h"
#include "platform/textfile.h"
#include "play/score.h"
#include "scores/high_score_file.h"
#include "scores/starting_high_scores.h"

namespace {

// One save of the table: the table as the game last read it, and as it
// wrote it, with the score of the game just played.
struct TableSave {
  HighScoreTable before, after;
  double score;
};

// The file calls of the replay, watched for the reads and saves of the
// high-score file; each call is passed on unchanged.
struct TableWatch {
  FileCalls inner{};
  int tableFd = -1;  // the table, open for reading
  HighScoreTable lastRead;
  std::vector<TableSave> saves;
};

TableWatch watch;
HighScoreTable startingTable;
void (*game)() = nullptr;

bool IsTable(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash != nullptr ? slash + 1 : path, HighScoreFileName) == 0;
}

int WatchedOpen(int folder, const char* path, int flags, mode_t mode) {
  const int fd = watch.inner.openat(folder, path, flags, mode);
  if ((flags & O_ACCMODE) == O_RDONLY && IsTable(path)) {
    watch.tableFd = fd;
    // With no file the game plays from the table it ships with.
    if (fd < 0) watch.lastRead = startingTable;
  }
  return fd;
}

int WatchedClose(int fd) {
  // The table is read whole before its file is closed.
  if (fd == watch.tableFd) {
    watch.lastRead = highScores;
    watch.tableFd = -1;
  }
  return watch.inner.close(fd);
}

int WatchedRename(int folder, const char* from, const char* to, bool replace) {
  if (IsTable(to)) watch.saves.push_back({watch.lastRead, highScores, score});
  return watch.inner.renameat(folder, from, to, replace);
}

void WatchedGame() {
  watch.inner = fileCalls;
  fileCalls.openat = WatchedOpen;
  fileCalls.close = WatchedClose;
  fileCalls.renameat = WatchedRename;
  game();
}

HighScoreTable ParseStartingTable() {
  HighScoreTable table;
  TextFile f;
  AssignText(f, StartingHighScores);
  Reset(f);
  ReadHighScores(f, table);
  Close(f);
  return table;
}

bool Same(const HighScoreEntry& a, const HighScoreEntry& b) {
  return a.name == b.name && a.level == b.level && a.score == b.score;
}

std::string ShownName(const std::string& name) {
  std::string shown = name.substr(0, name.find_last_not_of(' ') + 1);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return CodePage437ToUtf8(shown);
}

// The one entry a save put into the table: the entries of the written table
// less those of the table read. A save that did anything else, or whose new
// entry is not the game's score, was not made by this game.
bool NewEntry(const TableSave& save, SavedEntry& entry) {
  bool taken[10] = {};
  const HighScoreEntry* added = nullptr;
  for (const HighScoreEntry& now : save.after.entries) {
    bool found = false;
    for (int i = 0; i < 10 && !found; ++i) {
      if (!taken[i] && Same(now, save.before.entries[i])) taken[i] = found = true;
    }
    if (found) continue;
    if (added != nullptr) return false;
    added = &now;
  }
  if (added == nullptr || added->score != save.score || added->score < 0 ||
      added->score >= 1000000 || std::floor(added->score) != added->score || added->level < 1 ||
      added->level > 9) {
    return false;
  }
  entry = {ShownName(added->name), static_cast<int64_t>(added->score), added->level};
  return true;
}

// One line of plain text, whatever the recording put into it (a file name,
// say), and not too long for a log.
RunCheck Refused(std::string reason) {
  constexpr size_t LongestReason = 300;
  if (reason.size() > LongestReason) reason = reason.substr(0, LongestReason) + "...";
  for (char& c : reason) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return {false, std::move(reason), {}};
}

}  // namespace

RunCheck CheckRun(std::string_view bytes, const RunLimits& limits, void (*program)()) {
  Recording recording;
  std::string error;
  if (!DecodeRecording(bytes, recording, error)) return Refused(error);
  if (recording.end.delays > limits.mostTicks) {
    return Refused("the run has " + std::to_string(recording.end.delays) +
                   " ticks; this server checks at most " + std::to_string(limits.mostTicks));
  }
  static const HighScoreTable starting = ParseStartingTable();
  startingTable = starting;
  watch = {};
  watch.lastRead = starting;
  game = program;
  const PlaybackResult result = PlayHeadless(recording, WatchedGame);
  fileCalls = SystemFileCalls;
  if (result.kind != PlaybackResult::Kind::Same) return Refused("the run " + result.message);
  RunCheck check{true, "", {}};
  for (const TableSave& save : watch.saves) {
    SavedEntry entry;
    if (!NewEntry(save, entry)) return Refused("a save of the table was not made by the game");
    check.entries.push_back(entry);
  }
  if (check.entries.empty()) return Refused("the run saved no entry to the high-score table");
  return check;
}
