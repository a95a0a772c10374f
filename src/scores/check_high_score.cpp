#include "scores/check_high_score.h"

#include "platform/game_in_progress.h"
#include "scores/enter_name.h"
#include "scores/high_score_file.h"
#include "scores/high_score_table.h"
#include "scores/show_high_scores.h"
#include "setup/settings.h"

void CheckHighScore(double score, int16_t level) {
  LoadHighScores();
  int16_t position = QualifyingRank(highScores, score);
  if (position != 0) {
    EnterName(score, level, position);
    SaveNewEntry(position);
    SetGameInProgress(false);  // the score is safe in the table
    ShowHighScores();
  }
  // A chosen difficulty holds for one game only.
  difficultyChosen = false;
}
