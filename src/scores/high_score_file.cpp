#include "scores/high_score_file.h"

#include "platform/format.h"
#include "platform/textfile.h"
#include "scores/high_score_table.h"
#include "scores/starting_high_scores.h"

HighScoreTable highScores;

namespace {

// Which file LoadHighScores last read.
FileVersion versionRead;

// The reader takes the first 8 characters as the name, so a shorter one (only
// a hand-edited file holds one) is filled up with blanks.
std::string PaddedName(const HighScoreEntry& entry) {
  std::string name = entry.name;
  if (name.size() < 8) name.resize(8, ' ');
  return name;
}

}  // namespace

void ReadHighScores(TextFile& f, HighScoreTable& table) {
  for (int i = 1; i <= 10; ++i) {
    HighScoreEntry& entry = table[i];
    Read(f, entry.name, 8);
    Read(f, entry.level);
    Read(f, entry.score);
    ReadLn(f);
  }
}

HighScoreTable HighScoresIn(std::string_view text) {
  TextFile f;
  AssignText(f, text);
  Reset(f);
  HighScoreTable table;
  ReadHighScores(f, table);
  return table;
}

std::string HighScoreLine(const HighScoreEntry& entry) {
  return PaddedName(entry) + std::to_string(entry.level) + " " + FormatReal(entry.score, 6, 0);
}

void WriteHighScores(TextFile& f, const HighScoreTable& table) {
  for (int i = 1; i <= 10; ++i) {
    const HighScoreEntry& entry = table[i];
    Write(f, PaddedName(entry));
    Write(f, entry.level);
    Write(f, ' ');
    Write(f, entry.score, 6, 0);
    WriteLn(f);
  }
}

void LoadHighScores() {
  TextFile f;
  Assign(f, HighScoreFileName);
  // Before the first save there is no file: the game starts from the table
  // it ships with.
  if (!ResetIfExists(f)) {
    AssignText(f, StartingHighScores);
    Reset(f);
  }
  ReadHighScores(f, highScores);
  Close(f);
  versionRead = f.version;
}

void SaveHighScores() {
  TextFile f;
  Assign(f, HighScoreFileName);
  Rewrite(f);
  WriteHighScores(f, highScores);
  Close(f);
}

void SaveNewEntry(int16_t rank) {
  SaveLock lock(HighScoreFileName);
  const HighScoreEntry entry = highScores[rank];
  for (;;) {
    if (VersionOf(HighScoreFileName) != versionRead) {
      // Another game saved while this one was played or its name typed: the
      // new entry goes into the table as it stands now, by the same rule, so
      // neither score is lost.
      LoadHighScores();
      rank = QualifyingRank(highScores, entry.score);
      if (rank == 0) return;
      InsertEntry(highScores, rank, entry);
    }
    // A save replaces only the table it merged with, also where another
    // game saves without the lock (a file system without locks, a game
    // being ended that would not wait).
    TextFile f;
    Assign(f, HighScoreFileName);
    Rewrite(f);
    WriteHighScores(f, highScores);
    if (CloseUnlessReplaced(f, versionRead)) return;
  }
}
