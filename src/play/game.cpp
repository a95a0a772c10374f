#include "play/game.h"

#include "platform/graph.h"
#include "platform/milestone.h"
#include "platform/system.h"
#include "play/ball.h"
#include "play/game_state.h"
#include "play/keys.h"
#include "play/playfield.h"
#include "play/probe.h"
#include "play/score.h"
#include "scores/check_high_score.h"
#include "setup/settings.h"
#include "sound/tunes.h"

double score = 0;

void RunGame(int16_t difficulty) {
  GameState game{};
  StartGame(game, difficulty);
  while (game.newRound) {
    ServeBoard(game);
    // Ticks, until Esc, the last deflector lost or the board cleared; the
    // test comes only at the end of a tick.
    do {
      PlayTick(game);
    } while (!BoardOver(game));
    MarkMilestone();
  }
  ShowGameOver();
  CheckHighScore(score, game.level);
}

void StartGame(GameState& game, int16_t difficulty) {
  score = 0;
  game.blocksCleared = 0;
  game.quit = false;
  game.deflectorX = 300;
  game.lives = 3;
  game.extraAwarded = 0;
  // A chosen difficulty holds for the next game only.
  game.level = difficultyChosen ? difficulty : 1;
  game.newRound = true;
}

void ServeBoard(GameState& game) {
  game.ballX = 322;
  game.ballY = 68;
  game.deflectorX = 300;
  game.dy = 1;
  game.dx = Random(2) == 0 ? -1 : 1;
  BuildPlayfield(game.level, game.lives, game.sprites);
}

void PlayTick(GameState& game) {
  game.newRound = false;
  HandleKeys(game);
  MoveBall(game);
  CheckWalls(game);
  ProbeCollisions(game, score);
}

bool BoardOver(const GameState& game) { return game.quit || game.lives == 0 || game.newRound; }

void ShowGameOver() {
  SetTextStyle(TriplexFont, HorizDir, 3);
  SetColor(4);  // red: the game palette leaves entry 4 alone
  OutTextXY(257, 190, "GAME OVER");
  GameOverTune();
}
