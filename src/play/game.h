#pragma once

#include <cstdint>

// Plays one game, from the first serve to GAME OVER and the high-score step.
// The game starts at `difficulty` when the player chose one since the last
// game, else at level 1.
void RunGame(int16_t difficulty);

// Writes GAME OVER in red over the board and plays its tune.
void ShowGameOver();
