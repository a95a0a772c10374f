// Where the probe reads around the ball, and how each probe turns it.
#pragma once

#include <array>
#include <cstdint>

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
