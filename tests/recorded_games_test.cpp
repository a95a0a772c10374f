// Recorded games: the committed recordings replay exactly, a recording
// replays the run it was made from whatever the files outside say, and a run
// that goes another way is caught and located.
#include "recorded_games.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/crt.h"
#include "platform/datadir.h"
#include "platform/graph.h"
#include "platform/hosts/replay/headless_host.h"
#include "platform/hosts/replay/playback_host.h"
#include "platform/milestone.h"
#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"
#include "platform/run_tap.h"
#include "platform/run_to_end.h"
#include "platform/system.h"
#include "scratch_directory.h"
#include "shell/program.h"

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const RecordedScenario& Scenario(const std::string& name) {
  for (const RecordedScenario& s : RecordedScenarios()) {
    if (s.name == name) return s;
  }
  throw std::runtime_error("no scenario " + name);
}

Recording Record(const RecordedScenario& scenario) {
  ScratchDirectory directory;
  return RecordScenario(scenario, QUENTARO_BUILD_DATA_DIR);
}

PlaybackResult Verify(const Recording& recording) {
  ScratchDirectory directory;
  return VerifyRecording(recording, QUENTARO_BUILD_DATA_DIR);
}

// A picture shown for a moment: a pixel drawn before wait `from` and taken
// off before wait `to`, a milestone marked just before it goes when asked.
// The screen the run ends on is the same whatever the pixel's colour.
struct Glimpse {
  int from, to;
  bool milestone;
};
Glimpse glimpse;
uint8_t glimpseColour;

void GlimpseProgram() {
  for (int wait = 1; wait <= 320; ++wait) {
    if (wait == glimpse.from) PutPixel(10, 10, glimpseColour);
    if (wait == glimpse.to) {
      if (glimpse.milestone) MarkMilestone();
      PutPixel(10, 10, 0);
    }
    Delay(1);
  }
  Halt(0);
}

Recording RecordGlimpse() {
  TestHost host;
  ResetPlatform(host);
  Recorder recorder(QUENTARO_PROGRAM_VERSION, host);
  Recording recording;
  recorder.onProgramEnd = [&](const Recording& whole) { recording = whole; };
  RunRecorded(host, recorder, GlimpseProgram);
  return recording;
}

}  // namespace

// When one of these fails, the game plays differently from when the
// recording was made. If that is meant, make them anew (make_recordings).
// Those of format1/ were made in the first format, which is still read.
TEST(RecordedGameTest, CommittedRecordingsPlayOutTheSame) {
  const struct {
    const char* folder;
    uint8_t format;
  } folders[] = {{"", RecordingFormat}, {"format1/", 1}};
  for (const auto& [folder, format] : folders) {
    for (const RecordedScenario& scenario : RecordedScenarios()) {
      const std::string name = std::string(folder) + scenario.name + ".qrec";
      SCOPED_TRACE(name + ": " + scenario.description);
      Recording recording;
      std::string error;
      ASSERT_TRUE(
          LoadRecording(std::string(QUENTARO_RECORDINGS_DIR) + "/" + name, recording, error))
          << error;
      EXPECT_EQ(recording.format, format);
      const PlaybackResult result = Verify(recording);
      EXPECT_EQ(result.kind, PlaybackResult::Kind::Same)
          << "tests/recordings/" << name << " " << result.message;
      EXPECT_EQ(result.delays, recording.end.delays);
    }
  }
}

