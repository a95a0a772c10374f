// Where the window puts its note over the picture: 8 x 16 letters, as large
// as the picture allows, on a black band a little above its bottom, broken
// into lines that fit across it.
#pragma once

#include <optional>
#include <string>

#include "platform/hosts/common/scaler.h"

// How many window pixels a pixel of the note's letters takes over `frame`.
int NoteScale(const Rect& frame);
// The letters of the note that fit on one of its lines over `frame`.
int NoteColumns(const Rect& frame);
// The band the code page 437 text `note` takes over `frame`; none for "".
Rect NoteBox(const Rect& frame, const std::string& note);
// Where letter `column` of line `row` of the note in `box` goes.
Rect NoteLetter(const Rect& frame, const Rect& box, int row, int column);
// The letter of `note` drawn at the window's point (x, y): its index in the
// note plus how far across the letter the point is (0 to 1); none where no
// letter is.
std::optional<double> NoteLetterAt(const Rect& frame, const std::string& note, int x, int y);
