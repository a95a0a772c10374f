#include "scores/high_score_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "platform/hosts/test/test_host.h"
#include "platform/textfile.h"
#include "program_exit.h"
#include "scores/starting_high_scores.h"
#include "scratch_directory.h"

namespace fs = std::filesystem;

namespace {

std::string Show(const HighScoreEntry& e) {
  std::ostringstream text;
  text << "[" << e.name << "] " << e.level << " " << e.score;
  return text.str();
}

// One line as the game writes it.
std::string Line(const std::string& name8, int level, const std::string& score6) {
  return name8 + std::to_string(level) + " " + score6 + "\r\n";
}

const std::string Ann = Line("ANN     ", 3, "  1200");
const std::string Bob = Line("BOB     ", 2, "    50");

struct ReadCase {
  const char* what;
  std::string text;
  std::vector<HighScoreEntry> ranks;  // from rank 1; every later rank is empty
  int error = 0;                      // the run-time error that ends the reading
};

const ReadCase ReadCases[] = {
    {"four lines",
     Ann + Bob + Ann + Bob,
     {{1200, 3, "ANN     "}, {50, 2, "BOB     "}, {1200, 3, "ANN     "}, {50, 2, "BOB     "}}},
    {"empty file", "", {}},
    {"tabs and extra blanks",
     "ANN     \t  3 \t\t  1200 \t\r\n" + Bob,
     {{1200, 3, "ANN     "}, {50, 2, "BOB     "}}},
    {"level and score on the next line",
     "ANN     \r\n 3\r\n1200\r\n" + Bob,
     {{1200, 3, "ANN     "}, {50, 2, "BOB     "}}},
    {"a name cut short by CR", "ANN\r\n3 1200\r\n" + Bob, {{1200, 3, "ANN"}, {50, 2, "BOB     "}}},
    {"Ctrl-Z between lines", Ann + "\x1a" + Bob, {{1200, 3, "ANN     "}}},
    {"Ctrl-Z inside a name",
     Ann +
         "BO\x1a"
         "B     2    50\r\n" +
         Bob,
     {{1200, 3, "ANN     "}, {0, 0, "BO"}}},
    {"short name field", "ANN3 1200\r\n" + Bob, {}, 106},  // "ANN3 120", "0", then "BOB"
    {"short name field, last line",
     Ann + "JO 2 6000 7\r\n",
     {{1200, 3, "ANN     "}, {7, 0, "JO 2 600"}}},
    {"a level longer than 32 characters",
     "ANN     " + std::string(31, '0') + "3xyz 1200\r\n" + Bob,
     {{1200, 3, "ANN     "}, {50, 2, "BOB     "}}},
    {"a score longer than 64 characters",
     "ANN     3 " + std::string(63, '0') + "1.5e3\r\n" + Bob,
     {{1, 3, "ANN     "}, {50, 2, "BOB     "}}},
    {"LF line ends",
     "ANN     3   1200\nBOB     2     50\nCID\n4 7\n",
     {{1200, 3, "ANN     "}, {50, 2, "BOB     "}, {7, 4, "CID"}}},
    {"CR line ends",
     "ANN     3   1200\rBOB     2     50\r",
     {{1200, 3, "ANN     "}, {50, 2, "BOB     "}}},
    {"seven-digit score",
     Line("ANN     ", 9, "1234567") + Bob,
     {{1234567, 9, "ANN     "}, {50, 2, "BOB     "}}},
    {"letters for a level", "ANN     x 1200\r\n", {}, 106},
    {"two-digit and negative levels",
     Line("ANN     ", 12, "  1200") + Line("BOB     ", -1, "    50"),
     {{1200, 12, "ANN     "}, {50, -1, "BOB     "}}},
};

TEST(HighScoreReaderTest, ReadsLinesByTheGamesRules) {
  for (const ReadCase& c : ReadCases) {
    SCOPED_TRACE(c.what);
    TestHost host;
    ResetPlatform(host);
    HighScoreTable table;
    for (HighScoreEntry& e : table.entries) e = {999, 99, "stale"};
    TextFile f;
    AssignText(f, c.text);
    Reset(f);
    std::optional<int> error = ExitCodeOf([&] { ReadHighScores(f, table); });
    EXPECT_EQ(error.value_or(0), c.error);
    if (error) continue;
    for (int rank = 1; rank <= 10; ++rank) {
      HighScoreEntry expected;
      if (rank <= static_cast<int>(c.ranks.size())) expected = c.ranks[rank - 1];
      EXPECT_EQ(Show(table[rank]), Show(expected)) << "rank " << rank;
    }
  }
}

class HighScoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlatform(host); }

  // A table of ten names NAME1..NAME10, level 10 - rank, falling scores.
  static HighScoreTable SampleTable() {
    HighScoreTable table;
    for (int rank = 1; rank <= 10; ++rank) {
      table[rank] = {1000.0 * (11 - rank), static_cast<int16_t>(10 - rank),
                     "NAME" + std::to_string(rank) + std::string(rank < 10 ? 3 : 2, ' ')};
    }
    return table;
  }

  TestHost host;
  ScratchDirectory directory;
};

