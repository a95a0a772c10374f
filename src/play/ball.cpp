#include "play/ball.h"

#include "platform/crt.h"
#include "platform/graph.h"
#include "platform/milestone.h"
#include "setup/graphics_startup.h"
#include "sound/tone.h"
#include "sound/tunes.h"

// The ball's centre stays on a 5-pixel grid (x mod 5 = 2, y mod 5 = 3), so
// the wall and floor tests below, which test for equality, meet it at x = 7
// and 632 and at y = 473; the clamps put it back on the same values.

void MoveBall(GameState& game) {
  Delay(40 - 3 * game.level);
  PutImage(game.ballX - 5, game.ballY - 5, game.sprites.ballImage.data(), XORPut);
  game.ballX += 5 * game.dx;
  game.ballY += 5 * game.dy;
  // A collision can send the ball back outwards in the very tick in which a
  // wall turned it; the clamps keep it on the wall, where it turns again.
  if (game.ballX - 5 <= 2) {
    game.ballX = 7;
  } else if (game.ballX + 5 >= maxX - 2) {
    game.ballX = maxX - 7;
  }
  if (game.ballY + 5 >= maxY - 1) game.ballY = maxY - 6;
  PutImage(game.ballX - 5, game.ballY - 5, game.sprites.ballImage.data(), XORPut);
}

void CheckWalls(GameState& game) {
  if (game.ballX - 5 == 2 || game.ballX + 5 == maxX - 2) {
    game.dx = -game.dx;
    BounceClick();
  }
  if (game.ballY + 5 == maxY - 1) {
    game.dy = -game.dy;
    BounceClick();
  }
  // There is no wall at the top: a ball past the Deflector is lost.
  if (game.ballY - 5 < 35) LoseBall(game);
}

void LoseBall(GameState& game) {
  MarkMilestone();
  // The falling sweep; the ball stays where it was lost until it ends.
  for (int16_t n = 12; n >= 1; --n) PlayTone(2, n, 50, 0);
  --game.lives;
  PutImage(game.ballX - 5, game.ballY - 5, game.sprites.ballImage.data(), XORPut);
  // Served again with the same horizontal direction, the Deflector left
  // where the player has it.
  game.dy = 1;
  game.ballX = 322;
  game.ballY = 68;
  PutImage(317, 63, game.sprites.ballImage.data(), XORPut);
  // The rightmost spare icon is the deflector now in play.
  if (game.lives >= 1) {
    PutImage(140 + 20 * (game.lives - 1), 9, game.sprites.spareImage.data(), XORPut);
  }
}
