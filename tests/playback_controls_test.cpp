// The controls of a recorded game being watched: at every speed, paused,
// skipping its waits for keys, sent forward and back, a run ends exactly as
// it ends at its own pace (its screen, its speaker log and the table it
// saved); tones keep their pitch; at 1x the window sees and hears what it
// did without the controls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/datadir.h"
#include "platform/hosts/replay/headless_host.h"
#include "platform/hosts/replay/playback_host.h"
#include "platform/hosts/test/test_host.h"
#include "platform/keyboard.h"
#include "platform/replay/recording.h"
#include "platform/run_to_end.h"
#include "platform/video.h"
#include "recorded_games.h"
#include "scratch_directory.h"
#include "shell/program.h"

namespace {

// A window of virtual time whose keys come during its waits, as a
// desktop's events do, and whose speaker is recorded.
class Window : public TestHost {
 public:
  void WaitUntil(int64_t deadline) override {
    TestHost::WaitUntil(deadline);
    TestHost::PollKeyboard(false);
  }
  void PollKeyboard(bool) override { TestHost::PollKeyboard(false); }
};

constexpr uint8_t Right = 77, PageUp = 73, PageDown = 81, Home = 71;

struct Control {
  int64_t at;  // microseconds of the window's time
  uint8_t ascii, scan;
};

struct Watched {
  PlaybackResult result;
  std::vector<uint8_t> screen;
  std::vector<TestHost::SpeakerEvent> speaker;
  int64_t took;                    // the window's time
  std::vector<std::string> lines;  // the progress lines shown
};

const Recording& NameEntry() {
  static Recording recording;
  if (recording.end.delays == 0) {
    std::string error;
    EXPECT_TRUE(
        LoadRecording(std::string(QUENTARO_RECORDINGS_DIR) + "/name_entry.qrec", recording, error))
        << error;
  }
  return recording;
}

std::vector<uint8_t> Screen() {
  const VideoMemory& video = Video();
  return {&video.pixels[0][0], &video.pixels[0][0] + sizeof video.pixels};
}

Watched Watch(const std::vector<Control>& controls, bool skipKeyWaits = false,
              const Recording& recording = NameEntry()) {
  ScratchDirectory directory;
  Window window;
  ResetPlatform(window);
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  for (const Control& control : controls) window.Key(control.ascii, control.scan, control.at);
  PlaybackHost playback(window);
  Watched watched;
  playback.showProgress = [&watched](const std::string& line, double, int64_t) {
    watched.lines.push_back(line);
  };
  playback.score = []() { return 1230L; };
  watched.result = PlayWatched(playback, recording, RunProgram, [skipKeyWaits](Player& player) {
    player.skipKeyWaits = skipKeyWaits;
  });
  watched.screen = Screen();
  watched.speaker = window.speaker;
  watched.took = window.now;
  return watched;
}

// The tones the window sounded, without their times.
std::vector<int> Pitches(const std::vector<TestHost::SpeakerEvent>& speaker) {
  std::vector<int> pitches;
  for (const TestHost::SpeakerEvent& event : speaker) pitches.push_back(event.hz);
  return pitches;
}

}  // namespace

