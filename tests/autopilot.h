// A player for tests, soak runs and benchmarks: a test host that, each time
// the game looks at the keyboard during play, watches the screen like a
// player and steers the Deflector under the rising ball, aiming its bounce
// at the blocks that are left.
//
// It reads only the screen and the clock: the Deflector's top row (y = 39),
// the empty row just above the Shield band (y = 298), which a rising ball
// always crosses and nothing else ever covers, the blocks, and the length of
// a tick, which gives the level and so the arrow step. Scripted keys still
// come first, so a test can mix its own keys with the autopilot's.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/hosts/test/test_host.h"

class Autopilot : public TestHost {
 public:
  // Forgets the board and takes the wheel again after an Esc; call before each game.
  void NewGame();

  void PollKeyboard(bool busy) override;

  int64_t ticks = 0;       // looks at the keyboard during play, one a tick, in all games
  int64_t boards = 0;      // boards started, counted from the screen, in all games
  int64_t gameBoards = 0;  // boards started since NewGame
  // Esc on the first tick of the board after this many boards of a game (0: never).
  int64_t quitAfterBoards = 0;
  // Esc once this many ticks have been played in all (0: never).
  int64_t quitAfterTicks = 0;
  // A Shield dropped under the Deflector every nth time the ball rises (0: never).
  int shieldEvery = 0;
  // Steers away from the ball instead, to lose it.
  bool miss = false;

 private:
  // The ball's flight from a catch, sent the way `dx` says: whether it finds
  // a block, and else where it comes back to be caught again.
  struct Flight {
    bool hits;      // a block, or a Shield met on the way up
    int16_t x;      // where the ball is caught again after an empty flight
    int16_t riseX;  // where it rises through the Shield band on the way
  };
  // The places the Deflector can reach from `start` with at most `limit`
  // keys, and the last key to each.
  struct Reach {
    std::vector<int16_t> depth, from;
    std::vector<uint8_t> by;
    // The keys to `to`, first first.
    std::deque<uint8_t> KeysTo(int to) const;
    // The place within [low, high] reached with the fewest keys, or -1.
    int Nearest(int low, int high) const;
  };
  Reach ReachFrom(int16_t start, int limit) const;
  // Whether the Deflector can stand within [low, high] at a catch, given the
  // places its steps and the screen's sides leave it.
  bool CanStand(int low, int high) const;
  // The Deflector's places that send the ball caught at `x` left or right.
  std::pair<int, int> LeftWindow(int16_t x) const;
  std::pair<int, int> RightWindow(int16_t x) const;
  void Watch();
  // Whether the screen shows the Deflector, and where.
  bool InPlay(int16_t& deflectorX) const;
  void PlanCatch(int16_t x, int16_t dx, int16_t y, int16_t deflectorX);
  Flight Fly(int16_t x, int16_t dx, int16_t y = 53) const;
  // Plans a catch one tick late that sends the ball to a block, if one does.
  bool LateCatch(int16_t x, int16_t dx, const Reach& reach, int keysLeft);
  // The way (-1 or +1) to send the ball from a catch at `x` so that the
  // fewest empty flights come before one that finds a block; 0 when none does.
  int16_t Route(int16_t x, bool canLeft, bool canRight);
  int16_t ArrowStep() const;

  bool quit_ = false;       // Esc given: nothing more until NewGame
  bool blockSeen_ = false;  // the top-left block was on the screen last tick
  int16_t lastX_ = 0, lastY_ = 0;
  int16_t deflectorX_ = 300;
  int low_ = 8, high_ = 30;           // the Deflector's contact row, from its left edge
  int64_t lastSeen_ = -10;            // the tick of the last sighting
  int64_t lastPoll_ = -1;             // virtual time of the last tick
  int64_t shortestTick_ = INT64_MAX;  // on this board: the level's tick delay
  std::deque<uint8_t> keys_;          // the scan codes that bring the Deflector to the catch
  bool sendRight_ = false;            // for a tie between the two ways
  int rises_ = 0;
  std::vector<int16_t> route_;  // the ways for the next catches, last first
  int16_t routeX_ = -1;         // where the next catch of the route is
  uint32_t seed_ = 1;
  int16_t stuckAt_ = -1;  // the catch after which the last Shield was dropped to break a loop
};
