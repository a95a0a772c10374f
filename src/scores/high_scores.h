// The ten best: the table, its file "QNTRHIGH.TXT", qualifying and name entry
// after a game, and the high-score screen.
#pragma once

#include <cstdint>
#include <string>

struct TextFile;

struct HighScoreEntry {
  double score = 0;   // whole points, 0 <= score < 1,000,000 in entries the game makes
  int16_t level = 0;  // the level at which the game ended, 1..9 in entries the game makes
  std::string name;   // at most 8 characters; exactly 8 in entries the game makes
};

// Ten entries by rank, 1 the best.
struct HighScoreTable {
  HighScoreEntry entries[10];
  HighScoreEntry& operator[](int rank) { return entries[rank - 1]; }
  const HighScoreEntry& operator[](int rank) const { return entries[rank - 1]; }
};

extern HighScoreTable highScores;

constexpr const char* HighScoreFileName = "QNTRHIGH.TXT";  // in the current directory

// Reads "QNTRHIGH.TXT" into highScores, or the starting table when there is
// no such file yet.
void LoadHighScores();
// Writes highScores to "QNTRHIGH.TXT".
void SaveHighScores();

// Ten lines, one entry each: the name (up to 8 characters, stopping at CR),
// the level and the score as numbers, the rest of the line skipped. Missing
// lines give empty entries.
void ReadHighScores(TextFile& f, HighScoreTable& table);
// Ten lines: the name padded with blanks to 8, the level, a blank, the score
// in six characters, CR LF.
void WriteHighScores(TextFile& f, const HighScoreTable& table);

// After every game: enters a qualifying score with the player's name, saves
// and shows the table; then clears difficultyChosen.
void CheckHighScore(double score, int16_t level);

// The congratulations screen: makes room at `position` (1..10) and stores the
// score, the level and the name the player types there.
void EnterName(double score, int16_t level, int16_t position);

// The colour of the medal ribbon for `rank`: 1 blue, 2..3 red, 4..6 white,
// 7..10 green.
uint16_t ribbonColour(int16_t rank);

// The ten best as a pyramid of cards, until a key is pressed.
void ShowHighScores();