TEST(RecordedGameTest, APictureShownForAHundredWaitsOrAtAMilestoneIsChecked) {
  const struct {
    const char* what;
    Glimpse glimpse;
    uint64_t checkedAt;  // the wait of the checkpoint that sees it
  } cases[] = {
      {"a hundred waits, over a regular checkpoint", {101, 201, false}, 200},
      {"under a hundred waits, to a ball lost", {201, 250, true}, 249},
      {"two waits, to a board's end", {290, 292, true}, 291},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    glimpse = c.glimpse;
    glimpseColour = 15;
    const Recording recording = RecordGlimpse();
    ASSERT_TRUE(recording.end.byProgram);
    EXPECT_EQ(PlayHeadless(recording, GlimpseProgram).kind, PlaybackResult::Kind::Same);
    glimpseColour = 14;
    const PlaybackResult result = PlayHeadless(recording, GlimpseProgram);
    EXPECT_EQ(result.kind, PlaybackResult::Kind::Diverged);
    EXPECT_NE(result.message.find("wait " + std::to_string(c.checkedAt) + " "), std::string::npos)
        << result.message;
    EXPECT_NE(result.message.find("the screen differs"), std::string::npos) << result.message;
  }
}

// A playback ends the program as the program ends itself, through the host's
// Exit: 0 when the run was the same, 1 when it diverged; the player says how
// first, with its tap and file calls already gone, so what it shows then is
// nothing of the run's.
TEST(RecordedGameTest, APlaybackEndsTheProgramThroughItsHost) {
  glimpse = {101, 201, false};
  glimpseColour = 15;
  const Recording recording = RecordGlimpse();
  const struct {
    uint8_t colour;
    PlaybackResult::Kind kind;
    int exitCode;
  } cases[] = {{15, PlaybackResult::Kind::Same, 0}, {14, PlaybackResult::Kind::Diverged, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exitCode);
    glimpseColour = c.colour;
    TestHost host;
    ResetPlatform(host);
    Player player(recording, false, host);
    std::optional<PlaybackResult::Kind> told;
    bool tapped = true;
    player.onEnd = [&](const PlaybackResult& result) {
      told = result.kind;
      tapped = TheRunTap() != nullptr || fileCalls.openat != SystemFileCalls.openat;
    };
    player.Start();
    EXPECT_EQ(RunToEnd(host, GlimpseProgram), c.exitCode);
    EXPECT_EQ(told, c.kind);
    EXPECT_FALSE(tapped);
    EXPECT_EQ(player.Outcome(c.exitCode).kind, c.kind);
  }
}

TEST(RecordedGameTest, ScenariosPlayWhatTheySay) {
  {
    ScratchDirectory directory;
    const Recording r = RecordScenario(Scenario("name_entry"), QUENTARO_BUILD_DATA_DIR);
    EXPECT_TRUE(r.end.byProgram);
    EXPECT_NE(Slurp("QNTRHIGH.TXT").find("QAX     "), std::string::npos);
    // No table yet (the game's own), then the one the game saved.
    ASSERT_EQ(r.files.size(), 2u);
    EXPECT_EQ(r.files[0].error, PortableError(ENOENT));
    EXPECT_EQ(r.files[1].contents, Slurp("QNTRHIGH.TXT"));
  }
  {
    ScratchDirectory directory;
    RecordScenario(Scenario("level_nine"), QUENTARO_BUILD_DATA_DIR);
    EXPECT_NE(Slurp("QNTRHIGH.TXT").find("NINE    9"), std::string::npos);
  }
}

