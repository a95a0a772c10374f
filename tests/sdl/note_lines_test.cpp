/*
 * Checks how a note is broken into lines of a given width: at blanks first, after a slash when a
 * word is longer than a line, and inside the word when it has no slash that helps.
 */
#include "platform/hosts/sdl/note_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(NoteLines, ANoteIsBrokenWhereItFitsAndNothingOfItIsLost) {
  struct Case {
    const char* note;
    int columns;
    std::vector<std::string> lines;
  };
  // A word too long for a line starts on a new one: at 20 columns "saved in ~/Pictures/" would
  // just fit, yet "saved in" stands alone.
  const Case cases[] = {
      {"PAUSED", 79, {"PAUSED"}},
      {"Sound off (F12)", 15, {"Sound off (F12)"}},
      {"Sound off (F12)", 14, {"Sound off", "(F12)"}},
      {"quentaro-0003.png saved in ~/Pictures/screens/games",
       30,
       {"quentaro-0003.png saved in", "~/Pictures/screens/games"}},
      {"quentaro-0003.png saved in ~/Pictures/screens/games",
       20,
       {"quentaro-0003.png", "saved in", "~/Pictures/screens/", "games"}},
      {"saved in /a/very/long/folder/name", 12, {"saved in", "/a/very/", "long/folder/", "name"}},
      {"abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
      {"two  blanks   between", 4, {"two", "blan", "ks", "betw", "een"}},
      {"x", 0, {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const std::vector<std::string> lines = NoteLines(c.note, c.columns);
    EXPECT_EQ(lines, c.lines);
    // A width of 0 counts as 1.
    for (const std::string& line : lines) EXPECT_LE(line.size(), std::max<size_t>(c.columns, 1));
  }
}

}  // namespace