TEST_F(HighScoreFileTest, WritesTheExactLineFormat) {
  highScores = SampleTable();
  highScores[1] = {999999, 9, "Zo-Q 8 !"};  // six digits, no blank; the name as it is
  highScores[2] = {0, 1, "        "};       // eight blanks, 1, blank, five blanks, 0
  highScores[3] = {250, 4, "AL"};           // filled up to the 8-character field
  SaveHighScores();
  EXPECT_EQ(ReadWholeFile(HighScoreFileName),
            "Zo-Q 8 !9 999999\r\n"
            "        1      0\r\n"
            "AL      4    250\r\n"
            "NAME4   6   7000\r\n"
            "NAME5   5   6000\r\n"
            "NAME6   4   5000\r\n"
            "NAME7   3   4000\r\n"
            "NAME8   2   3000\r\n"
            "NAME9   1   2000\r\n"
            "NAME10  0   1000\r\n");
}

TEST_F(HighScoreFileTest, ATableWrittenReadsBackTheSame) {
  HighScoreTable written = SampleTable();
  written[10].name = "X";  // comes back padded
  highScores = written;
  SaveHighScores();
  EXPECT_EQ(ReadWholeFile(HighScoreFileName).size(), 180u);
  highScores = {};
  LoadHighScores();
  written[10].name = "X       ";
  for (int rank = 1; rank <= 10; ++rank) EXPECT_EQ(Show(highScores[rank]), Show(written[rank]));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1) << "a new file left behind";
}

TEST_F(HighScoreFileTest, WithoutAFileTheShippedTableIsReadAndTheFirstSaveCreatesTheFile) {
  LoadHighScores();
  EXPECT_FALSE(fs::exists(HighScoreFileName));
  for (int rank = 1; rank <= 10; ++rank) {
    SCOPED_TRACE(Show(highScores[rank]));
    EXPECT_EQ(highScores[rank].name.size(), 8u);
    EXPECT_GE(highScores[rank].level, 1);
    EXPECT_LE(highScores[rank].level, 9);
    EXPECT_LT(highScores[rank].score, 1000000);
    if (rank > 1) {
      EXPECT_LE(highScores[rank].score, highScores[rank - 1].score);
    }
  }
  SaveHighScores();
  // The shipped file is in the game's own format, and the program holds the same bytes.
  EXPECT_EQ(ReadWholeFile(HighScoreFileName), StartingHighScores);
  EXPECT_EQ(ReadWholeFile(fs::path(QUENTARO_BUILD_DATA_DIR) / "QNTRHIGH.TXT"), StartingHighScores);
}

TEST_F(HighScoreFileTest, AMalformedFileEndsTheProgramWithError106) {
  WriteWholeFile(HighScoreFileName, "ANN3 1200\r\nBOB     2    50\r\n");
  ExpectRunTimeError(host, 106, LoadHighScores);
}

// Makes the n-th call (from 0) of one of the file calls fail with `error`; a
// write with error 0 writes nothing and reports no error, as on a full disk.
struct Fault {
  std::string call;
  int nth;
  int error;
};
Fault fault;
std::map<std::string, int> callsMade;

bool Strikes(const std::string& call) {
  if (call != fault.call || callsMade[call]++ != fault.nth) return false;
  errno = fault.error;
  return true;
}

const FileCalls FaultyFileCalls = [] {
  FileCalls calls = SystemFileCalls;
  calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
    // The folder, opened to flush it once the save is done, may fail unseen.
    if ((flags & O_DIRECTORY) != 0) return SystemFileCalls.openat(folder, name, flags, mode);
    return Strikes("open") ? -1 : SystemFileCalls.openat(folder, name, flags, mode);
  };
  calls.read = [](int fd, void* buffer, size_t count) -> ssize_t {
    return Strikes("read") ? -1 : SystemFileCalls.read(fd, buffer, count);
  };
  calls.write = [](int fd, const void* buffer, size_t count) -> ssize_t {
    if (Strikes("write")) return fault.error == 0 ? 0 : -1;
    return SystemFileCalls.write(fd, buffer, count);
  };
  calls.fsync = [](int fd) { return Strikes("fsync") ? -1 : SystemFileCalls.fsync(fd); };
  calls.close = [](int fd) {
    // A failing close still lets go of the handle, as POSIX close does.
    int result = SystemFileCalls.close(fd);
    return Strikes("close") ? -1 : result;
  };
  calls.renameat = [](int folder, const char* from, const char* to, bool replace) {
    return Strikes("rename") ? -1 : SystemFileCalls.renameat(folder, from, to, replace);
  };
  return calls;
}();

