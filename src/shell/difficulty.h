#pragma once

#include <cstdint>

// Menu choice "2": waits for a digit 1..9 and stores it as the next game's
// starting level.
void ChooseDifficulty(int16_t& level, bool& chosen);
