#include "play/game.h"

#include "play/score.h"
#include "scores/high_scores.h"

void RunGame(int16_t) {
  score = 0;
  CheckHighScore(score, 1);
}
