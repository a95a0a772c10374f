#include "scores/high_scores.h"
#include "shell/settings.h"

void CheckHighScore(double, int16_t) { difficultyChosen = false; }

void ShowHighScores() {}
