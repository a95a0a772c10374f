/*
 * Cuts lines off the front of the note until the rest fits, dropping the blanks at each break.
 */
#include "platform/hosts/sdl/note_lines.h"

#include <algorithm>
#include <string_view>

std::vector<std::string> NoteLines(const std::string& note, int columns) {
  const size_t width = static_cast<size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  std::string_view rest = note;
  while (rest.size() > width) {
    // The longest line that ends before a blank, else just after a "/".
    size_t cut = 0, afterSlash = 0;
    // rest[length] stays in range because rest is longer than width. A blank wins over a later
    // slash: "ab cd/ef" at width 6 breaks into "ab" and "cd/ef".
    for (size_t length = 1; length <= width; ++length) {
      if (rest[length] == ' ') cut = length;
      if (rest[length - 1] == '/') afterSlash = length;
    }
    if (cut == 0) cut = afterSlash;
    if (cut == 0) cut = width;  // one word longer than a line
    std::string_view line = rest.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.emplace_back(line);
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  // An empty note still gives one empty line.
  if (!rest.empty() || lines.empty()) lines.emplace_back(rest);
  return lines;
}
