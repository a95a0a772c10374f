// A board on the test host, for tests of the steps of a tick: the screen
// started, the board built as a game serves it, and helpers to prepare the
// screen and to read back what was played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics_test_support.h"
#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "play/ball.h"
#include "play/game.h"
#include "play/game_state.h"
#include "play/keys.h"
#include "play/probe.h"
#include "play/score.h"
#include "setup/graphics_startup.h"
#include "setup/settings.h"

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestGraphics(host);
    difficulty = 0;
    difficultyChosen = false;
    score = 0;
  }

  // The board of a game at `level` with `lives`, just served moving down-left.
  void Serve(int16_t level = 1, int16_t lives = 3) {
    game = GameState{};
    game.level = level;
    game.lives = lives;
    ServeBoard(game);
    game.dx = -1;
    host.speaker.clear();
  }

  // One tick of the game.
  void Tick() { PlayTick(game); }

  // Moves the ball (taken off and put back by XOR) and sets its directions.
  void PlaceBall(int16_t x, int16_t y, int16_t dx, int16_t dy) {
    PutImage(game.ballX - 5, game.ballY - 5, game.sprites.ballImage.data(), XORPut);
    game.ballX = x;
    game.ballY = y;
    game.dx = dx;
    game.dy = dy;
    PutImage(x - 5, y - 5, game.sprites.ballImage.data(), XORPut);
  }

  // Takes every block off the screen.
  void ClearBlocks() {
    SetFillStyle(SolidFill, 0);
    Bar(0, 319, 639, 479);
  }

  // The block of row `row` (1 .. 8) and column `column` (1 .. 16) put back.
  void PutBlock(int row, int column) {
    PutImage(40 * (column - 1), 299 + 20 * row, game.sprites.blockImage[row].data(), CopyPut);
  }

  // The frequencies sounded since speaker event `from`, silences left out.
  std::vector<int> Tones(size_t from = 0) const {
    std::vector<int> tones;
    for (size_t i = from; i < host.speaker.size(); ++i) {
      if (host.speaker[i].hz != 0) tones.push_back(host.speaker[i].hz);
    }
    return tones;
  }

  // The frequencies that `sound` plays, heard on the side and then forgotten.
  std::vector<int> TonesOf(void (*sound)()) {
    const size_t from = host.speaker.size();
    const int64_t now = host.now;
    sound();
    std::vector<int> tones = Tones(from);
    host.speaker.resize(from);
    host.now = now;
    return tones;
  }

  // How many times `pattern` occurs in `tones`, without overlaps.
  static int Count(const std::vector<int>& tones, const std::vector<int>& pattern) {
    int count = 0;
    for (size_t i = 0; i + pattern.size() <= tones.size();) {
      if (std::equal(pattern.begin(), pattern.end(), tones.begin() + i)) {
        ++count;
        i += pattern.size();
      } else {
        ++i;
      }
    }
    return count;
  }

  // Whether the rectangle holds only colour 0.
  static bool Black(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    for (int16_t y = y1; y <= y2; ++y) {
      for (int16_t x = x1; x <= x2; ++x) {
        if (GetPixel(x, y) != 0) return false;
      }
    }
    return true;
  }

  // Whether the screen shows `image`, of `width` x `height`, at (x, y).
  static bool Shows(int16_t x, int16_t y, int16_t width, int16_t height, const Image& image) {
    Image here(ImageSize(x, y, x + width - 1, y + height - 1));
    GetImage(x, y, x + width - 1, y + height - 1, here.data());
    return here == image;
  }

  TestHost host;
  GameState game{};
};
