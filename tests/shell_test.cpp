#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "autopilot.h"
#include "graphics_test_support.h"
#include "platform/datadir.h"
#include "platform/game_in_progress.h"
#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "platform/keyboard.h"
#include "platform/utf8_path.h"
#include "platform/video.h"
#include "program_exit.h"
#include "scores/high_score_file.h"
#include "scratch_directory.h"
#include "setup/graphics_startup.h"
#include "setup/settings.h"
#include "shell/instructions.h"
#include "shell/program.h"
#include "shell/title_menu.h"
#include "speaker_log.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t Second = 1000000;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NewRun();
    difficulty = 0;
    difficultyChosen = false;
  }

  // A fresh host and platform, the program's data directory the build's.
  void NewRun() {
    host = TestHost();
    ResetPlatform(host);
    SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  }

  // Runs the program until it waits for a key that the script does not hold.
  void RunUntilIdle() {
    try {
      RunProgram();
      FAIL() << "the program returned";
    } catch (const ScriptEnded&) {
    }
  }

  std::vector<uint8_t> Screen() const {
    const auto* p = &Video().pixels[0][0];
    return std::vector<uint8_t>(p, p + ScreenWidth * ScreenHeight);
  }

  // Lengths in ms of the 1315 Hz clicks heard.
  std::vector<int64_t> Clicks() const {
    std::vector<int64_t> lengths;
    for (const HeardNote& note : Notes(host.speaker)) {
      if (note.hz == 1315) lengths.push_back(note.Length() / 1000);
    }
    return lengths;
  }

  TestHost host;
};

TEST_F(ShellTest, DriverFoundAtOnceShowsNoText) {
  RunUntilIdle();
  EXPECT_TRUE(host.textLines.empty());
  EXPECT_TRUE(Video().graphicsMode);
  EXPECT_EQ(maxColor, 15);
  EXPECT_EQ(maxX, 639);
  EXPECT_EQ(maxY, 479);
  EXPECT_EQ(defaultPalette.size, 16);
  EXPECT_EQ(std::memcmp(defaultPalette.colors, DefaultEgaPalette, 16), 0)
      << "the palette before the game's colours were set";
}

// The tests and benchmarks start graphics through their own helper; it
// leaves what the program's start-up leaves, down to the default palette
// that the high-score screens restore.
TEST_F(ShellTest, TheTestsStartUpRecordsWhatTheProgramsDoes) {
  StartGraphics();
  const int16_t limits[] = {maxColor, maxX, maxY};
  const PaletteType palette = defaultPalette;
  maxColor = maxX = maxY = 0;
  defaultPalette = PaletteType{};
  StartTestGraphics(host);
  EXPECT_EQ(maxColor, limits[0]);
  EXPECT_EQ(maxX, limits[1]);
  EXPECT_EQ(maxY, limits[2]);
  EXPECT_EQ(defaultPalette.size, palette.size);
  EXPECT_EQ(std::memcmp(defaultPalette.colors, palette.colors, sizeof palette.colors), 0);
}

TEST_F(ShellTest, TitleScreenColoursAndGamePalette) {
  RunUntilIdle();
  // Title letters and credit characters, read left to right in their bands.
  auto coloursAcross = [](int top, int bottom) {
    std::vector<int> order;
    for (int x = 0; x < ScreenWidth; ++x) {
      for (int y = top; y <= bottom; ++y) {
        int c = Video().pixels[y][x];
        if (c != 0 && (order.empty() || order.back() != c)) order.push_back(c);
      }
    }
    return order;
  };
  EXPECT_EQ(coloursAcross(10, 80), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // "Program by Corwin Teale": spaces take colours 8, 3 and 2 unseen.
  EXPECT_EQ(coloursAcross(90, 110),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2, 4, 5, 6, 7, 8, 1, 3, 4, 5, 6, 7}));
  PaletteType palette;
  GetPalette(palette);
  const int8_t game[16] = {0, 2, 14, 1, 4, 7, 3, 5, 6, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(std::memcmp(palette.colors, game, 16), 0);
}

TEST_F(ShellTest, IgnoredKeyClicksAndLeavesTheScreen) {
  RunUntilIdle();
  std::vector<uint8_t> title = Screen();
  for (uint8_t key : {'x', '\x1b', '\r', ' ', '0', '6'}) {
    SCOPED_TRACE(key);
    NewRun();
    host.Key(key, 0, Second);
    RunUntilIdle();
    EXPECT_EQ(Clicks(), (std::vector<int64_t>{4}));
    EXPECT_EQ(Screen(), title);
  }
}

