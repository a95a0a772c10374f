// Every high score comes with its game: each entry a game puts into the
// table gets the recorded run, the run plays back to the save, and the file
// goes when its entry falls off the table.
#include "high_score_replays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/datadir.h"
#include "platform/replay/recorder.h"
#include "recorded_games.h"
#include "scratch_directory.h"
#include "shell/program.h"

namespace {

// A whole run: a game the autopilot ends after `boards` boards, "ME" as the
// name, the table, "5"; with the games kept beside the table.
void PlayKeepingReplays(int boards) {
  Director director;
  director.steps = {{Typed("4"), [boards](Autopilot& pilot) { pilot.quitAfterBoards = boards; }},
                    {Typed("ME\r"), {}},
                    {Typed(" "), {}},
                    {Typed("5"), {}}};
  ResetPlatform(director);
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  Recorder recorder("");
  KeepReplays(recorder);
  recorder.Start();
  try {
    RunProgram();
  } catch (const ProgramExit&) {
  }
  recorder.Stop();
}

std::string ReplayOf(int rank) {
  std::string error;
  return ReplayOfRank(rank, error);
}

}  // namespace

TEST(HighScoreReplaysTest, EachEntryKeepsItsGameUntilItFallsOff) {
  ScratchDirectory directory;
  {
    std::ofstream table("QNTRHIGH.TXT", std::ios::binary);
    for (int rank = 1; rank <= 9; ++rank) table << "BEST    9 999999\r\n";
    table << "LAST    1      0\r\n";
  }
  PlayKeepingReplays(1);
  const std::string first = ReplayOf(10);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(ReplayOf(9).empty());  // an entry no game of ours made

  // The run plays back to the moment its entry was saved.
  Recording recording;
  std::string error;
  ASSERT_TRUE(LoadRecording(first, recording, error)) << error;
  EXPECT_FALSE(recording.end.byProgram);
  // Watched from the game's start: the menu's "4" comes before it.
  const auto four = std::find_if(recording.keystrokes.begin(), recording.keystrokes.end(),
                                 [](const RecordedKeystroke& key) { return key.ascii == '4'; });
  ASSERT_NE(four, recording.keystrokes.end());
  EXPECT_GT(recording.watchFrom, four->read);
  EXPECT_LT(recording.watchFrom, four->read + 5);
  {
    ScratchDirectory elsewhere;
    const PlaybackResult result = VerifyRecording(recording, QUENTARO_BUILD_DATA_DIR);
    EXPECT_EQ(result.kind, PlaybackResult::Kind::Same) << result.message;
  }

  // A better game takes the tenth place: the first one's file goes with its entry.
  PlayKeepingReplays(2);
  const std::string second = ReplayOf(10);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("replays"), {}), 2);  // and the index
}
