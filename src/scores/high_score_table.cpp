/*
 * Finds where a score enters the ten-entry table and shifts entries down for it.
 */
#include "scores/high_score_table.h"

int16_t QualifyingRank(const HighScoreTable& table, double score) {
  int16_t position = 0;
  // Runs from worst to best without stopping, so the last match kept is the smallest rank.
  for (int16_t i = 10; i >= 1; --i) {
    if (table[i].score < score) position = i;
  }
  return position;
}

void InsertEntry(HighScoreTable& table, int16_t rank, const HighScoreEntry& entry) {
  // Copies from the bottom up, so each entry is read before it is overwritten. `rank` must be
  // 1..10, since 0 would index before the array.
  for (int k = 10; k >= rank + 1; --k) table[k] = table[k - 1];
  table[rank] = entry;
}
