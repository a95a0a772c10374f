#include "play/game.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "autopilot.h"
#include "graphics_test_support.h"
#include "platform/format.h"
#include "platform/graph.h"
#include "play/playfield.h"
#include "play/score.h"
#include "scratch_directory.h"
#include "setup/graphics_startup.h"
#include "setup/settings.h"
#include "sound/tunes.h"

namespace {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Start();
    // A table no test game gets into, so that the board stays on the screen.
    std::string table;
    for (int i = 0; i < 10; ++i) table += "NOBODY  9 999999\r\n";
    WriteWholeFile("QNTRHIGH.TXT", table);
  }

  // A new run of the program: graphics started, the settings as at start-up.
  void Start() {
    StartTestGraphics(host);
    difficulty = 0;
    difficultyChosen = false;
    host.speaker.clear();
    host.now = 0;
  }

  // The red pixels of the middle of the screen.
  static std::set<std::pair<int, int>> RedText() {
    std::set<std::pair<int, int>> red;
    for (int16_t y = 100; y < 300; ++y) {
      for (int16_t x = 0; x <= 639; ++x) {
        if (GetPixel(x, y) == 4) red.insert({x, y});
      }
    }
    return red;
  }

  // Whether the screen shows GAME OVER where the game writes it, and the
  // speaker ended with its tune.
  void ExpectGameOver() {
    const std::set<std::pair<int, int>> shown = RedText();
    SetFillStyle(SolidFill, 0);
    Bar(0, 100, 639, 299);
    SetTextStyle(TriplexFont, HorizDir, 3);
    SetColor(4);
    OutTextXY(257, 190, "GAME OVER");
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown, RedText());

    // The speaker's last events are the tune's, at the same distances in time.
    const std::vector<TestHost::SpeakerEvent> played = host.speaker;
    host.speaker.clear();
    GameOverTune();
    const std::vector<TestHost::SpeakerEvent> tune = host.speaker;
    ASSERT_GE(played.size(), tune.size());
    const size_t tail = played.size() - tune.size();
    for (size_t i = 0; i < tune.size(); ++i) {
      EXPECT_EQ(played[tail + i].hz, tune[i].hz) << i;
      EXPECT_EQ(played[tail + i].at - played[tail].at, tune[i].at - tune[0].at) << i;
    }
  }

  ScratchDirectory directory;
  Autopilot host;
};

TEST_F(GameTest, EscEndsTheGameAtTheEndOfItsTick) {
  difficulty = 5;
  difficultyChosen = true;
  host.Key(27);
  RunGame(difficulty);
  // One tick at level 5 (25 ms): the ball still moved, down and to the left
  // as the first Random(2) says.
  EXPECT_EQ(GetPixel(317, 73), 15);
  EXPECT_EQ(GetPixel(322, 63), 0);
  EXPECT_EQ(host.now, 25000 + 4870000);
  ExpectGameOver();
  EXPECT_EQ(score, 0);
  EXPECT_FALSE(difficultyChosen);  // the choice held for this game only
  EXPECT_EQ(difficulty, 5);
}

// The difficulty chosen on the menu's "2" screen holds for the next game
// only: the one after it starts at level 1 again.
TEST_F(GameTest, AChosenDifficultyHoldsForOneGame) {
  difficulty = 5;
  difficultyChosen = true;
  for (int64_t tick : {25000, 37000}) {  // a tick of level 5, then of level 1
    host.now = 0;
    host.Key(27);
    RunGame(difficulty);
    EXPECT_EQ(host.now, tick + 4870000);
  }
}

// The autopilot with Esc, if asked, at the keyboard look of one tick.
class EscAtTick : public Autopilot {
 public:
  int64_t escAt = 0;         // the tick (counted from 1) that reads Esc
  int64_t firstTickOf2 = 0;  // the first tick of the second board
  void PollKeyboard(bool busy) override {
    if (!busy && ticks + 1 == escAt) PushKeystroke({27, 1});
    const int64_t boardsBefore = boards;
    Autopilot::PollKeyboard(busy);
    if (boardsBefore == 1 && boards == 2) firstTickOf2 = ticks;
  }
};

