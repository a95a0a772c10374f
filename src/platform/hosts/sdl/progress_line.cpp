/*
 * Draws the bar as the note's last 20 letters and reads a click back from those same letters.
 */
#include "platform/hosts/sdl/progress_line.h"

#include "platform/hosts/sdl/note_layout.h"

namespace {

// The bar's letters, at the end of the note: full and lightly shaded blocks.
constexpr int BarLetters = 20;
constexpr char Done = '\xDB', ToCome = '\xB0';

}  // namespace

std::string ProgressNote(const std::string& line, double done) {
  // Rounds to the nearest block: 0.33 fills 7 of the 20.
  const int filled = static_cast<int>(done * BarLetters + 0.5);
  std::string note = line + "  ";
  for (int i = 0; i < BarLetters; ++i) note += i < filled ? Done : ToCome;
  return note;
}

std::optional<double> ProgressBarAt(const Rect& frame, const std::string& note, int x, int y) {
  const std::optional<double> letter = NoteLetterAt(frame, note, x, y);
  const double bar = static_cast<double>(note.size()) - BarLetters;
  if (!letter || bar < 0 || *letter < bar) return std::nullopt;
  // In a 50-letter note the bar starts at 30, so letter 35.0 gives 0.25.
  return (*letter - bar) / BarLetters;
}
