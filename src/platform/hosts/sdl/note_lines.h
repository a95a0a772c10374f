// A host note broken into lines that fit across the picture, so that none of
// it is ever cut off.
#pragma once

#include <string>
#include <vector>

// The lines of `note`, each at most `columns` letters: broken after the
// last blank that fits, or after the last "/" when no blank does, and inside
// a word only when neither does.
std::vector<std::string> NoteLines(const std::string& note, int columns);
