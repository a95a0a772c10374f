#include "scores/check_high_score.h"

#include "platform/game_in_progress.h"
#include "scores/enter_name.h"
#include "scores/high_score_file.h"
#include "scores/show_high_scores.h"
#include "shell/settings.h"

void CheckHighScore(double score, int16_t level) {
  int16_t position = 0;
  LoadHighScores();
  // The smallest rank whose score is below the new one: an equal score keeps
  // its rank above the new entry.
  for (int16_t i = 10; i >= 1; --i) {
    if (highScores[i].score < score) position = i;
  }
  if (position != 0) {
    EnterName(score, level, position);
    SaveHighScores();
    SetGameInProgress(false);  // the score is safe in the table
    ShowHighScores();
  }
  // A chosen difficulty holds for one game only.
  difficultyChosen = false;
}