TEST_F(ShellTest, KeyWaitingBeforeTheTitleIsDrawnIsTakenAtOnce) {
  PushKeystroke({'x', 0});
  RunUntilIdle();
  ASSERT_EQ(Notes(host.speaker).size(), 1u);
  EXPECT_EQ(Notes(host.speaker)[0].start, 0);
}

TEST_F(ShellTest, ExtendedKeyIsTwoMenuKeysAndItsScanCodeActsAsADigit) {
  host.ExtendedKey('2', Second);  // a key whose scan code is the character "2"
  host.Key('7', 0, 2 * Second);
  RunUntilIdle();
  EXPECT_EQ(Clicks(), (std::vector<int64_t>{4, 4, 4}));
  EXPECT_EQ(difficulty, 7);
  EXPECT_TRUE(difficultyChosen);
}

TEST_F(ShellTest, DifficultyRefusesKeysWithTwoClicksEach) {
  host.Key('2', 0, Second);
  host.Key('0', 0, 2 * Second);
  host.Key('x', 0, 3 * Second);
  host.Key('9', 0, 4 * Second);
  RunUntilIdle();
  std::vector<HeardNote> clicks = Notes(host.speaker);
  std::vector<int64_t> starts;
  for (const HeardNote& click : clicks) starts.push_back(click.start);
  // The menu's click; "0" on press and after refusal; "x" after refusal only,
  // its press having found the click already played; "9" without a click.
  EXPECT_EQ(starts, (std::vector<int64_t>{Second, 2 * Second, 2 * Second + 4000, 3 * Second + 0}));
  EXPECT_EQ(difficulty, 9);
}

TEST_F(ShellTest, DifficultyAcceptsAnExtendedKeysScanCode) {
  host.Key('2');
  host.ExtendedKey('5');
  RunUntilIdle();
  EXPECT_EQ(difficulty, 5);
  EXPECT_TRUE(difficultyChosen);
}

TEST_F(ShellTest, InstructionsDrawTheirLinesAndFrame) {
  host.Key('1');
  RunUntilIdle();
  std::vector<uint8_t> instructions = Screen();
  // Every body line where the layout puts it: drawn alone in the same style
  // at 80 + k x 11, it gives the white pixels that the screen shows there.

  SetUserCharSize(3, 2, 3, 2);
  SetTextStyle(SmallFont, HorizDir, UserCharSize);
  EXPECT_EQ(TextHeight("M"), 11);
  for (auto [k, text] : InstructionLines) {
    SCOPED_TRACE(text);
    ClearDevice();
    SetColor(15);
    SetTextJustify(LeftText, TopText);
    OutTextXY(10, 80 + 11 * k, text);
    // Within the line's band (its cap top, to below its descenders, short of
    // the next line two heights down) the white pixels are exactly these.
    int lit = 0;
    for (int y = 80 + 11 * k - 2; y < 80 + 11 * k + 20; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        bool alone = Video().pixels[y][x] == 15;
        lit += alone;
        ASSERT_EQ(alone, instructions[y * ScreenWidth + x] == 15) << x << "," << y;
      }
    }
    EXPECT_GT(lit, 100);
  }
  // The frame: 3 pixels thick in colour 9, from (15, 55) to (625, 96).
  auto at = [&](int x, int y) { return instructions[y * ScreenWidth + x]; };
  EXPECT_EQ(at(320, 55), 9);
  EXPECT_EQ(at(320, 96), 9);
  EXPECT_EQ(at(15, 75), 9);
  EXPECT_EQ(at(625, 75), 9);
}

TEST_F(ShellTest, KeyEndingInstructionsIsConsumedButAnExtendedKeysScanCodeReachesTheMenu) {
  host.Key('1', 0, Second);
  host.ExtendedKey('1', 2 * Second);  // ends the screen; its "1" opens it again
  RunUntilIdle();
  EXPECT_EQ(Clicks(), (std::vector<int64_t>{4, 5, 4}));
  EXPECT_EQ(Video().pixels[55][320], 9) << "the instructions are showing again";

  NewRun();
  host.Key('1', 0, Second);
  host.Key('3', 0, 2 * Second);  // ends the screen only
  RunUntilIdle();
  EXPECT_EQ(Clicks(), (std::vector<int64_t>{4, 5}));
}

TEST_F(ShellTest, FiveClosesGraphicsAndEndsWithCodeZero) {
  host.Key('5');
  EXPECT_EQ(ExitCodeOf(RunProgram), 0);
  EXPECT_FALSE(Video().graphicsMode);
}

