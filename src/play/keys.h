// The player's keys during play: arrows move the Deflector, space drops a
// Shield, Esc ends the game at the end of the tick.
#pragma once

#include <cstdint>

#include "play/game_state.h"

// Handles at most one waiting key; never waits for one.
void HandleKeys(GameState& game);
// Moves the Deflector by `step` pixels (negative: left), its left edge kept
// within 0 .. maxX - 40.
void MoveDeflector(GameState& game, int16_t step);
// Puts a Shield under the Deflector, at y = 304 .. 314.
void DropShield(GameState& game);
