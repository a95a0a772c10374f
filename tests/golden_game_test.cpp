// The whole program, from start-up to its exit, played the same way every
// time: the autopilot on the boards, random keys on every other screen. Its
// waits, its sounds and every picture it shows must stay exactly what they
// were; a change that alters any of them, on purpose or not, fails here and
// says which.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "autopilot.h"
#include "platform/datadir.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "scratch_directory.h"
#include "shell/program.h"

namespace {

// 64-bit FNV-1a, fed field by field.
struct Digest {
  uint64_t value = 14695981039346656037ull;
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
  void Add(int64_t number) { Add(&number, sizeof number); }
};

// The autopilot on the boards; every other screen, when it waits for a key,
// gets the next of `answers`. Takes a digest of the waits and of the picture
// at each wait: every Delay and every tone's length passes through WaitUntil.
class GoldenHost : public Autopilot {
 public:
  struct Reply {
    uint8_t ascii, scan;
    bool newGame = false;  // the autopilot takes the wheel for a new game
    bool miss = false;     // and loses the ball
  };
  std::deque<Reply> answers;

  Digest waits, screens;
  int64_t waitCount = 0;

  void Answer() {
    if (KeystrokesWaiting() > 0 || answers.empty()) return;
    const Reply answer = answers.front();
    answers.pop_front();
    if (answer.newGame) {
      NewGame();
      miss = answer.miss;
    }
    PushKeystroke({answer.ascii, answer.scan});
  }

  void PollKeyboard(bool busy) override {
    if (busy) Answer();
    Autopilot::PollKeyboard(busy);
  }
  void WaitForKeystroke() override {
    Answer();
    Autopilot::WaitForKeystroke();
  }

  void WaitUntil(int64_t deadline) override {
    ++waitCount;
    waits.Add(now);
    waits.Add(deadline);
    // The rows that changed since the last wait, which makes the same digest
    // of the pictures as the whole screen each time, only faster.
    const VideoMemory& video = Video();
    screens.Add(video.graphicsMode);
    screens.Add(video.palette, sizeof video.palette);
    for (int y = 0; y < ScreenHeight; ++y) {
      if (std::memcmp(shown_[y], video.pixels[y], ScreenWidth) == 0) continue;
      screens.Add(y);
      screens.Add(video.pixels[y], ScreenWidth);
      std::memcpy(shown_[y], video.pixels[y], ScreenWidth);
    }
    Autopilot::WaitUntil(deadline);
  }

 private:
  uint8_t shown_[ScreenHeight][ScreenWidth] = {};
};

std::string Hex(uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

TEST(GoldenGame, TheWholeProgramPlaysAsItAlwaysHas) {
  ScratchDirectory directory;
  GoldenHost host;
  host.shieldEvery = 5;
  host.quitAfterBoards = 2;
  // clang-format off
  host.answers = {
      {'1', 2}, {' ', 57},            // the instructions
      {'3', 4}, {' ', 57},            // the high scores
      {'2', 3}, {'x', 45}, {'3', 4},  // difficulty 3, a wrong key first
      {'4', 5, true},                 // a game of two boards, then Esc
      {'Q', 16}, {'A', 30}, {'X', 45}, {0, 75}, {'Z', 44}, {'\r', 28},  // "QAZ"
      {' ', 57},                      // past the high scores
      {'4', 5, true, true},           // a game whose balls are all lost
      {' ', 57}, {'5', 6}};           // past the high scores, and the exit
  // clang-format on
  ResetPlatform(host);
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  try {
    RunProgram();
    ADD_FAILURE() << "RunProgram returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  } catch (const ScriptEnded&) {
    SaveScreenPng((directory.outside() / "golden_game_stuck.png").string());
    FAIL() << "the program waited for a key after the last answer; " << host.answers.size()
           << " answers left, " << host.boards << " boards played (golden_game_stuck.png)";
  }
  Digest speaker;
  for (const TestHost::SpeakerEvent& event : host.speaker) {
    speaker.Add(event.at);
    speaker.Add(event.hz);
  }
  Digest highScores;
  const std::string file = ReadWholeFile(directory.path() / "QNTRHIGH.TXT");
  highScores.Add(file.data(), file.size());

  // Two games: one of three boards from level 3, with Shields, an extra
  // deflector, a qualifying score and its name typed with a correction; and
  // one whose balls are all lost.
  EXPECT_TRUE(host.answers.empty());
  EXPECT_EQ(host.boards, 4);
  EXPECT_NE(file.find("QAZ     "), std::string::npos) << file;
  EXPECT_EQ(host.waitCount, 26868);
  EXPECT_EQ(host.now, 648535000);
  EXPECT_EQ(Hex(host.waits.value), "750ba228f1c668e9") << "the waits changed";
  EXPECT_EQ(Hex(speaker.value), "61f7b36736bdc694") << "the sounds changed";
  EXPECT_EQ(Hex(host.screens.value), "5005c0cb1791c0ca") << "the pictures changed";
  EXPECT_EQ(Hex(highScores.value), "90ab4a7408919957") << "the saved high scores changed";
}

}  // namespace