// The autopilot, noting at each look at the keyboard when it was and whether
// the game was in progress for the hosts.
class WatchingPilot : public Autopilot {
 public:
  std::vector<std::pair<int64_t, bool>> looks;
  void PollKeyboard(bool busy) override {
    Autopilot::PollKeyboard(busy);
    looks.push_back({now, GameInProgress()});
  }
};

TEST(GameInProgressTest, FromTheFirstServeUntilTheEntryIsSavedOrTheGameReturns) {
  for (bool qualifies : {true, false}) {
    SCOPED_TRACE(qualifies ? "qualifies" : "does not qualify");
    ScratchDirectory directory;
    for (int rank = 1; rank <= 10; ++rank) highScores[rank] = {qualifies ? 0.0 : 9e5, 1, "R"};
    SaveHighScores();
    WatchingPilot host;
    ResetPlatform(host);
    SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
    difficultyChosen = false;
    host.Key('4');
    host.quitAfterTicks = 300;
    constexpr int64_t TypedAt = 200 * Second;  // long after the game's end
    host.Keys("AB\r", TypedAt);
    try {
      RunProgram();
      FAIL() << "the program returned";
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(ReadWholeFile(HighScoreFileName).substr(0, 8), qualifies ? "AB      " : "R       ");
    // Out of a game at the menu; in it for every tick, and for the name
    // entry; out again on the high scores after the save, or at the menu.
    std::vector<bool> runs;
    int64_t lastIn = 0;
    size_t ticks = 0;
    for (auto [at, in] : host.looks) {
      if (runs.empty() || runs.back() != in) runs.push_back(in);
      if (in) lastIn = at, ++ticks;
    }
    EXPECT_EQ(runs, (std::vector<bool>{false, true, false}));
    EXPECT_GT(ticks, 250u);
    EXPECT_EQ(lastIn >= TypedAt, qualifies);
    EXPECT_FALSE(GameInProgress());
  }
}

class StartUpTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (fs::exists(fs::path(QUENTARO_INSTALLED_DATA_DIR) / "VGA.DRV")) {
      GTEST_SKIP() << "the game is installed here, so its driver is always found";
    }
    SetProgramDataDirectory("/nonexistent");
    ASSERT_FALSE(fs::exists("VGA.DRV"));
  }
  const std::vector<std::string> prompt = {"CANNOT FIND BGI DRIVER.  PLEASE ENTER THE FULL PATH TO",
                                           "THE DRIVER USING THE STANDARD DOS FORMAT.", ""};
};

TEST_F(StartUpTest, PromptsUntilATypedDirectoryHoldsTheDriver) {
  host.Line("/no/such/directory");
  // The prompt reads 40 characters: the build's data folder as seen from the
  // test's own folder fits however deep the build is.
  host.Line(fs::relative(QUENTARO_BUILD_DATA_DIR).string() + "/");
  RunUntilIdle();
  std::vector<std::string> twice = prompt;
  twice.insert(twice.end(), prompt.begin(), prompt.end());
  EXPECT_EQ(host.textLines, twice);
  EXPECT_EQ(host.textModes, (std::vector<int>{1, 1}));
  EXPECT_TRUE(Video().graphicsMode);
}

// The prompt takes the first 40 characters of the line typed; the text screen
// types letters beyond ASCII in the PC's characters ("\u00e9" is 0x82), and
// the folder of that name is found.
TEST_F(StartUpTest, TheFirstFortyCharactersTypedNameTheFolderOfTheDriver) {
  std::string accented = "d";
  for (int i = 1; i < 40; ++i) accented += "\u00e9";
  const struct {
    const char* what;
    std::string typed, folder;  // forty characters each
  } cases[] = {
      {"letters", std::string(40, 'd'), std::string(40, 'd')},
      {"letters beyond ASCII", "d" + std::string(39, '\x82'), accented},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch;
    NewRun();
    SetProgramDataDirectory("/nonexistent");
    fs::create_directory(Utf8Path(c.folder));
    fs::copy_file(fs::path(QUENTARO_BUILD_DATA_DIR) / "VGA.DRV", Utf8Path(c.folder) / "VGA.DRV");
    host.Line(c.typed + "/and/the/rest");
    RunUntilIdle();
    EXPECT_EQ(host.textLines, prompt);
    EXPECT_TRUE(Video().graphicsMode);
  }
}

TEST_F(StartUpTest, EndOfInputAtThePromptIsARunTimeError) {
  host.EndInput();
  ExpectRunTimeError(host, 100, RunProgram);
}

}  // namespace
