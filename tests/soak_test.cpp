// Whole games with random key storms and with the autopilot, the game record
// checked between every two ticks (bench/soak_bench plays ten thousand).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics_test_support.h"
#include "platform/datadir.h"
#include "platform/video.h"
#include "program_exit.h"
#include "scores/high_score_file.h"
#include "scratch_directory.h"
#include "shell/program.h"
#include "soak_game.h"

namespace {

class SoakTest : public ::testing::Test {
 protected:
  // Graphics started on `host` and the screen's limits recorded, as at start-up.
  void Start(SoakHost& host) {
    StartTestGraphics(host);
    difficulty = 0;
    difficultyChosen = false;
  }

  ScratchDirectory directory;  // the high-score file of these games
};

struct Played {
  std::vector<TestHost::SpeakerEvent> speaker;
  std::vector<uint8_t> screen;
  int64_t now;
  double score;
};

// The checked game plays exactly as RunGame: same sounds at the same times,
// the same last picture, the same score, with the same player.
TEST_F(SoakTest, TheCheckedGameIsTheGame) {
  for (bool randomKeys : {true, false}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE((randomKeys ? "random keys, seed " : "autopilot, seed ") + std::to_string(seed));
      Played runs[2];
      for (int checked = 0; checked < 2; ++checked) {
        std::filesystem::remove(HighScoreFileName);
        SoakHost host(seed);
        host.randomKeys = randomKeys;
        host.NewGame();
        host.quitAfterBoards = 1;
        Start(host);
        if (checked) {
          PlayCheckedGame(0, [](const GameState&) {});
        } else {
          RunGame(0);
        }
        const auto& pixels = Video().pixels;
        runs[checked] = {host.speaker,
                         std::vector<uint8_t>(&pixels[0][0], &pixels[0][0] + sizeof pixels),
                         host.now, score};
      }
      EXPECT_GT(runs[0].speaker.size(), 20u);
      EXPECT_TRUE(runs[0].speaker == runs[1].speaker);
      EXPECT_TRUE(runs[0].screen == runs[1].screen);
      EXPECT_EQ(runs[0].now, runs[1].now);
      EXPECT_EQ(runs[0].score, runs[1].score);
    }
  }
}

TEST_F(SoakTest, TheGameRecordStaysSoundBetweenEveryTwoTicks) {
  const struct {
    bool randomKeys;
    int games;
  } players[] = {{true, 60}, {false, 12}};
  for (const auto& player : players) {
    SoakHost host(7);
    host.randomKeys = player.randomKeys;
    Start(host);
    int64_t ticks = 0;
    for (int game = 0; game < player.games; ++game) {
      SCOPED_TRACE((player.randomKeys ? "random keys, game " : "autopilot, game ") +
                   std::to_string(game));
      host.NewGame();
      host.quitAfterBoards = 1 + game % 3;
      host.missAfter = 500 + 1000 * (game % 15);
      std::string problem;
      ticks += PlayCheckedGame(static_cast<int16_t>(1 + game % 9), [&](const GameState& state) {
        if (problem.empty()) problem = BetweenTicks(state);
      });
      ASSERT_EQ(problem, "");
      difficultyChosen = game % 2 == 0;
    }
    EXPECT_GT(ticks, 100 * player.games);
  }
}

// The whole program, from start-up to "5", with random keys on every screen
// but the board, where the autopilot plays until it lets the ball go: it
// ends by the menu's "5" and nothing else.
TEST_F(SoakTest, TheWholeProgramTakesAnyKeysUntilItsExit) {
  int64_t boards = 0;
  for (uint32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SoakHost host(seed);
    host.randomKeys = false;
    host.missAfter = 300;
    ResetPlatform(host);
    SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
    EXPECT_EQ(ExitCodeOf(RunProgram), 0);
    EXPECT_EQ(host.standardOutput, "");
    boards += host.boards;
  }
  EXPECT_GT(boards, 3);
}

}  // namespace
