/*
 * Lays out the note as a centred band of fixed-size letters and maps window points back to
 * letters. The scale comes from the frame's height and the columns from its width at that scale.
 * NoteBox and NoteLetterAt both break the note with NoteLines and NoteColumns, so a click is
 * measured against the same lines as the band.
 */
#include "platform/hosts/sdl/note_layout.h"

#include <algorithm>
#include <vector>

#include "platform/hosts/sdl/note_lines.h"

namespace {

constexpr int Height = 480;

// The band of the note of `lines` over `frame`.
Rect BoxOf(const Rect& frame, const std::vector<std::string>& lines) {
  const int scale = NoteScale(frame);
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int w = std::min(frame.w, (8 * static_cast<int>(longest) + 8) * scale);
  const int h = std::min(frame.h, (16 * static_cast<int>(lines.size()) + 4) * scale);
  // A 20-letter line over a 640 x 480 frame at scale 1 makes a band 168 x 20 at (236, 452). A band
  // too tall for the gap below it starts at the frame's top instead of above it.
  return {frame.x + (frame.w - w) / 2, std::max(frame.y, frame.y + frame.h - h - 8 * scale), w, h};
}

}  // namespace

// This comes to frame.h / 360 rounded down, at least 1: 480 gives 1, 720 gives 2 and 1080 gives 3.
int NoteScale(const Rect& frame) { return std::max(1, frame.h * 4 / (Height * 3)); }

// The column taken off pays for BoxOf's margins: 640 pixels at scale 1 give 79 letters, and 8 * 79
// + 8 is 640 again.
int NoteColumns(const Rect& frame) { return std::max(1, frame.w / (8 * NoteScale(frame)) - 1); }

Rect NoteBox(const Rect& frame, const std::string& note) {
  if (note.empty()) return {0, 0, 0, 0};
  return BoxOf(frame, NoteLines(note, NoteColumns(frame)));
}

Rect NoteLetter(const Rect& frame, const Rect& box, int row, int column) {
  const int scale = NoteScale(frame);
  return {box.x + (4 + 8 * column) * scale, box.y + (2 + 16 * row) * scale, 8 * scale, 16 * scale};
}

std::optional<double> NoteLetterAt(const Rect& frame, const std::string& note, int x, int y) {
  if (note.empty()) return std::nullopt;
  const std::vector<std::string> lines = NoteLines(note, NoteColumns(frame));
  const Rect box = BoxOf(frame, lines);
  // Each line is the note from where the one before it ended, less the
  // blanks it was broken at.
  size_t from = 0;
  for (size_t row = 0; row < lines.size(); ++row) {
    from = note.find(lines[row], from);
    const Rect first = NoteLetter(frame, box, static_cast<int>(row), 0);
    if (first.y + first.h > box.y + box.h) break;  // a frame too small for the whole note
    if (y >= first.y && y < first.y + first.h && x >= first.x) {
      // At scale 1 a point 12 pixels right of the line's start gives 1.5, half way across its
      // second letter.
      const double column = static_cast<double>(x - first.x) / first.w;
      if (column < static_cast<double>(lines[row].size()))
        return static_cast<double>(from) + column;
    }
    from += lines[row].size();
  }
  return std::nullopt;
}
