// The record of one game, passed by reference to the steps of every tick.
#pragma once

#include <cstdint>

#include "play/playfield.h"

struct GameState {
  int16_t level;          // 1 .. 9
  int16_t deflectorX;     // the Deflector's left edge; its top is at y = 39
  int16_t lives;          // deflectors left, the one in play included
  int16_t extraAwarded;   // extra deflectors given for the current score
  int16_t ballX, ballY;   // the ball's centre
  int16_t dx, dy;         // -1 or +1; dy = +1 is down, towards the blocks
  int16_t blocksCleared;  // blocks removed from the current board
  bool quit;              // Esc was pressed
  bool newRound;          // the board was cleared in this tick
  SpriteSet sprites;
};
