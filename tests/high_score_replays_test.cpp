// Every high score comes with its game: each entry a game puts into the
// table gets the recorded run, the run plays back to the save, and the file
// goes when its entry falls off the table.
#include "high_score_replays.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/datadir.h"
#include "platform/replay/recorder.h"
#include "recorded_games.h"
#include "scratch_directory.h"
#include "shell/program.h"

namespace {

// A whole run: a game the autopilot ends after `boards` boards, `name` as
// the name, the table, "5"; with the games kept beside the table.
void PlayKeepingReplays(int boards, const std::string& name = "ME") {
  Director director;
  director.steps = {{Typed("4"), [boards](Autopilot& pilot) { pilot.quitAfterBoards = boards; }},
                    {Typed(name + "\r"), {}},
                    {Typed(" "), {}},
                    {Typed("5"), {}}};
  ResetPlatform(director);
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  Recorder recorder("", director);
  KeepReplays(recorder);
  RunRecorded(director, recorder, RunProgram);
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

namespace {

// A table of ten entries that any game beats.
void WriteBeatableTable() {
  std::ofstream table("QNTRHIGH.TXT", std::ios::binary);
  for (int rank = 1; rank <= 10; ++rank) table << "LOW     1     " << rank << "\r\n";
}

std::string Stamp(std::time_t when) {
  char stamp[32];
  std::tm local{};
  localtime_r(&when, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

}  // namespace

TEST(HighScoreReplaysTest, LinksPlantedInTheFolderAreNeverFollowed) {
  ScratchDirectory directory;
  WriteBeatableTable();
  WriteWholeFile("victim", "another player's file");
  std::filesystem::create_directory("replays");
  // Every name the game's own files could be written under before their own
  // name, for the next few seconds.
  std::vector<std::string> planted = {"replays/index.txt.new"};
  for (std::time_t when = std::time(nullptr); when < std::time(nullptr) + 5; ++when) {
    for (int n = 1; n <= 2; ++n) {
      planted.push_back("replays/game-" + Stamp(when) + "-" + std::to_string(n) + ".qrec.new");
    }
  }
  for (const std::string& link : planted) std::filesystem::create_symlink("../victim", link);
  PlayKeepingReplays(1);
  EXPECT_EQ(ReadWholeFile("victim"), "another player's file");
  EXPECT_FALSE(ReplayOf(1).empty());
  for (const auto& entry : std::filesystem::directory_iterator("replays")) {
    if (entry.path().extension() != ".new") {
      EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    }
  }
}

TEST(HighScoreReplaysTest, AFolderThatIsALinkIsNeverUsed) {
  ScratchDirectory directory;
  WriteBeatableTable();
  // Another player's own replays, and a link to them where the game keeps its own.
  std::filesystem::create_directory("theirs");
  const std::string theirs = "game-20200101-000000-1.qrec";
  WriteWholeFile("theirs/" + theirs, "their game");
  WriteWholeFile("theirs/index.txt", theirs + "\tNOBODY  1      1\n");
  std::filesystem::create_directory_symlink("theirs", "replays");
  PlayKeepingReplays(1);
  EXPECT_EQ(ReadWholeFile("theirs/" + theirs), "their game");
  EXPECT_EQ(ReadWholeFile("theirs/index.txt"), theirs + "\tNOBODY  1      1\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("theirs"), {}), 2);
  EXPECT_TRUE(ReplayOf(1).empty());
}

TEST(HighScoreReplaysTest, OnlyFilesTheGameNamesAreEverRemoved) {
  ScratchDirectory directory;
  WriteBeatableTable();
  std::filesystem::create_directory("replays");
  WriteWholeFile("outside", "kept");
  WriteWholeFile("replays/notes.txt", "kept");
  // An index edited by hand, naming files the game never makes.
  WriteWholeFile("replays/index.txt",
                 "../outside\tLOW     1     10\nnotes.txt\tLOW     1      9\n"
                 "game-1-1.qrec/..\tLOW     1      8\n");
  PlayKeepingReplays(1);
  EXPECT_EQ(ReadWholeFile("outside"), "kept");
  EXPECT_EQ(ReadWholeFile("replays/notes.txt"), "kept");
}

TEST(HighScoreReplaysTest, TheReplaysTakeTheTablesGroupAndPermissions) {
  ScratchDirectory directory;
  WriteBeatableTable();
  ASSERT_EQ(chmod("QNTRHIGH.TXT", 0664), 0);
  const mode_t oldMask = umask(022);
  PlayKeepingReplays(1);
  umask(oldMask);
  struct stat folder, replay, index;
  ASSERT_EQ(stat("replays", &folder), 0);
  ASSERT_EQ(stat(ReplayOf(1).c_str(), &replay), 0);
  ASSERT_EQ(stat("replays/index.txt", &index), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0775u);
  EXPECT_EQ(replay.st_mode & 0777, 0664u);
  EXPECT_EQ(index.st_mode & 0777, 0664u);
}

TEST(HighScoreReplaysTest, AnEntryIsMatchedByWhatTheGameReadsNotByItsLine) {
  ScratchDirectory directory;
  WriteBeatableTable();
  PlayKeepingReplays(1);
  const std::string mine = ReplayOf(1);
  ASSERT_FALSE(mine.empty());
  // The table edited by hand: a blank after the first entry's name, which
  // reads as the same entry, and one above it.
  std::string table = ReadWholeFile("QNTRHIGH.TXT");
  table.insert(8, " ");
  WriteWholeFile("QNTRHIGH.TXT", "AAAAAAAA 9 900000\r\n" + table);
  EXPECT_EQ(ReplayOf(2), mine);
  PlayKeepingReplays(1);
  EXPECT_TRUE(ReplayOf(1).empty());
  EXPECT_EQ(ReplayOf(2), mine);
  EXPECT_FALSE(ReplayOf(3).empty());
  EXPECT_NE(ReplayOf(3), mine);
}

TEST(HighScoreReplaysTest, WithNoTableYetEachRankIsTheStartingTablesWithoutAGame) {
  ScratchDirectory directory;
  for (int rank : {1, 10}) {
    std::string error;
    EXPECT_EQ(ReplayOfRank(rank, error), "");
    EXPECT_TRUE(error.starts_with("no recorded game for rank " + std::to_string(rank) + " ("))
        << error;
    EXPECT_TRUE(error.ends_with("): no game has entered the table here yet")) << error;
  }
}

// Three games ending at once, again and again: every entry of the table
// keeps the game in which its name was typed.
TEST(HighScoreReplaysTest, TheIndexAgreesWithTheTableWhateverTheGamesInterleave) {
  ScratchDirectory directory;
  WriteBeatableTable();
  const char* const Names[] = {"ANN", "BOB", "CAT"};
  for (int round = 0; round < 4; ++round) {
    pid_t games[3];
    for (int game = 0; game < 3; ++game) {
      games[game] = fork();
      ASSERT_GE(games[game], 0);
      if (games[game] != 0) continue;
      PlayKeepingReplays(1 + (round + game) % 2, Names[game] + std::to_string(round));
      _exit(0);
    }
    for (pid_t game : games) {
      int status = 0;
      ASSERT_EQ(waitpid(game, &status, 0), game);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
  }
  const std::string table = ReadWholeFile("QNTRHIGH.TXT");
  for (int rank = 1; rank <= 10; ++rank) {
    const std::string name = table.substr((rank - 1) * 18, 4);
    SCOPED_TRACE(name);
    Recording recording;
    std::string error;
    ASSERT_TRUE(LoadRecording(ReplayOf(rank), recording, error)) << error;
    std::string typed;
    for (const RecordedKeystroke& key : recording.keystrokes) typed += static_cast<char>(key.ascii);
    EXPECT_NE(typed.find(name + "\r"), std::string::npos) << typed;
  }
}

namespace {

// The table a kept game's run found at its start.
std::string TableReadBy(const std::string& replay) {
  Recording recording;
  std::string error;
  if (!LoadRecording(replay, recording, error)) return error;
  for (const RecordedFile& file : recording.files) {
    if (file.name == "QNTRHIGH.TXT") return file.contents;
  }
  return "";
}

size_t FilesIn(const std::string& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

// Two entries that read the same (name, level and score): each keeps the
// game that made it, and when one of them falls off, the other keeps its own.
TEST(HighScoreReplaysTest, EntriesThatReadTheSameEachKeepTheirOwnGame) {
  ScratchDirectory directory;
  {
    std::ofstream table("QNTRHIGH.TXT", std::ios::binary);
    for (int rank = 1; rank <= 8; ++rank) table << "BEST    9 999999\r\n";
    table << "LOW     1      2\r\nLOW     1      1\r\n";
  }
  PlayKeepingReplays(1);
  PlayKeepingReplays(1);  // the same game again: the same score, below the first
  const std::string table = ReadWholeFile("QNTRHIGH.TXT");
  ASSERT_EQ(table.substr(8 * 18, 18), table.substr(9 * 18, 18));
  const std::string first = ReplayOf(9), second = ReplayOf(10);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  // The first game found no ME in the table; the second, the first's.
  EXPECT_EQ(TableReadBy(first).find("ME      "), std::string::npos);
  EXPECT_NE(TableReadBy(second).find("ME      "), std::string::npos);

  PlayKeepingReplays(2);  // better: the lower of the two falls off
  EXPECT_EQ(ReplayOf(10), first);
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_EQ(FilesIn("replays"), 3u);  // two games and the index
}

// An index the game never wrote, or a file in its place that is none: the
// game never hangs on it, never follows it, and never removes a game of an
// entry still in the table; it writes an index of its own in its place.
TEST(HighScoreReplaysTest, AHostileIndexCostsNoGameAndNoOtherFile) {
  const std::string old = "game-20200101-000000-1.qrec";  // a game the game made
  const std::string oldLine = old + "\tLOW     1      9\n";
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a link to another player's file",
       [&] { std::filesystem::create_symlink("../victim", "replays/index.txt"); }},
      {"a pipe", [] { ASSERT_EQ(mkfifo("replays/index.txt", 0600), 0); }},
      {"a link to an endless device",
       [] { std::filesystem::create_symlink("/dev/zero", "replays/index.txt"); }},
      {"larger than any index the game writes",
       [&] {
         std::string huge;
         while (huge.size() <= 1 << 16) huge += oldLine;
         WriteWholeFile("replays/index.txt", huge);
       }},
      {"garbage, lines without a tab and one without its end",
       [&] {
         WriteWholeFile("replays/index.txt", std::string("\0\xff\r\n\t\t\n", 7) + old + "\n\t" +
                                                 old + "\n" + oldLine +
                                                 "game-20200101-000000-2.qrec\tLOW");
       }},
      // The entry of rank 10 falls off; the one of rank 9 keeps the file.
      {"one file for two entries",
       [&] { WriteWholeFile("replays/index.txt", old + "\tLOW     1     10\n" + oldLine); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory directory;
    WriteBeatableTable();
    WriteWholeFile("victim", oldLine);
    std::filesystem::create_directory("replays");
    WriteWholeFile("replays/" + old, "an old game");
    c.make();
    ReplayOf(1);
    PlayKeepingReplays(1);
    EXPECT_EQ(ReadWholeFile("victim"), oldLine);
    EXPECT_EQ(ReadWholeFile("replays/" + old), "an old game");
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status("replays/index.txt")));
    const std::string mine = ReplayOf(1);
    EXPECT_FALSE(mine.empty());
    EXPECT_NE(TableReadBy(mine).find("LOW"), std::string::npos);
  }
}

// A replay or an index that cannot be written (the disk is full, a folder is
// where the index goes) leaves the index and every other game as they were,
// and no part of the new game's file.
TEST(HighScoreReplaysTest, AKeepingThatFailsHalfwayLeavesTheIndexAndTheOtherGames) {
  for (bool folderForIndex : {false, true}) {
    SCOPED_TRACE(folderForIndex ? "a folder for the index" : "a replay too large to write");
    ScratchDirectory directory;
    WriteBeatableTable();
    PlayKeepingReplays(1);
    const std::string mine = ReplayOf(1);
    ASSERT_FALSE(mine.empty());
    std::string index = ReadWholeFile("replays/index.txt");
    if (folderForIndex) {
      std::filesystem::rename("replays/index.txt", "index.txt");
      std::filesystem::create_directories("replays/index.txt/inside");
    }
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      // The table is saved whole; a game's file is larger.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{1024, 1024};
      if (!folderForIndex && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
      PlayKeepingReplays(2);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadWholeFile("QNTRHIGH.TXT").substr(18, 18).substr(0, 3), "ME ");
    EXPECT_TRUE(std::filesystem::exists(mine));
    EXPECT_EQ(FilesIn("replays"), 2u);  // that game and the index
    if (folderForIndex) {
      EXPECT_TRUE(std::filesystem::is_directory("replays/index.txt/inside"));
    } else {
      EXPECT_EQ(ReadWholeFile("replays/index.txt"), index);
      EXPECT_EQ(ReplayOf(2), mine);  // the first game, a rank lower
      EXPECT_TRUE(ReplayOf(1).empty());
    }
  }
}

// What --replays and the page's list show of each entry: its game's file,
// length and date, or why it has none or does not play.
TEST(HighScoreReplaysTest, EachEntryListsItsGameOrWhyItHasNone) {
  ScratchDirectory directory;
  WriteBeatableTable();
  PlayKeepingReplays(1);
  const KeptReplay kept = KeptReplayOfRank(1);
  ASSERT_FALSE(kept.path.empty()) << kept.error;
  EXPECT_EQ(kept.error, "");
  EXPECT_TRUE(kept.entry.starts_with("ME      ")) << kept.entry;
  EXPECT_EQ(kept.length.size(), 4u) << kept.length;  // M:SS, a short game
  EXPECT_EQ(kept.date.size(), 16u) << kept.date;     // YYYY-MM-DD HH:MM

  const KeptReplay none = KeptReplayOfRank(2);
  EXPECT_EQ(none.path, "");
  EXPECT_TRUE(none.error.starts_with("no recorded game for rank 2")) << none.error;

  WriteWholeFile(kept.path, "QNTRREC but damaged");
  EXPECT_TRUE(KeptReplayOfRank(1).error.starts_with(kept.path + ": ")) << KeptReplayOfRank(1).error;
  std::filesystem::remove(kept.path);
  EXPECT_EQ(KeptReplayOfRank(1).error, kept.path + ": No such file or directory");

  std::filesystem::remove("QNTRHIGH.TXT");
  std::filesystem::create_directory("QNTRHIGH.TXT");
  const KeptReplay noTable = KeptReplayOfRank(1);
  EXPECT_EQ(noTable.entry, "");
  EXPECT_TRUE(noTable.error.starts_with("QNTRHIGH.TXT: ")) << noTable.error;
}
