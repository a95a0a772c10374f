// The high-score table the program starts with, built in from
// data/QNTRHIGH.TXT.
#pragma once

#include <string_view>

extern const std::string_view StartingHighScores;
