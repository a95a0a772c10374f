#include "play/keys.h"

#include "platform/crt.h"
#include "platform/graph.h"
#include "setup/graphics_startup.h"
#include "sound/tone.h"

void HandleKeys(GameState& game) {
  if (!KeyPressed()) return;
  const int16_t arrowStep = (43 - 3 * game.level) / 2;
  switch (ReadKey()) {
    case ' ':
      DropShield(game);
      for (int i = 0; i < 5; ++i) {
        PlayTone(4, 5, 5, 0);
        PlayTone(2, 1, 5, 0);
        PlayTone(3, 5, 5, 0);
      }
      break;
    case 27:  // Esc: the rest of this tick still runs
      game.quit = true;
      break;
    case 0:
      switch (ReadKey()) {
        case 'K':  // left arrow
          MoveDeflector(game, -arrowStep);
          break;
        case 'M':  // right arrow
          MoveDeflector(game, arrowStep);
          break;
        case 's':  // Ctrl+left arrow
          MoveDeflector(game, -40);
          break;
        case 't':  // Ctrl+right arrow
          MoveDeflector(game, 40);
          break;
      }
      break;
  }
}

void MoveDeflector(GameState& game, int16_t step) {
  PutImage(game.deflectorX, 39, game.sprites.deflectorImage.data(), XORPut);
  const int16_t t = game.deflectorX + step;
  if (t <= 0) {
    game.deflectorX = 0;
  } else if (t >= maxX - 40) {
    // The right end stops at maxX - 1, one pixel short of the last column.
    game.deflectorX = maxX - 40;
  } else {
    game.deflectorX = t;
  }
  PutImage(game.deflectorX, 39, game.sprites.deflectorImage.data(), XORPut);
}

void DropShield(GameState& game) {
  // The ball comes off first, so that it shows over the new Shield by XOR and
  // its next step leaves the Shield whole.
  PutImage(game.ballX - 5, game.ballY - 5, game.sprites.ballImage.data(), XORPut);
  PutImage(game.deflectorX, 304, game.sprites.shieldImage.data(), CopyPut);
  PutImage(game.ballX - 5, game.ballY - 5, game.sprites.ballImage.data(), XORPut);
}
