// A Shield met by the ball on its way up: a penalty and a 40-column gap.
#pragma once

#include <cstdint>

#include "play/playfield.h"

// Takes 5 x `level` points off `score` (never below 0), clicks and blacks out
// the 40 columns of the Shield band centred on the probe point.
void HitShield(int16_t probe, int16_t ballX, int16_t ballY, int16_t level, const SpriteSet& sprites,
               double& score);
