#pragma once

#include <cstdint>

// After every game: enters a qualifying score with the player's name, saves
// and shows the table; then clears difficultyChosen.
void CheckHighScore(double score, int16_t level);
