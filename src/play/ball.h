// The ball's flight: one 5-pixel diagonal step a tick, the side walls and
// the floor, and a ball lost past the Deflector.
#pragma once

#include "play/game_state.h"

// Waits the tick's delay and moves the ball one step.
void MoveBall(GameState& game);
// Bounces off the side walls and the floor; a ball above y = 40 is lost.
void CheckWalls(GameState& game);
// Costs a deflector and serves the ball again from (322, 68).
void LoseBall(GameState& game);
