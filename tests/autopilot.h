// A player for tests, soak runs and benchmarks: a test host that, each time
// the game looks at the keyboard during play and no scripted key is due,
// watches the screen like a player and steers the Deflector under the
// rising ball, aiming its bounce at the blocks that are left.
//
// It only reads the screen: the Deflector's top row (y = 39) and the empty
// row just above the Shield band (y = 298), which a rising ball always
// crosses and nothing else ever covers. Scripted keys still come first, so
// a test can mix its own keys (Esc at a given time, say) with the autopilot.
#pragma once

#include <cstdint>

#include "platform/host/test/test_host.h"

class Autopilot : public TestHost {
 public:
  // Forgets the board; call before each game.
  void NewGame();

  void PollKeyboard(bool busy) override;

  int64_t ticks = 0;      // looks at the keyboard during play, one a tick, in all games
  int64_t boards = 0;     // boards started, counted from the screen, in all games
  int64_t gameBoards = 0; // boards started since NewGame
  // Esc on the first tick of the board after this many boards of a game (0: never).
  int64_t quitAfterBoards = 0;
  // A Shield dropped under the ball every nth time it rises (0: never).
  int shieldEvery = 0;

 private:
  struct Sighting {
    int16_t x, y;
    int64_t tick;
  };
  void Watch();
  void PlanCatch(int16_t x, int16_t dx, int16_t y);
  int StepsToABlock(int16_t x, int16_t dx) const;
  void Steer(int16_t deflectorX);

  bool blockSeen_ = false;  // the top-left block was on the screen last tick
  Sighting last_{0, 0, -10};
  bool planned_ = false;
  int16_t catchLow_ = 0, catchHigh_ = 0;  // Deflector places that meet the ball at all
  int16_t aimLow_ = 0, aimHigh_ = 0;      // the places that send it the chosen way
  int16_t lastDeflectorX_ = -1;
  int16_t arrowStep_ = 0;  // learned from the first plain arrow of a board
  bool pressedArrow_ = false;
  bool dropShield_ = false;
  bool sendRight_ = false;  // for a tie between the two ways
  int rises_ = 0;
};
