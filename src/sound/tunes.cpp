/*
 * Holds each tune as a table of notes that Play hands in order to PlayTone, whose delays set the
 * tempo. Each note has a nonzero duration, so PlayTone silences the speaker after it, the last one
 * included.
 */
#include "sound/tunes.h"

#include <cstdint>
#include <initializer_list>

#include "platform/crt.h"
#include "sound/tone.h"

namespace {

struct Note {
  int16_t octave, note, duration, style;
};

void Play(std::initializer_list<Note> notes) {
  for (const Note& n : notes) PlayTone(n.octave, n.note, n.duration, n.style);
}

}  // namespace

void BounceClick() { Play({{3, 5, 5, 0}, {2, 5, 5, 0}, {5, 5, 5, 0}}); }

void BonusTune() {
  // Note 0 sounds as note 1, so {4, 0} is 522 Hz, one semitone above {3, 12}.
  Play({{3, 8, 100, 2},
        {3, 10, 100, 2},
        {3, 12, 100, 2},
        {4, 0, 200, 1},
        {3, 12, 200, 1},
        {3, 10, 200, 1},
        {3, 12, 200, 1},
        {3, 10, 100, 2},
        {3, 9, 100, 2},
        {3, 8, 200, 0},
        {4, 0, 200, 0},
        {3, 0, 200, 2}});
}

void ExtraDeflectorTune() {
  Play({{3, 1, 133, 1},
        {3, 5, 133, 2},
        {3, 8, 133, 2},
        {4, 1, 267, 2},
        {3, 8, 133, 2},
        {4, 1, 400, 0}});
}

void GameOverTune() {
  Delay(500);
  PlayTone(1, 6, 1400, 0);
  Delay(200);
  Play({{1, 5, 180, 1},
        {1, 4, 190, 1},
        {1, 3, 220, 1},
        {1, 2, 250, 1},
        {1, 1, 280, 1},
        {1, 0, 900, 1}});
  // Fifty rounds of three 5 ms tones with no gaps make a 750 ms warble.
  for (int i = 0; i < 50; ++i) Play({{3, 0, 5, 0}, {3, 3, 5, 0}, {5, 7, 5, 0}});
}

void CongratulationsTune() {
  // The silent end of styles 1 and 2 keeps repeated notes apart; with style 0 the opening ones
  // would merge.
  Play({{2, 1, 600, 1},  {2, 1, 100, 2},  {2, 1, 100, 2},  {2, 1, 200, 2},  {1, 8, 200, 2},
        {2, 1, 200, 2},  {2, 3, 200, 2},  {2, 5, 600, 1},  {2, 5, 100, 2},  {2, 5, 100, 2},
        {2, 5, 200, 2},  {2, 1, 200, 2},  {2, 5, 200, 2},  {2, 6, 200, 2},  {2, 8, 600, 1},
        {2, 8, 200, 2},  {2, 10, 400, 2}, {2, 8, 300, 2},  {2, 6, 100, 2},  {2, 8, 1200, 1},
        {2, 8, 133, 2},  {2, 7, 133, 2},  {2, 8, 133, 2},  {2, 10, 600, 1}, {2, 9, 100, 2},
        {2, 10, 100, 2}, {2, 11, 400, 2}, {2, 12, 400, 2}, {3, 1, 1200, 0}});
}
