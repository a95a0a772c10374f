// A block taken by the ball: its points, the roll-over at a million, the
// extra deflector every 10,000 points, and the cleared board.
#pragma once

#include <cstdint>

#include "play/game_state.h"

// `colour` (1 .. 8) is the block's row; `probe` and `ballX` locate its column.
void HitBlock(uint16_t colour, int16_t probe, int16_t ballX, GameState& game, double& score);
// Redraws the score figure, right-aligned against the screen's right edge.
void ShowScore(double score);
