/*
 * Turns an octave and note into a frequency by repeated multiplication, then holds the caller in
 * Delay while it sounds. Octave 3, note 10 gives 261 Hz raised nine semitones, about 439 Hz.
 */
#include "sound/tone.h"

#include <cmath>

#include "platform/crt.h"

namespace {
constexpr double BaseFrequency = 32.625;  // 261/8 Hz
constexpr double OctaveFactor = 2.0;
constexpr double SemitoneFactor = 1.059463094;
}  // namespace

void PlayTone(int16_t octave, int16_t note, int16_t duration, int16_t style) {
  double f = BaseFrequency;
  for (int i = 0; i < octave; ++i) f *= OctaveFactor;
  for (int i = 0; i < note - 1; ++i) f *= SemitoneFactor;
  Sound(static_cast<uint16_t>(std::round(f)));
  if (duration == 0) return;
  int16_t silentTime = static_cast<int16_t>(style * duration / 4);
  // Styles 0 to 3 leave some sound in any positive duration, so those notes skip this.
  if (duration - silentTime <= 0) {
    duration = 4;
    silentTime = static_cast<int16_t>(style * 4 / 4);
  }
  int16_t soundingTime = static_cast<int16_t>(duration - silentTime);
  Delay(static_cast<uint16_t>(soundingTime));
  NoSound();
  Delay(static_cast<uint16_t>(silentTime));
}
