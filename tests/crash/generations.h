// The tables the save loop writes one after another: generation g fills all
// ten lines from g, so a file with lines of two generations, or one cut
// short, matches no generation.
#pragma once

#include <cstdio>
#include <string>

#include "scores/high_scores.h"

inline HighScoreEntry GenerationEntry(long generation, int rank) {
  char name[16];
  std::snprintf(name, sizeof name, "%08ld", generation % 100000000);
  return {static_cast<double>((generation * 10 + rank) % 1000000),
          static_cast<int16_t>(1 + (generation + rank) % 9), name};
}

inline HighScoreTable GenerationTable(long generation) {
  HighScoreTable table;
  for (int rank = 1; rank <= 10; ++rank) table[rank] = GenerationEntry(generation, rank);
  return table;
}

// The bytes of generation g's file, in the game's line format.
inline std::string GenerationFile(long generation) {
  std::string text;
  for (int rank = 1; rank <= 10; ++rank) {
    HighScoreEntry e = GenerationEntry(generation, rank);
    char line[32];
    std::snprintf(line, sizeof line, "%s%d %6.0f\r\n", e.name.c_str(), e.level, e.score);
    text += line;
  }
  return text;
}
