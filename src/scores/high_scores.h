#pragma once

#include <cstdint>

// After every game: enters a qualifying score with the player's name, saves
// and shows the table; then clears difficultyChosen.
void CheckHighScore(double score, int16_t level);

// The ten best as a pyramid of cards, until a key is pressed.
void ShowHighScores();
