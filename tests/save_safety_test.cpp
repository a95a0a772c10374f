// Saving in a folder that others share: nothing planted there is followed,
// the file keeps its permissions, group and links, and two games saving at
// once both keep their entries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_calls.h"
#include "platform/hosts/test/test_host.h"
#include "saving_games.h"
#include "scores/high_score_file.h"
#include "scores/high_score_table.h"
#include "scores/starting_high_scores.h"
#include "scratch_directory.h"

namespace fs = std::filesystem;

namespace {

std::string Padded(const std::string& name) { return name + std::string(8 - name.size(), ' '); }

// `players` games at once, each a child process set up by `setUp`, play
// `rounds` games each, scoring 1000 a round (and a point more for each later
// player), named by the player's letter and the round (A1, B1, A2, ...); each
// takes up to `typingMicros` to type its name and saves each entry that made
// the table. Returns when all have ended, each with exit code 0, with the
// table they left loaded.
void PlayAtOnce(int players, int rounds, useconds_t typingMicros, void (*setUp)()) {
  std::vector<pid_t> games;
  for (int player = 0; player < players; ++player) {
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game != 0) {
      games.push_back(game);
      continue;
    }
    setUp();
    int code = 0;
    try {
      for (int i = 1; i <= rounds; ++i) {
        const std::string name = std::string(1, char('A' + player)) + std::to_string(i);
        const int16_t rank = Enter({1000.0 * i + player, 1, Padded(name)});
        usleep(typingMicros * (i % 5));
        if (rank != 0) SaveNewEntry(rank);
      }
    } catch (const ProgramExit& exit) {
      code = exit.code;
    }
    _exit(code);
  }
  for (pid_t game : games) {
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  LoadHighScores();
}

// The names the table then holds: the last rounds', the later player's first.
std::vector<std::string> TenBest(int players, int rounds) {
  std::vector<std::string> names;
  for (int i = rounds; names.size() < 10; --i) {
    for (int player = players - 1; player >= 0 && names.size() < 10; --player) {
      names.push_back(Padded(std::string(1, char('A' + player)) + std::to_string(i)));
    }
  }
  return names;
}

class SaveSafetyTest : public SavingGamesTest {
 protected:
  // Another game's save: a whole new file renamed over the old one.
  static void AnotherGameSaves(const std::string& bytes) {
    WriteWholeFile("other-game.tmp", bytes);
    fs::rename("other-game.tmp", HighScoreFileName);
  }
};

TEST_F(SaveSafetyTest, APlantedNewFileIsNeverFollowedNorInTheWay) {
  WriteWholeFile("victim", "the player's own file");
  WriteWholeFile(HighScoreFileName, std::string(StartingHighScores));
  fs::create_symlink("victim", std::string(HighScoreFileName) + ".new");
  const std::string expected = Saved(Table("A", 9000));
  EXPECT_EQ(ReadWholeFile("victim"), "the player's own file");
  EXPECT_FALSE(fs::is_symlink(HighScoreFileName));
  EXPECT_EQ(expected.size(), 180u);

  fs::remove(std::string(HighScoreFileName) + ".new");
  fs::create_directory(std::string(HighScoreFileName) + ".new");
  EXPECT_NE(Saved(Table("B", 8000)), expected);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 3) << "a new file left behind";
}

TEST_F(SaveSafetyTest, TheFileKeepsItsPermissionsAndGroup) {
  // A group the player belongs to other than the one new files get, where
  // there is one (root may give a file any group).
  gid_t other = getegid();
  std::vector<gid_t> groups(getgroups(0, nullptr));
  getgroups(static_cast<int>(groups.size()), groups.data());
  for (gid_t g : groups) {
    if (g != getegid()) other = g;
  }
  if (geteuid() == 0) other = getegid() + 1;
  const struct {
    mode_t permissions;
    bool otherGroup;
  } cases[] = {{0664, true}, {0600, false}, {0640, true}, {0666, false}};
  const mode_t oldMask = umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.permissions));
    WriteWholeFile(HighScoreFileName, std::string(StartingHighScores));
    ASSERT_EQ(chmod(HighScoreFileName, c.permissions), 0);
    const gid_t group = c.otherGroup ? other : getegid();
    ASSERT_EQ(chown(HighScoreFileName, uid_t(-1), group), 0);
    Saved(Table("A", 9000));
    struct stat status;
    ASSERT_EQ(stat(HighScoreFileName, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.permissions);
    EXPECT_EQ(status.st_gid, group);
  }
  umask(oldMask);
}

