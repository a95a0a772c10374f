#include "high_score_replays.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/safe_files.h"
#include "scores/high_score_file.h"
#include "scores/starting_high_scores.h"

namespace {

constexpr const char* ReplayFolder = "replays";
constexpr const char* IndexName = "index.txt";
// Ten lines each; far more than a table or an index the game writes holds.
constexpr size_t LargestTable = 1 << 16;
constexpr size_t LargestIndex = 1 << 16;

// The folder "replays" of the current directory, opened as a folder and never
// through a link: every name used in it stays inside it. With `like` it is
// made when missing, with that file's group and group permissions. -1 with
// the reason in `error`.
int OpenReplayFolder(const std::optional<FileLooks>& like, std::string& error) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
  int fd = SystemFileCalls.openat(AT_FDCWD, ReplayFolder, flags, 0);
  if (fd < 0 && errno == ENOENT && like) {
    if (SystemFileCalls.mkdirat(AT_FDCWD, ReplayFolder, 0777) == 0) {
      fd = SystemFileCalls.openat(AT_FDCWD, ReplayFolder, flags, 0);
      struct stat status;
      if (fd >= 0 && SystemFileCalls.fstat(fd, &status) == 0) {
        // Whoever may read or write the table may list and use the folder;
        // a set-group-ID bit it took from its parent stays.
        const mode_t access = like->permissions & 0666;
        SystemFileCalls.fchown(fd, uid_t(-1), like->group);
        SystemFileCalls.fchmod(fd,
                               (status.st_mode & (S_ISGID | 0700)) | access | (access & 0444) >> 2);
      }
    }
  }
  if (fd < 0) {
    const bool link = errno == ELOOP || errno == ENOTDIR;
    error = std::string(ReplayFolder) + ": " +
            (link ? "not a folder of the game's own" : FileErrorText(errno));
  }
  return fd;
}

// The names the game gives its recordings: game-YYYYMMDD-HHMMSS-N.qrec. No
// other file in the folder is ever removed.
bool IsReplayName(const std::string& name) {
  constexpr std::string_view Pattern = "game-dddddddd-dddddd-";
  if (name.size() <= Pattern.size() + 5 || !name.ends_with(".qrec")) return false;
  for (size_t i = 0; i < name.size() - 5; ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (i < Pattern.size() ? (Pattern[i] == 'd' ? !digit : name[i] != Pattern[i]) : !digit) {
      return false;
    }
  }
  return true;
}

// Each entry of a table as the game reads it, in the line the game writes
// for it: a hand-edited line matches the entry it reads as.
std::vector<std::string> EntryLines(std::string_view table) {
  const HighScoreTable entries = HighScoresIn(table);
  std::vector<std::string> lines;
  for (int rank = 1; rank <= 10; ++rank) lines.push_back(HighScoreLine(entries[rank]));
  return lines;
}

struct IndexEntry {
  std::string file, line;  // a recording in replays/, and the table line it belongs to
};

std::vector<IndexEntry> ReadIndex(int folder) {
  std::string text;
  ReadFileGuarded(folder, IndexName, LargestIndex, text, false);
  std::vector<IndexEntry> index;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    if (tab != std::string::npos && IsReplayName(line.substr(0, tab))) {
      index.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
  }
  return index;
}

bool WriteIndex(int folder, const std::vector<IndexEntry>& index, const WriteRules& rules,
                std::string& error) {
  std::string text;
  for (const IndexEntry& entry : index) text += entry.file + '\t' + entry.line + '\n';
  if (const int failure = WriteFileSafely(folder, IndexName, text, rules)) {
    error = std::string(ReplayFolder) + "/" + IndexName + ": " + FileErrorText(failure);
    return false;
  }
  return true;
}

// The table as the run last read it before its save: the last contents of
// the file it recorded, or the game's own table when there was none.
std::string TableBeforeSave(const Recording& recording) {
  for (auto file = recording.files.rbegin(); file != recording.files.rend(); ++file) {
    if (file->name == HighScoreFileName) {
      return file->error == 0 ? file->contents : std::string(StartingHighScores);
    }
  }
  return std::string(StartingHighScores);
}

// The recording under a new name in the folder: the date and time, and the
// first number no file has. "" with the reason in `error`.
std::string SaveNewReplay(int folder, const Recording& recording, const WriteRules& rules,
                          std::string& error) {
  char stamp[64];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  const std::string bytes = EncodeRecording(recording);
  for (int n = 1;; ++n) {
    const std::string name = std::string("game-") + stamp + "-" + std::to_string(n) + ".qrec";
    const int failure = WriteFileSafely(folder, name, bytes, rules);
    if (failure == 0) return name;
    if (failure != EEXIST) {
      error = std::string(ReplayFolder) + "/" + name + ": " + FileErrorText(failure);
      return "";
    }
  }
}

// The table file's permissions and group, for the files kept beside it.
std::optional<FileLooks> TableLooks() {
  struct stat status;
  if (SystemFileCalls.stat(HighScoreFileName, &status) != 0) return std::nullopt;
  return LooksOf(status);
}

// The folder, locked against other games' bookkeeping while it lives.
struct LockedFolder {
  int fd = -1;
  ~LockedFolder() {
    if (fd >= 0) SystemFileCalls.close(fd);  // and the lock with it
  }
};

}  // namespace

