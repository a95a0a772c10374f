// The ten best, as the program keeps them between games.
#pragma once

#include <cstdint>
#include <string>

struct HighScoreEntry {
  double score = 0;   // whole points, 0 <= score < 1,000,000 in entries the game makes
  int16_t level = 0;  // the level at which the game ended, 1..9 in entries the game makes
  std::string name;   // at most 8 characters; exactly 8 in entries the game makes
};

// Ten entries by rank, 1 the best.
struct HighScoreTable {
  HighScoreEntry entries[10];
  HighScoreEntry& operator[](int rank) { return entries[rank - 1]; }
  const HighScoreEntry& operator[](int rank) const { return entries[rank - 1]; }
};

extern HighScoreTable highScores;
