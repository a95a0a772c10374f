// What the ball touches, read from the screen: eight pixels around it.
#pragma once

#include <array>
#include <cstdint>

#include "play/game_state.h"

// The colours that count as hits: the blocks 1 .. 8, the Shield 9, and 15,
// the Deflector's and the ball's colour.
constexpr std::array<uint16_t, 10> CollisionColours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15};

// Reads the eight probes in order, hands each hit to DispatchHit and turns the ball.
void ProbeCollisions(GameState& game, double& score);
// Starts the effect of one hit: a block, a Shield met on the way up, or a
// click on the Deflector.
void DispatchHit(uint16_t colour, int16_t probe, int16_t ballX, int16_t ballY, GameState& game,
                 double& score);