TEST_F(SaveSafetyTest, AFileThatIsALinkIsSavedThroughIt) {
  fs::create_directory("shared");
  WriteWholeFile("shared/scores.txt", std::string(StartingHighScores));
  fs::create_symlink("shared/scores.txt", HighScoreFileName);
  const std::string saved = Saved(Table("A", 9000));
  EXPECT_TRUE(fs::is_symlink(HighScoreFileName));
  EXPECT_EQ(ReadWholeFile("shared/scores.txt"), saved);
  EXPECT_EQ(std::distance(fs::directory_iterator("shared"), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 2);
}

// One player waits at name entry while another finishes a game and saves.
TEST_F(SaveSafetyTest, AnEntryIsAddedToTheTableAnotherGameSavedMeanwhile) {
  const struct {
    const char* what;
    HighScoreEntry entry;
    std::vector<std::string> names;  // the file's table after the save
  } cases[] = {
      {"it still qualifies",
       {8450, 3, "MINE    "},
       {"B1      ", "B2      ", "B3      ", "B4      ", "B5      ", "MINE    ", "B6      ",
        "B7      ", "B8      ", "B9      "}},
      {"equal to the fifth, it enters below it",
       {8500, 3, "MINE    "},
       {"B1      ", "B2      ", "B3      ", "B4      ", "B5      ", "MINE    ", "B6      ",
        "B7      ", "B8      ", "B9      "}},
      {"equal to the tenth, it does not enter",
       {8000, 3, "MINE    "},
       {"B1      ", "B2      ", "B3      ", "B4      ", "B5      ", "B6      ", "B7      ",
        "B8      ", "B9      ", "B10     "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(HighScoreFileName);
    const std::string theirs = Saved(Table("B", 9000));
    Saved(Table("A", 5000));
    const int16_t rank = Enter(c.entry);
    ASSERT_EQ(rank, 1);
    AnotherGameSaves(theirs);
    SaveNewEntry(rank);
    LoadHighScores();
    EXPECT_EQ(Names(), c.names);
  }
  // Nobody else saved: the bytes are the table as entered, as always.
  const std::string mine = Saved(Table("A", 5000));
  InsertEntry(highScores, 1, {9999, 9, "MINE    "});
  const std::string expected = Saved(highScores);
  WriteWholeFile(HighScoreFileName, mine);
  Enter({9999, 9, "MINE    "});
  SaveNewEntry(1);
  EXPECT_EQ(ReadWholeFile(HighScoreFileName), expected);
}

// Two games saving over and over at the same moment, as fast as they can:
// every save leaves one whole table, and the file ends with the ten best of
// all the entries both made.
TEST_F(SaveSafetyTest, TwoGamesSavingAtOnceBothKeepTheirEntries) {
  fs::remove(HighScoreFileName);
  Saved(Table("Z", 1000));
  PlayAtOnce(2, 30, 200, [] {});
  EXPECT_EQ(Names(), TenBest(2, 30));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1) << "a new file left behind";
}

// A disk that takes `slowFlushMicros` to flush each file (folders at once); `flushStarts`,
// when open, gets a byte as each flush begins.
int slowFlushMicros = 0;
int flushStarts = -1;
int SlowFsync(int fd) {
  struct stat status;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    if (flushStarts >= 0) (void)!write(flushStarts, "f", 1);
    usleep(slowFlushMicros);
  }
  return SystemFileCalls.fsync(fd);
}

// A game being ended that will not wait for another's save.
class ImpatientHost : public TestHost {
 public:
  bool KeepWaitingToSave() override { return false; }
};

// One game (a child process) puts `entry` in and saves on a disk that is slow
// to flush; the other (this process) puts its own in while the first one's
// save is on its way to the disk, and saves too.
void SaveWhileAnotherSaveFlushes(TestHost& host, int flushMicros) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t slow = fork();
  ASSERT_GE(slow, 0);
  if (slow == 0) {
    close(pipeEnds[0]);
    flushStarts = pipeEnds[1];
    slowFlushMicros = flushMicros;
    fileCalls.fsync = SlowFsync;
    LoadHighScores();
    InsertEntry(highScores, 1, {9000, 9, Padded("SLOW")});
    int code = 0;
    try {
      SaveNewEntry(1);
    } catch (const ProgramExit& exit) {
      code = exit.code;
    }
    _exit(code);
  }
  close(pipeEnds[1]);
  char byte;
  ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1);  // the slow one flushes its table now
  SetHost(&host);
  LoadHighScores();
  InsertEntry(highScores, 1, {8000, 8, Padded("QUICK")});
  SaveNewEntry(1);
  int status = 0;
  ASSERT_EQ(waitpid(slow, &status, 0), slow);
  close(pipeEnds[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(SaveSafetyTest, ASlowSaveIsWaitedForHoweverLongItTakes) {
  Saved(Table("Z", 1000));
  TestHost patient;
  SaveWhileAnotherSaveFlushes(patient, 2200000);
  LoadHighScores();
  EXPECT_EQ(highScores[1].name, Padded("SLOW"));
  EXPECT_EQ(highScores[2].name, Padded("QUICK"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1) << "a new file left behind";
}

TEST_F(SaveSafetyTest, ASaveThatDidNotWaitIsNeverReplacedUnmerged) {
  Saved(Table("Z", 1000));
  ImpatientHost impatient;
  ResetPlatform(impatient);
  SaveWhileAnotherSaveFlushes(impatient, 300000);
  ResetPlatform(host);
  LoadHighScores();
  EXPECT_EQ(highScores[1].name, Padded("SLOW"));
  EXPECT_EQ(highScores[2].name, Padded("QUICK"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1) << "a new file left behind";
}

// Three games saving a hundred times each at the same moment, on a disk whose
// flushes take a while and now and then very long: the file ends with the
// ten best of all the entries they made.
TEST_F(SaveSafetyTest, ThreeGamesSavingAtOnceOnASlowDiskKeepEveryEntry) {
  Saved(Table("Z", 1000));
  PlayAtOnce(3, 100, 0, [] {
    fileCalls.fsync = [](int fd) {
      static unsigned flushes = 0;
      usleep(++flushes % 16 == 0 ? 20000 : 200);
      return SystemFileCalls.fsync(fd);
    };
  });
  EXPECT_EQ(Names(), TenBest(3, 100));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1) << "a new file left behind";
}

}  // namespace
