// The ten best in the file "QNTRHIGH.TXT".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scores/high_scores.h"

struct TextFile;

constexpr const char* HighScoreFileName = "QNTRHIGH.TXT";  // in the current directory

// Reads "QNTRHIGH.TXT" into highScores, or the starting table when there is
// no such file yet.
void LoadHighScores();
// Writes highScores to "QNTRHIGH.TXT".
void SaveHighScores();
// Saves highScores after name entry put a new entry at `rank`, other games'
// saves locked out meanwhile. When one has saved since LoadHighScores read
// the file, the new entry goes into the file's table as it stands now
// instead (if it still qualifies), and highScores becomes that table.
void SaveNewEntry(int16_t rank);

// Ten lines, one entry each: the name (up to 8 characters, stopping at CR),
// the level and the score as numbers, the rest of the line skipped. Missing
// lines give empty entries.
void ReadHighScores(TextFile& f, HighScoreTable& table);
// The table `text` holds, read as ReadHighScores reads it.
HighScoreTable HighScoresIn(std::string_view text);
// The entry's line as WriteHighScores writes it, without the line end.
std::string HighScoreLine(const HighScoreEntry& entry);
// Ten lines: the name padded with blanks to 8, the level, a blank, the score
// in six characters, CR LF.
void WriteHighScores(TextFile& f, const HighScoreTable& table);