// Esc read in the tick that takes the board's last block: the next board is
// built and served and plays one tick before GAME OVER.
TEST_F(GameTest, EscInTheTickThatClearsTheBoardStillPlaysOneTickOfTheNext) {
  EscAtTick first;
  StartTestGraphics(first);
  first.quitAfterBoards = 1;
  RunGame(difficulty);
  ASSERT_EQ(first.boards, 2);
  const int64_t clearingTick = first.firstTickOf2 - 1;

  // The same game again, with Esc read in the tick that clears the board.
  EscAtTick second;
  StartTestGraphics(second);
  second.escAt = clearingTick;
  RunGame(difficulty);
  EXPECT_EQ(second.boards, 2);
  EXPECT_EQ(second.ticks, clearingTick + 1);
}

TEST_F(GameTest, ServeDirectionsRepeatFromRunToRun) {
  auto serves = [this] {
    std::vector<int> dx;
    for (int game = 0; game < 6; ++game) {
      host.Key(27);
      RunGame(difficulty);
      dx.push_back(GetPixel(327, 73) == 15 ? 1 : GetPixel(317, 73) == 15 ? -1 : 0);
    }
    return dx;
  };
  const std::vector<int> first = serves();
  EXPECT_EQ(first, (std::vector<int>{-1, -1, 1, -1, -1, 1}));
  Start();
  EXPECT_EQ(serves(), first);
}

TEST_F(GameTest, LosingTheLastDeflectorEndsTheGame) {
  host.miss = true;
  RunGame(difficulty);
  EXPECT_EQ(host.boards, 1);
  // Three falling sweeps, the last spare icon gone, GAME OVER.
  int sweeps = 0;
  for (size_t i = 0; i < host.speaker.size(); ++i) sweeps += host.speaker[i].hz == 246;
  EXPECT_EQ(sweeps, 3);
  for (int16_t x = 140; x < 200; ++x) EXPECT_EQ(GetPixel(x, 10), 0);
  ExpectGameOver();
}

TEST_F(GameTest, AutopilotClearsBoardsUpToLevelNineAndEarnsDeflectors) {
  host.quitAfterBoards = 9;
  RunGame(difficulty);
  EXPECT_EQ(host.boards, 10);
  // Eight boards on levels 1 .. 8 and one on level 9, every block of each,
  // less what the Shields it drops to break out of loops have cost.
  const double board = 16 * 5 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8);
  EXPECT_GT(score, board * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8));
  EXPECT_LE(score, board * 45);
  // Extra deflectors: at least six spare icons stand.
  for (int16_t k = 1; k <= 6; ++k) EXPECT_EQ(GetPixel(140 + 20 * (k - 1) + 7, 9), 15) << k;
  // The level digit is a 9.
  Image digit(ImageSize(60, 0, 100, 20)), nine(digit.size());
  GetImage(60, 0, 100, 20, digit.data());
  SetFillStyle(SolidFill, 0);
  Bar(60, 0, 100, 20);
  SetTextStyle(SansSerifFont, HorizDir, 1);
  SetColor(15);
  OutTextXY(65, 0, "9");
  GetImage(60, 0, 100, 20, nine.data());
  EXPECT_EQ(digit, nine);
}

TEST_F(GameTest, TheHighScoreStepGetsTheFinalScoreAndLevel) {
  std::filesystem::remove("QNTRHIGH.TXT");  // the starting table
  host.quitAfterBoards = 9;
  // The name, and a key for the high-score screen, long after the game.
  const int64_t later = int64_t{1} << 40;
  host.Keys("ROBOT\r", later);
  host.Key(' ', 0, later);
  RunGame(difficulty);
  EXPECT_NE(ReadWholeFile("QNTRHIGH.TXT").find("ROBOT   9" + FormatReal(score, 7, 0)),
            std::string::npos);
}

}  // namespace
