// What the ball touches, read from the screen: eight pixels around it.
#pragma once

#include <array>
#include <cstdint>

#include "play/game_state.h"

// A point read around the ball, one pixel outside its 11 x 11 square, and
// the direction it gives the ball when it finds something (0: unchanged).
struct ProbePoint {
  int16_t offsetX, offsetY;
  int16_t turnX, turnY;
};

// Probes 1 .. 8 in the order they are read; [0] is unused. offsetX is the
// probe's hitOffset: where the hit lies across from the ball's centre.
constexpr std::array<ProbePoint, 9> ProbePoints = {{
    {0, 0, 0, 0},
    {0, 6, 0, -1},     // 1 below
    {0, -6, 0, +1},    // 2 above
    {6, 0, -1, 0},     // 3 right
    {-6, 0, +1, 0},    // 4 left
    {6, 6, -1, -1},    // 5 lower right
    {-6, 6, +1, -1},   // 6 lower left
    {-6, -6, +1, +1},  // 7 upper left
    {6, -6, -1, +1},   // 8 upper right
}};

// The colours that count as hits: the blocks 1 .. 8, the Shield 9, and 15,
// the Deflector's and the ball's colour.
constexpr std::array<uint16_t, 10> CollisionColours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15};

// Reads the eight probes in order, hands each hit to DispatchHit and turns the ball.
void ProbeCollisions(GameState& game, double& score);
// Starts the effect of one hit: a block, a Shield met on the way up, or a
// click on the Deflector.
void DispatchHit(uint16_t colour, int16_t probe, int16_t ballX, int16_t ballY, GameState& game,
                 double& score);