void KeepReplays(Recorder& recorder, bool keepFiles,
                 std::function<void(const Recording&)> alsoShare) {
  recorder.onSaved = [&recorder, keepFiles, alsoShare](const std::string& saved) {
    if (saved != HighScoreFileName && !saved.ends_with(std::string("/") + HighScoreFileName)) {
      return;
    }
    // Still inside the save, which keeps other games' saves out: the table as
    // the game read it, the table it wrote, and the folder locked, so that the
    // next game's bookkeeping comes after this one's.
    const std::string before = TableBeforeSave(recorder.Snapshot());
    std::string written, error;
    ReadFileGuarded(AT_FDCWD, HighScoreFileName, LargestTable, written);
    auto folder = std::make_shared<LockedFolder>();
    if (keepFiles) {
      folder->fd = OpenReplayFolder(TableLooks(), error);
      if (folder->fd >= 0) LockWhileHolderLives(folder->fd);
    }
    // The run up to the save, cut at its next step.
    recorder.SnapshotAtNextStep(
        [before, written, folder, error, keepFiles, alsoShare, &recorder](const Recording& run) {
          // Watched from the start of the game that made the entry.
          Recording game = run;
          game.watchFrom = recorder.GameStartRead();
          std::string why = error;
          if (keepFiles &&
              (folder->fd < 0 || !KeepReplayOfNewEntry(folder->fd, game, before, written, why))) {
            std::fprintf(stderr, "quentaro: the game behind the new high score: %s\n", why.c_str());
          }
          if (alsoShare) alsoShare(game);
        });
  };
}

bool KeepReplayOfNewEntry(int folder, const Recording& recording, const std::string& tableBefore,
                          const std::string& tableAfter, std::string& error) {
  const std::vector<std::string> now = EntryLines(tableAfter);
  const std::vector<std::string> before = EntryLines(tableBefore);
  // The new entry is where the table first differs from what the game read.
  size_t rank = 0;
  while (rank < now.size() && now[rank] == before[rank]) ++rank;
  if (rank == now.size()) return true;  // nothing entered

  const WriteRules rules{true, TableLooks()};
  const std::string name = SaveNewReplay(folder, recording, {false, rules.looks}, error);
  if (name.empty()) return false;

  // Every other entry keeps its game, found by what the entry is.
  std::vector<IndexEntry> old = ReadIndex(folder), index;
  std::vector<bool> kept(old.size(), false);
  for (size_t i = 0; i < now.size(); ++i) {
    if (i == rank) {
      index.push_back({name, now[i]});
      continue;
    }
    for (size_t j = 0; j < old.size(); ++j) {
      if (!kept[j] && old[j].line == now[i]) {
        kept[j] = true;
        index.push_back(old[j]);
        break;
      }
    }
  }
  if (!WriteIndex(folder, index, rules, error)) {
    SystemFileCalls.unlinkat(folder, name.c_str());  // no entry has it
    return false;
  }
  // A file no entry has any longer; an index edited by hand may give one
  // file to two entries, or name the new one.
  for (size_t j = 0; j < old.size(); ++j) {
    const bool listed = std::any_of(index.begin(), index.end(), [&](const IndexEntry& entry) {
      return entry.file == old[j].file;
    });
    if (!kept[j] && !listed) SystemFileCalls.unlinkat(folder, old[j].file.c_str());
  }
  return true;
}

std::string ReplayOfRank(int rank, std::string& error, std::string* entry) {
  std::string table;
  const int failure = ReadFileGuarded(AT_FDCWD, HighScoreFileName, LargestTable, table);
  // With no file yet the game shows the table it starts with, which no game
  // played here made.
  const bool starting = failure == ENOENT;
  if (failure && !starting) {
    error = std::string(HighScoreFileName) + ": " + FileErrorText(failure);
    return "";
  }
  if (starting) table = StartingHighScores;
  if (rank < 1 || rank > 10) {
    error = "the table has no rank " + std::to_string(rank);
    return "";
  }
  const std::vector<std::string> lines = EntryLines(table);
  const std::string& line = lines[rank - 1];
  if (entry) *entry = line;
  if (starting) {
    error = "no recorded game for rank " + std::to_string(rank) + " (" + line +
            "): no game has entered the table here yet";
    return "";
  }
  LockedFolder folder;
  folder.fd = OpenReplayFolder(std::nullopt, error);
  if (folder.fd < 0) return "";
  // Entries that read the same are in the index in the table's order.
  auto same = std::count(lines.begin(), lines.begin() + rank - 1, line);
  for (const IndexEntry& entry : ReadIndex(folder.fd)) {
    if (entry.line == line && same-- == 0) return std::string(ReplayFolder) + "/" + entry.file;
  }
  error = "no recorded game for rank " + std::to_string(rank) + " (" + line + ")";
  return "";
}

KeptReplay KeptReplayOfRank(int rank) {
  KeptReplay kept;
  kept.path = ReplayOfRank(rank, kept.error, &kept.entry);
  if (kept.path.empty()) return kept;
  kept.error.clear();
  Recording recording;
  struct stat status {};
  if (lstat(kept.path.c_str(), &status) != 0) {
    kept.error = kept.path + ": " + FileErrorText(errno);
    return kept;
  }
  if (!LoadRecording(kept.path, recording, kept.error)) return kept;
  // The game is watched from its start: the keystroke that began it.
  uint64_t from = 0;
  for (const RecordedKeystroke& key : recording.keystrokes) {
    if (key.read < recording.watchFrom) from = key.ms;
  }
  const uint64_t ms = recording.end.ms - std::min(from, recording.end.ms);
  char length[32], date[64] = "";
  std::snprintf(length, sizeof length, "%llu:%02llu", static_cast<unsigned long long>(ms / 60000),
                static_cast<unsigned long long>(ms / 1000 % 60));
  std::tm local{};
  const time_t when = status.st_mtim.tv_sec;
  if (localtime_r(&when, &local)) {
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  }
  kept.length = length;
  kept.date = date;
  return kept;
}