TEST(PlaybackControlsTest, EverySpeedAndEverySeekEndsAsTheRunEndsAtItsOwnPace) {
  const Watched ownPace = Watch({});
  ASSERT_EQ(ownPace.result.kind, PlaybackResult::Kind::Same) << ownPace.result.message;
  const int64_t second = 1000000;
  struct Case {
    const char* what;
    std::vector<Control> controls;
  };
  const Case cases[] = {
      {"2x", {{0, 0, Right}}},
      {"4x", {{0, 0, Right}, {0, 0, Right}}},
      {"8x", {{0, '+', 0}, {0, '+', 0}, {0, '+', 0}}},
      {"as fast as it goes", {{0, 0, Right}, {0, 0, Right}, {0, 0, Right}, {0, 0, Right}}},
      {"8x, then back to 1x",
       {{0, '+', 0},
        {0, '+', 0},
        {0, '+', 0},
        {2 * second, '-', 0},
        {2 * second, '-', 0},
        {2 * second, '-', 0}}},
      {"paused for two seconds", {{3 * second, ' ', 0}, {5 * second, ' ', 0}}},
      {"forward to the middle", {{second, '5', 0}}},
      {"forward, then back", {{second, '7', 0}, {3 * second, '2', 0}}},
      {"back to the start", {{4 * second, 0, Home}}},
      {"the next board or screen, three times",
       {{second, 0, PageDown}, {2 * second, 0, PageDown}, {3 * second, 0, PageDown}}},
      {"forward, then the one before",
       {{second, '6', 0}, {3 * second, 0, PageUp}, {4 * second, 0, PageUp}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Watched watched = Watch(c.controls);
    EXPECT_EQ(watched.result.kind, PlaybackResult::Kind::Same) << watched.result.message;
    EXPECT_EQ(watched.result.delays, ownPace.result.delays);
    EXPECT_TRUE(watched.screen == ownPace.screen);
  }
}

TEST(PlaybackControlsTest, AtOneXTheWindowSeesAndHearsWhatItDidWithoutTheControls) {
  const Watched withControls = Watch({});
  // The same recording paced straight on the window.
  ScratchDirectory directory;
  Window window;
  ResetPlatform(window);
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  Player player(NameEntry(), true, window);
  player.Start();
  const PlaybackResult result = player.Outcome(RunToEnd(window, RunProgram));
  EXPECT_EQ(result.kind, PlaybackResult::Kind::Same) << result.message;
  EXPECT_TRUE(window.speaker == withControls.speaker);
  EXPECT_EQ(window.now, withControls.took);
}

TEST(PlaybackControlsTest, FasterTonesKeepTheirPitchAndAsFastAsItGoesIsSilent) {
  const Watched ownPace = Watch({});
  const Watched twice = Watch({{0, 0, Right}});
  EXPECT_EQ(Pitches(twice.speaker), Pitches(ownPace.speaker));
  EXPECT_NEAR(static_cast<double>(twice.took), ownPace.took / 2.0, 200000.0);
  const Watched fastest = Watch({{0, 0, Right}, {0, 0, Right}, {0, 0, Right}, {0, 0, Right}});
  for (const TestHost::SpeakerEvent& event : fastest.speaker) EXPECT_EQ(event.hz, 0);
  EXPECT_LT(fastest.took, 1000000);
}

TEST(PlaybackControlsTest, APauseAndSkippedKeyWaitsChangeOnlyHowLongTheWindowTakes) {
  const Watched ownPace = Watch({});
  const Watched paused = Watch({{3000000, ' ', 0}, {5000000, ' ', 0}});
  EXPECT_NEAR(static_cast<double>(paused.took), ownPace.took + 2000000.0, 100000.0);
  EXPECT_EQ(paused.lines.front().substr(0, 6), "PAUSED");
  // A run that sat on the title for five seconds before its first key.
  Recording idle = NameEntry();
  ChangeKeystrokes(idle, [](std::vector<RecordedKeystroke>& keys) {
    for (RecordedKeystroke& key : keys) key.ms += 5000;
  });
  idle.end.ms += 5000;
  const Watched idling = Watch({}, false, idle);
  const Watched skipping = Watch({}, true, idle);
  EXPECT_EQ(skipping.result.kind, PlaybackResult::Kind::Same) << skipping.result.message;
  EXPECT_TRUE(skipping.screen == ownPace.screen);
  EXPECT_LT(skipping.took, idling.took - 4000000);
}

TEST(PlaybackControlsTest, TheProgressLineSaysTheSpeedTimeLevelAndScore) {
  // Into the game, then a look at where it is.
  const Watched watched = Watch({{0, 0, PageDown}, {2000000, 0, Right}});
  ASSERT_GE(watched.lines.size(), 2u);
  EXPECT_EQ(watched.lines.back().substr(0, 2), "2x");
  EXPECT_NE(watched.lines.back().find("level 1  score 1230"), std::string::npos)
      << watched.lines.back();
}