TEST(RecordedGameTest, PlaybackReadsTheRecordedTableAndWritesNothing) {
  ScratchDirectory directory;
  { std::ofstream("QNTRHIGH.TXT", std::ios::binary) << "SOMEONE 9 999999\r\n"; }
  const std::string table = Slurp("QNTRHIGH.TXT");
  // The table changes on the disk between two looks at the high scores: the
  // playback shows what each look showed.
  Director director;
  director.steps = {{Typed("3"), {}},
                    {Typed(" "), {}},
                    {Typed("3"),
                     [](Autopilot&) {
                       std::ofstream("QNTRHIGH.TXT", std::ios::binary) << "ANOTHER 1   1000\r\n";
                     }},
                    {Typed(" "), {}},
                    {Typed("4"), [](Autopilot& pilot) { pilot.quitAfterBoards = 1; }},
                    {Typed("ME\r"), {}},
                    {Typed(" "), {}},
                    {Typed("5"), {}}};
  RecordedScenario scenario{"table", "", [&](Director& d) { d.steps = director.steps; }};
  const Recording recording = RecordScenario(scenario, QUENTARO_BUILD_DATA_DIR);
  ASSERT_GE(recording.files.size(), 2u);
  EXPECT_EQ(recording.files[0].contents.substr(0, 18), "SOMEONE 9 999999\r\n");
  EXPECT_EQ(recording.files[1].contents.substr(0, 18), "ANOTHER 1   1000\r\n");

  const std::string onDisk = "PLAYER  5  50000\r\n";
  { std::ofstream("QNTRHIGH.TXT", std::ios::binary) << onDisk; }
  const PlaybackResult result = VerifyRecording(recording, QUENTARO_BUILD_DATA_DIR);
  EXPECT_EQ(result.kind, PlaybackResult::Kind::Same) << result.message;
  EXPECT_EQ(Slurp("QNTRHIGH.TXT"), onDisk);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST(RecordedGameTest, AnotherGamesSaveDuringTheRunIsReplayedAsTheRunSawIt) {
  ScratchDirectory directory;
  // While this game is played, another one saves a table this score still
  // enters: the save finds the file changed, reads it again and merges.
  RecordedScenario scenario{
      "merge", "", [](Director& d) {
        d.steps = {{Typed("4"), [](Autopilot& pilot) { pilot.quitAfterBoards = 1; }},
                   {Typed("ME\r"),
                    [](Autopilot&) {
                      std::ofstream("QNTRHIGH.TXT", std::ios::binary) << "OTHER   2   1500\r\n";
                    }},
                   {Typed(" "), {}},
                   {Typed("5"), {}}};
      }};
  const Recording recording = RecordScenario(scenario, QUENTARO_BUILD_DATA_DIR);
  EXPECT_EQ(recording.changedStats.size(), 1u);
  const std::string saved = Slurp("QNTRHIGH.TXT");
  EXPECT_NE(saved.find("OTHER"), std::string::npos);
  EXPECT_NE(saved.find("ME      "), std::string::npos);
  std::filesystem::remove("QNTRHIGH.TXT");
  const PlaybackResult result = VerifyRecording(recording, QUENTARO_BUILD_DATA_DIR);
  EXPECT_EQ(result.kind, PlaybackResult::Kind::Same) << result.message;
  EXPECT_FALSE(std::filesystem::exists("QNTRHIGH.TXT"));
}

TEST(RecordedGameTest, KeystrokesTheFullBufferDroppedAreReplayedAsDropped) {
  // Twenty keys at once on the instructions screen: five find the buffer full.
  RecordedScenario scenario{"storm", "", [](Director& d) {
                              d.keyEvery = 0;
                              d.steps = {{Typed("1" + std::string(19, 'z')), {}}, {Typed("5"), {}}};
                            }};
  const Recording recording = Record(scenario);
  int dropped = 0;
  for (const RecordedKeystroke& key : recording.keystrokes) dropped += key.dropped;
  EXPECT_EQ(dropped, 5);
  EXPECT_EQ(Verify(recording).kind, PlaybackResult::Kind::Same) << Verify(recording).message;
}

TEST(RecordedGameTest, ARunEndedFromOutsideEndsAtTheSameStep) {
  // No "5": the script runs out while the menu waits, as a closed window would.
  RecordedScenario scenario{"closed", "", [](Director& d) {
                              d.steps = {{Typed("4"), [](Autopilot& pilot) {
                                            pilot.quitAfterTicks = pilot.ticks + 300;
                                          }}};
                            }};
  const Recording recording = Record(scenario);
  EXPECT_FALSE(recording.end.byProgram);
  const PlaybackResult result = Verify(recording);
  EXPECT_EQ(result.kind, PlaybackResult::Kind::Same) << result.message;
  EXPECT_EQ(result.delays, recording.end.delays);
}

TEST(RecordedGameTest, ARunThatGoesAnotherWayIsCaughtAndLocated) {
  const Recording original = Record(Scenario("name_entry"));
  struct Case {
    const char* what;
    std::function<void(Recording&)> change;
    const char* expected;  // in the message
  };
  const Case cases[] = {
      {"a different letter in the name",
       [](Recording& r) {
         ChangeKeystrokes(r, [](std::vector<RecordedKeystroke>& keys) {
           for (RecordedKeystroke& key : keys) {
             if (key.ascii == 'X') key.ascii = 'Y';
           }
         });
       },
       "the screen differs"},
      {"the game's Esc a tick later",
       [](Recording& r) {
         ChangeKeystrokes(r, [](std::vector<RecordedKeystroke>& keys) {
           for (RecordedKeystroke& key : keys) {
             if (key.ascii == 27) ++key.read;
           }
         });
       },
       "the recorded run came to this checkpoint at keyboard read "},
      {"a picture that was not the same halfway",
       [](Recording& r) {
         for (Checkpoint& point : r.checkpoints) {
           if (point.delays == 6000) point.screen ^= 1;
         }
       },
       "matched: keyboard read "},
      {"the end's screen", [](Recording& r) { r.end.screen ^= 1; }, "the screen differs"},
      {"the last key too late",
       [](Recording& r) {
         ChangeKeystrokes(
             r, [&r](std::vector<RecordedKeystroke>& keys) { keys.back().read = r.end.reads + 1; });
       },
       "goes on past its recorded end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recording changed = original;
    c.change(changed);
    const PlaybackResult result = Verify(changed);
    EXPECT_EQ(result.kind, PlaybackResult::Kind::Diverged);
    EXPECT_NE(result.message.find("diverged at keyboard read "), std::string::npos)
        << result.message;
    EXPECT_NE(result.message.find(c.expected), std::string::npos) << result.message;
  }
}

// A paced playback through `playback`, in front of a window of virtual
// time, from a fresh platform; `ahead`: it runs ahead first.
PlaybackResult PlayInWindow(Player& player, PlaybackHost& playback, bool ahead = false) {
  TestHost resetting;
  ResetPlatform(resetting);
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  playback.RunAhead(ahead);
  playback.Play(player);
  player.Start();
  return player.Outcome(RunToEnd(playback, RunProgram));
}

TEST(RecordedGameTest, AWindowRunsAheadToWhereARecordingIsWatchedFrom) {
  ScratchDirectory directory;
  Recording recording = Record(Scenario("menus"));
  uint64_t gameKeyMs = 0;
  for (const RecordedKeystroke& key : recording.keystrokes) {
    if (key.ascii == '4') {
      recording.watchFrom = key.read + 1;
      gameKeyMs = key.ms;
    }
  }
  ASSERT_GT(recording.watchFrom, 0u);
  TestHost window;
  PlaybackHost playback(window);
  Player player(recording, true, playback);
  int64_t windowTimeAtSwitch = -1;
  player.onWatchFrom = [&]() {
    windowTimeAtSwitch = window.Now();
    playback.RunAhead(false);
  };
  const PlaybackResult result = PlayInWindow(player, playback, true);
  EXPECT_EQ(result.kind, PlaybackResult::Kind::Same) << result.message;
  // The screens before the game took no time of the window's; from the game
  // on, the run keeps its own pace.
  EXPECT_EQ(windowTimeAtSwitch, 0);
  EXPECT_GE(window.Now(), static_cast<int64_t>(recording.end.ms - gameKeyMs) * 1000);
  EXPECT_LT(window.Now(), static_cast<int64_t>(recording.end.ms) * 1000);
}

// A desktop window's keyboard: a look at an empty keyboard gives up after
// 100 ms, so a key comes after several looks that found nothing.
class DesktopKeyboard : public Director {
 public:
  void PollKeyboard(bool busy) override {
    if (busy && ++emptyLooks_ % 8 != 0) {
      now += 100000;
      return;
    }
    Director::PollKeyboard(busy);
  }

 private:
  int emptyLooks_ = 0;
};

// The page: a look at an empty keyboard, like a wait for a key, lasts until
// the visitor's next key, which never comes while a recording plays.
struct WaitsForTheVisitor {};
class PageKeyboard : public TestHost {
 public:
  void PollKeyboard(bool busy) override {
    if (busy) throw WaitsForTheVisitor{};
  }
  void WaitForKeystroke() override { throw WaitsForTheVisitor{}; }
};

TEST(RecordedGameTest, AWindowPlaysARunWhoseKeysCameAfterLooksThatFoundNothing) {
  ScratchDirectory directory;
  DesktopKeyboard desktop;
  desktop.steps = {{Typed("3"), {}}, {Typed("x"), {}}, {Typed("5"), {}}};
  const Recording recording = RecordDirected(desktop, QUENTARO_BUILD_DATA_DIR);
  ASSERT_GT(recording.keystrokes.begin()->read, 8u);
  PageKeyboard page;
  PlaybackHost playback(page);
  Player player(recording, true, playback);
  const PlaybackResult result = PlayInWindow(player, playback);
  EXPECT_EQ(result.kind, PlaybackResult::Kind::Same) << result.message;
}

TEST(RecordedGameTest, AWindowSaysSoWhenTheGameWaitsForAKeyTheRecordingLacks) {
  ScratchDirectory directory;
  Recording recording = Record(Scenario("menus"));
  ChangeKeystrokes(recording, [](std::vector<RecordedKeystroke>& keys) {
    keys.pop_back();  // the "5"
  });
  PageKeyboard page;
  PlaybackHost playback(page);
  Player player(recording, true, playback);
  const PlaybackResult result = PlayInWindow(player, playback);
  EXPECT_EQ(result.kind, PlaybackResult::Kind::Diverged);
  EXPECT_FALSE(result.reason.empty());
  EXPECT_NE(result.message.find(result.reason), std::string::npos) << result.message;
}

TEST(RecordingFileTest, RoundTripAndDamage) {
  const Recording recording = Record(Scenario("name_entry"));
  const std::string bytes = EncodeRecording(recording);
  Recording decoded;
  std::string error;
  ASSERT_TRUE(DecodeRecording(bytes, decoded, error)) << error;
  EXPECT_EQ(EncodeRecording(decoded), bytes);
  EXPECT_EQ(decoded.keystrokes.Count(), recording.keystrokes.Count());
  EXPECT_EQ(decoded.end.screen, recording.end.screen);

  std::string flipped = bytes, newer = bytes;
  flipped[bytes.size() / 2] ^= 0x20;
  newer[8] = 3;
  const struct {
    std::string bytes;
    const char* error;
  } damaged[] = {
      {"", "not a recorded game"},
      {"QNTRHIGH.TXT is not this", "not a recorded game"},
      {bytes.substr(0, 9), "truncated"},
      {bytes.substr(0, bytes.size() - 1), "checksum"},
      {flipped, "checksum"},
      {newer, "format 3"},
  };
  for (const auto& d : damaged) {
    EXPECT_FALSE(DecodeRecording(d.bytes, decoded, error));
    EXPECT_NE(error.find(d.error), std::string::npos) << error;
  }
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(DecodeRecording(bytes.substr(0, n), decoded, error)) << n;
  }
  // A format 1 recording keeps its format and its rules through a round trip.
  const std::string first = Slurp(std::string(QUENTARO_RECORDINGS_DIR) + "/format1/menus.qrec");
  ASSERT_TRUE(DecodeRecording(first, decoded, error)) << error;
  EXPECT_EQ(decoded.checks.every, 1000u);
  EXPECT_EQ(EncodeRecording(decoded), first);
}
