#pragma once

#include <cstdint>

// The congratulations screen: makes room at `position` (1..10) and stores the
// score, the level and the name the player types there.
void EnterName(double score, int16_t level, int16_t position);

// The colour of the medal ribbon for `rank`: 1 blue, 2..3 red, 4..6 white,
// 7..10 green.
uint16_t ribbonColour(int16_t rank);
