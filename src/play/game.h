#pragma once

#include <cstdint>

// Plays one game, from the first serve to GAME OVER and the high-score step.
void RunGame(int16_t difficulty);
