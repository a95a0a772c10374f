#include "high_score_replays.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "scores/high_score_file.h"
#include "scores/starting_high_scores.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* ReplayFolder = "replays";
constexpr const char* IndexName = "replays/index.txt";

// The first ten lines of a table, without their line ends.
std::vector<std::string> TableLines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; lines.size() < 10 && std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct IndexEntry {
  std::string file, line;  // a recording in replays/, and the table line it belongs to
};

std::vector<IndexEntry> ReadIndex() {
  std::vector<IndexEntry> index;
  std::ifstream in(IndexName, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    const std::string file = line.substr(0, tab);
    // Only plain names inside the folder: an index edited by hand names nothing else.
    if (tab == std::string::npos || file.empty() || file.find('/') != std::string::npos ||
        file[0] == '.') {
      continue;
    }
    index.push_back({file, line.substr(tab + 1)});
  }
  return index;
}

// Written beside and renamed over, as every save is.
bool WriteIndex(const std::vector<IndexEntry>& index, std::string& error) {
  const std::string temporary = std::string(IndexName) + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const IndexEntry& entry : index) out << entry.file << '\t' << entry.line << '\n';
    out.flush();
    if (!out) {
      error = temporary + ": " + std::strerror(errno);
      return false;
    }
  }
  if (std::rename(temporary.c_str(), IndexName) != 0) {
    error = std::string(IndexName) + ": " + std::strerror(errno);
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

// A name in replays/ that no file has: the date and time, and a number.
std::string NewReplayName() {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 1;; ++n) {
    const std::string name = std::string("game-") + stamp + "-" + std::to_string(n) + ".qrec";
    std::error_code ignored;
    if (!fs::exists(fs::path(ReplayFolder) / name, ignored)) return name;
  }
}

}  // namespace

void KeepReplays(Recorder& recorder) {
  recorder.onSaved = [&recorder](const std::string& saved) {
    if (fs::path(saved).filename() != HighScoreFileName) return;
    // The table as the game read it, before the save; the run up to the
    // save, cut at its next step.
    const std::string before = TableBeforeSave(recorder.Snapshot());
    recorder.SnapshotAtNextStep([before, &recorder](const Recording& run) {
      // Watched from the start of the game that made the entry.
      Recording game = run;
      game.watchFrom = recorder.GameStartRead();
      std::string error;
      if (!KeepReplayOfNewEntry(game, before, error)) {
        std::fprintf(stderr, "quentaro: the game behind the new high score: %s\n", error.c_str());
      }
    });
  };
}

bool KeepReplayOfNewEntry(const Recording& recording, const std::string& tableBefore,
                          std::string& error) {
  const std::vector<std::string> now = TableLines(FileText(HighScoreFileName));
  const std::vector<std::string> before = TableLines(tableBefore);
  // The new entry is where the table first differs from what the game read.
  size_t rank = 0;
  while (rank < now.size() && rank < before.size() && now[rank] == before[rank]) ++rank;
  if (rank == now.size()) return true;  // nothing entered

  std::error_code ignored;
  fs::create_directory(ReplayFolder, ignored);
  const std::string name = NewReplayName();
  if (!SaveRecording(std::string(ReplayFolder) + "/" + name, recording, error)) return false;

  // Every other entry keeps its game, found by its line.
  std::vector<IndexEntry> old = ReadIndex(), index;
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
  if (!WriteIndex(index, error)) return false;
  for (size_t j = 0; j < old.size(); ++j) {
    if (!kept[j]) fs::remove(fs::path(ReplayFolder) / old[j].file, ignored);
  }
  return true;
}

std::string ReplayOfRank(int rank, std::string& error) {
  const std::vector<std::string> table = TableLines(FileText(HighScoreFileName));
  if (rank < 1 || static_cast<size_t>(rank) > table.size()) {
    error = "the table has no rank " + std::to_string(rank);
    return "";
  }
  for (const IndexEntry& entry : ReadIndex()) {
    if (entry.line == table[rank - 1]) return std::string(ReplayFolder) + "/" + entry.file;
  }
  error = "no recorded game for rank " + std::to_string(rank) + " (" + table[rank - 1] + ")";
  return "";
}
