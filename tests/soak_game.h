// Whole games for soak runs: a game played the way RunGame plays it, with a
// look at the game record between every two ticks, and a test host whose
// player is either a storm of random keys or the autopilot, and who answers
// the screens after the game (name entry, the high scores) with random keys.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "autopilot.h"
#include "platform/keyboard.h"
#include "play/game.h"
#include "play/game_state.h"
#include "play/score.h"
#include "scores/check_high_score.h"
#include "setup/graphics_startup.h"
#include "setup/settings.h"

// What is wrong with the game record between two ticks, or "" when nothing is.
inline std::string BetweenTicks(const GameState& game) {
  char problem[160] = "";
  auto wrong = [&problem](const char* what, long value) {
    std::snprintf(problem, sizeof problem, "%s: %ld", what, value);
  };
  if (game.dx != -1 && game.dx != 1) wrong("dx", game.dx);
  if (game.dy != -1 && game.dy != 1) wrong("dy", game.dy);
  if (game.level < 1 || game.level > 9) wrong("level", game.level);
  if (game.blocksCleared < 0 || game.blocksCleared >= 128) {
    wrong("blocksCleared", game.blocksCleared);
  }
  if (!(score >= 0 && score < 1000000) || score != static_cast<int64_t>(score)) {
    wrong("score", static_cast<long>(score));
  }
  if (game.lives < 0) wrong("lives", game.lives);
  if (game.ballX < 7 || game.ballX > maxX - 7) wrong("ballX", game.ballX);
  if (game.ballY < 38 || game.ballY > maxY - 6) wrong("ballY", game.ballY);
  // The ball starts on a grid of 5 and every step and clamp keeps it there.
  if (game.ballX % 5 != 2) wrong("ballX off the grid", game.ballX);
  if (game.ballY % 5 != 3) wrong("ballY off the grid", game.ballY);
  if (game.deflectorX < 0 || game.deflectorX > maxX - 40) wrong("deflectorX", game.deflectorX);
  return problem;
}

// One game as RunGame plays it, its own steps, with `check(game)` called when
// each board has been served and after every tick; then GAME OVER and the
// high-score step. Returns the number of ticks.
template <class Check>
int64_t PlayCheckedGame(int16_t difficulty, Check&& check) {
  GameState game{};
  StartGame(game, difficulty);
  int64_t ticks = 0;
  while (game.newRound) {
    ServeBoard(game);
    check(game);
    do {
      PlayTick(game);
      ++ticks;
      check(game);
    } while (!BoardOver(game));
  }
  ShowGameOver();
  CheckHighScore(score, game.level);
  return ticks;
}

// The player of a soak game. With `randomKeys`, floods of random keystrokes
// (every ASCII code and every extended scan code, the game's own keys more
// often, Esc now and then) arrive while the game looks at the keyboard;
// without, the autopilot steers. Every wait for a key after the game is
// answered with a random key, Enter often enough to end name entry and
// digits often enough to choose from the menus.
class SoakHost : public Autopilot {
 public:
  explicit SoakHost(uint32_t seed) : random(seed) {}

  bool randomKeys = true;
  std::mt19937 random;
  // Esc, once a game has looked at the keyboard this many times without a
  // key waiting: a ball can find a path that never meets a block or the floor.
  int64_t lookLimit = 20000;
  // The autopilot lets the ball go after this many looks (0: never), so that
  // its games end as games do, with the last deflector lost.
  int64_t missAfter = 0;

  // The game in progress was ended by the Esc of lookLimit.
  bool Stopped() const { return looks_ >= lookLimit; }

  void NewGame() {
    Autopilot::NewGame();
    looks_ = 0;
    miss = false;
  }

  void PollKeyboard(bool busy) override {
    if (busy) {
      AnswerScreen();
    } else if (++looks_ == lookLimit) {
      PushKeystroke({27, 1});  // in play the keyboard is only looked at when empty
    } else if (looks_ == missAfter) {
      miss = true;
    } else if (randomKeys && Chance(20)) {
      for (int n = Uniform(1, 24); n > 0; --n) RandomKeystroke();
    }
    if (randomKeys) {
      TestHost::PollKeyboard(busy);
    } else {
      Autopilot::PollKeyboard(busy);
    }
  }

  void WaitForKeystroke() override {
    if (KeystrokesWaiting() == 0) AnswerScreen();
  }

 private:
  int64_t looks_ = 0;

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  bool Chance(int oneIn) { return Uniform(1, oneIn) == 1; }

  void RandomKeystroke() {
    static constexpr uint8_t GameScans[] = {'K', 'M', 's', 't'};
    switch (Uniform(0, 3)) {
      case 0:
        PushKeystroke({0, GameScans[Uniform(0, 3)]});
        break;
      case 1:
        PushKeystroke({static_cast<uint8_t>(Chance(3) ? ' ' : 0), GameScans[Uniform(0, 3)]});
        break;
      case 2:
        PushKeystroke({0, static_cast<uint8_t>(Uniform(0, 255))});  // any extended key
        break;
      default:
        PushKeystroke(
            {static_cast<uint8_t>(Uniform(0, 255)), static_cast<uint8_t>(Uniform(0, 255))});
    }
  }

  // Enter, a digit (a menu choice, a difficulty) or any key.
  void AnswerScreen() {
    if (KeystrokesWaiting() > 0) return;
    if (Chance(4)) {
      PushKeystroke({'\r', 28});
    } else if (Chance(3)) {
      PushKeystroke({static_cast<uint8_t>(Uniform('1', '9')), 2});
    } else {
      RandomKeystroke();
    }
  }
};