int OpenHandles() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

TEST_F(HighScoreFileTest, AFailedSaveReportsTheErrorAndLeavesTheOldFileAsItWas) {
  const struct {
    Fault fault;
    int code;
  } cases[] = {
      {{"open", 0, EACCES}, 5},     // the old file may not be written
      {{"open", 1, EACCES}, 5},     // the new file cannot be made
      {{"open", 1, EMFILE}, 4},     // no free handle
      {{"open", 1, ENOSPC}, 101},   // no room for another file
      {{"write", 0, ENOSPC}, 101},  // the first 128 bytes
      {{"write", 1, ENOSPC}, 101},  // the rest, at Close
      {{"write", 1, 0}, 101},       // nothing written and no error: the disk is full
      {{"write", 0, EIO}, 101},    {{"fsync", 0, EIO}, 101},
      {{"close", 1, EDQUOT}, 101}, {{"rename", 0, EACCES}, 5},
  };
  const std::string old = ReadWholeFile(fs::path(QUENTARO_BUILD_DATA_DIR) / "QNTRHIGH.TXT");
  WriteWholeFile(HighScoreFileName, old);
  int handles = OpenHandles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault.call + " #" + std::to_string(c.fault.nth) + " " +
                 std::strerror(c.fault.error));
    fault = c.fault;
    callsMade.clear();
    host.standardOutput.clear();
    fileCalls = FaultyFileCalls;
    highScores = SampleTable();
    ExpectRunTimeError(host, c.code, SaveHighScores);
    fileCalls = SystemFileCalls;
    EXPECT_EQ(ReadWholeFile(HighScoreFileName), old);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1) << "a new file left behind";
    EXPECT_EQ(OpenHandles(), handles);
  }
}

TEST_F(HighScoreFileTest, AFailedLoadReportsTheError) {
  WriteWholeFile(HighScoreFileName, std::string(StartingHighScores));
  const struct {
    Fault fault;
    int code;
  } cases[] = {{{"open", 0, EMFILE}, 4}, {{"open", 0, EACCES}, 5}, {{"read", 0, EIO}, 100}};
  int handles = OpenHandles();
  for (const auto& c : cases) {
    fault = c.fault;
    callsMade.clear();
    fileCalls = FaultyFileCalls;
    EXPECT_EQ(ExitCodeOf(LoadHighScores), c.code) << c.fault.call;
    EXPECT_EQ(OpenHandles(), handles);
  }
}

// Makes `folder` read-only for this process alone, even for root: a
// read-only bind mount of it over itself in a private mount namespace.
bool MountReadOnly(const fs::path& folder) {
  const char* path = folder.c_str();
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(path, path, nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 &&
         chdir(path) == 0;
}

// File calls that answer as a read-only file system does, where no mount
// namespace may be made.
const FileCalls ReadOnlyFileCalls = [] {
  FileCalls calls = SystemFileCalls;
  calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT)) {
      errno = EROFS;
      return -1;
    }
    return SystemFileCalls.openat(folder, name, flags, mode);
  };
  calls.renameat = [](int, const char*, const char*, bool) {
    errno = EROFS;
    return -1;
  };
  return calls;
}();

// Permissions do not bind root, which is how CI runs the tests, so the save
// runs in a child process whose view of the folder is read-only.
TEST_F(HighScoreFileTest, AReadOnlyDirectoryKeepsTheOldFile) {
  WriteWholeFile(HighScoreFileName, std::string(StartingHighScores));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() != 0) {
      fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    } else if (!MountReadOnly(directory.path())) {
      fileCalls = ReadOnlyFileCalls;
    }
    highScores = SampleTable();
    int code = 0;
    try {
      SaveHighScores();
    } catch (const ProgramExit& exit) {
      code = exit.code;
    }
    const bool reported = host.standardOutput == "Runtime error 005 at 0000:0000.\n";
    _exit(code == 5 && reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no error 005 and its report";
  EXPECT_EQ(ReadWholeFile(HighScoreFileName), StartingHighScores);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1) << "a new file left behind";
}

}  // namespace
