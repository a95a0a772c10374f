// The qualifying rule and the making of room, shared by name entry and by a
// save that finds the file changed by another game.
#pragma once

#include <cstdint>

#include "scores/high_scores.h"

// The rank a score enters at: the smallest whose score is below it, so an
// equal score keeps its rank above the new entry; 0 when it does not enter.
int16_t QualifyingRank(const HighScoreTable& table, double score);

// Moves the entries from `rank` on down one place (the tenth is lost) and
// puts `entry` at `rank`.
void InsertEntry(HighScoreTable& table, int16_t rank, const HighScoreEntry& entry);
