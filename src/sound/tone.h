// The tone generator: one note on the PC speaker.
#pragma once

#include <cstdint>

// Plays `note` (1..12, 0 sounds as 1) of `octave` for `duration` ms, the
// last `style` quarters of it silent; duration 0 leaves the tone sounding.
void PlayTone(int16_t octave, int16_t note, int16_t duration, int16_t style);
