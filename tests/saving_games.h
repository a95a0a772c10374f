// Games that enter and save high scores, in a fresh folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hosts/test/test_host.h"
#include "scores/high_score_file.h"
#include "scores/high_score_table.h"
#include "scratch_directory.h"

// A table of ten entries named `prefix` 1..10 with falling scores.
inline HighScoreTable Table(const std::string& prefix, double top) {
  HighScoreTable table;
  for (int rank = 1; rank <= 10; ++rank) {
    std::string name = prefix + std::to_string(rank);
    table[rank] = {top - 100 * rank, 5, name + std::string(8 - name.size(), ' ')};
  }
  return table;
}

// A game that read the file and put `entry` in at its rank, as name entry
// does; 0 when it does not qualify.
inline int16_t Enter(const HighScoreEntry& entry) {
  LoadHighScores();
  int16_t rank = QualifyingRank(highScores, entry.score);
  if (rank != 0) InsertEntry(highScores, rank, entry);
  return rank;
}

class SavingGamesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlatform(host); }

  // The file as a save of `table` writes it.
  static std::string Saved(const HighScoreTable& table) {
    highScores = table;
    SaveHighScores();
    return ReadWholeFile(HighScoreFileName);
  }

  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int rank = 1; rank <= 10; ++rank) names.push_back(highScores[rank].name);
    return names;
  }

  TestHost host;
  ScratchDirectory directory;
};
