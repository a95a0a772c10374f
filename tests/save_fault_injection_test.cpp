// Saving the high scores while the disk misbehaves: each file call of a save
// fails in turn with each error it can meet, and every time the program ends
// with the right error number and report, the old file is as it was to the
// byte, no new file is left behind and no handle stays open.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hosts/test/test_host.h"
#include "platform/textfile.h"
#include "program_exit.h"
#include "scores/high_score_file.h"
#include "scratch_directory.h"

namespace fs = std::filesystem;

namespace {

// The file calls a save makes, in order, and the one to fail.
std::vector<std::string> calls;
size_t failing = SIZE_MAX;  // index into `calls`
int failWith = 0;           // errno; 0 for a write that writes nothing
bool unlinkFails = false;
size_t largestWrite = SIZE_MAX;

int checkHandle = -1;  // opened only to see that the old file may be written

bool Strikes(const char* call) {
  calls.push_back(call);
  if (calls.size() - 1 != failing) return false;
  errno = failWith;
  return true;
}

// The folder is opened only to flush it once the new file has its name: its
// calls may fail without a word.
int folderHandle = -1;

const FileCalls Faulty = [] {
  FileCalls calls = SystemFileCalls;
  calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_DIRECTORY) != 0) {
      folderHandle =
          Strikes("open folder") ? -1 : SystemFileCalls.openat(folder, name, flags, mode);
      return folderHandle;
    }
    if (Strikes("open")) return -1;
    int fd = SystemFileCalls.openat(folder, name, flags, mode);
    if ((flags & O_CREAT) == 0) checkHandle = fd;
    return fd;
  };
  calls.write = [](int fd, const void* buffer, size_t count) -> ssize_t {
    if (Strikes("write")) return failWith == 0 ? 0 : -1;
    return SystemFileCalls.write(fd, buffer, count < largestWrite ? count : largestWrite);
  };
  calls.fsync = [](int fd) {
    return Strikes(fd == folderHandle ? "fsync folder" : "fsync") ? -1 : SystemFileCalls.fsync(fd);
  };
  calls.close = [](int fd) {
    int result = SystemFileCalls.close(fd);  // a failed close lets go of the handle too
    const char* call = fd == checkHandle    ? "close unwritten"
                       : fd == folderHandle ? "close folder"
                                            : "close";
    if (fd == folderHandle) folderHandle = -1;
    return Strikes(call) ? -1 : result;
  };
  calls.renameat = [](int folder, const char* from, const char* to, bool replace) {
    return Strikes("rename") ? -1 : SystemFileCalls.renameat(folder, from, to, replace);
  };
  calls.unlinkat = [](int folder, const char* name) {
    if (unlinkFails) {
      errno = EACCES;
      return -1;
    }
    return SystemFileCalls.unlinkat(folder, name);
  };
  return calls;
}();

// The errors each call can meet on a save, and the run-time error for each.
struct Failure {
  int error;
  int code;
};
std::vector<Failure> FailuresOf(const std::string& call) {
  if (call == "open") {
    return {{EACCES, 5}, {EPERM, 5},  {EROFS, 5},    {EISDIR, 5},
            {EMFILE, 4}, {ENFILE, 4}, {ENOSPC, 101}, {EDQUOT, 101}};
  }
  if (call == "write") return {{ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101}, {EIO, 101}, {0, 101}};
  // Nothing was written through the handle that only checked the old file;
  // the folder is flushed after the new file has its name.
  if (call == "close unwritten" || call.ends_with(" folder")) return {};
  if (call == "fsync" || call == "close") return {{EIO, 101}, {ENOSPC, 101}, {EDQUOT, 101}};
  return {{EACCES, 5}, {EPERM, 5}, {EROFS, 5}, {EBUSY, 5}, {ENOSPC, 101}, {EDQUOT, 101}};
}

int OpenHandles() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

std::vector<std::string> DirectoryListing() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatform(host);
    for (int rank = 1; rank <= 10; ++rank) {
      highScores[rank] = {100.0 * (11 - rank), static_cast<int16_t>(rank % 9 + 1), "PLAYER  "};
    }
  }
  void TearDown() override {
    failing = largestWrite = SIZE_MAX;
    unlinkFails = false;
  }

  // Saves with call `index` failing with `error`: the run-time error, or 0.
  int SaveFailing(size_t index, int error) {
    calls.clear();
    failing = index;
    failWith = error;
    host.standardOutput.clear();
    fileCalls = Faulty;
    std::optional<int> code = ExitCodeOf(SaveHighScores);
    fileCalls = SystemFileCalls;
    return code.value_or(0);
  }

  // The calls a save makes when nothing fails.
  std::vector<std::string> CallsOfAGoodSave() {
    EXPECT_EQ(SaveFailing(SIZE_MAX, 0), 0);
    EXPECT_GE(calls.size(), 6u);  // open, (close), open, write..., fsync, close, rename
    return calls;
  }

  // Every call of a good save failing in turn, with each of its errors.
  void ExpectEveryFailureLeavesTheDirectoryAsItWas() {
    const std::vector<std::string> before = DirectoryListing();
    const bool existed = fs::exists(HighScoreFileName);
    const std::string old = existed ? ReadWholeFile(HighScoreFileName) : "";
    const std::vector<std::string> goodSave = CallsOfAGoodSave();
    if (existed) WriteWholeFile(HighScoreFileName, old);
    if (!existed) fs::remove(HighScoreFileName);
    const int handles = OpenHandles();
    for (size_t index = 0; index < goodSave.size(); ++index) {
      for (const Failure& failure : FailuresOf(goodSave[index])) {
        SCOPED_TRACE("call " + std::to_string(index) + " (" + goodSave[index] + ") failing with " +
                     (failure.error ? std::strerror(failure.error) : "nothing written"));
        EXPECT_EQ(SaveFailing(index, failure.error), failure.code);
        char report[64];
        std::snprintf(report, sizeof report, "Runtime error %03d at 0000:0000.\n", failure.code);
        EXPECT_EQ(host.standardOutput, report);
        EXPECT_EQ(DirectoryListing(), before);
        if (existed) {
          EXPECT_EQ(ReadWholeFile(HighScoreFileName), old);
        }
        EXPECT_EQ(OpenHandles(), handles);
      }
    }
  }

  TestHost host;
  ScratchDirectory directory;
};

TEST_F(SaveFaultTest, EveryFailingCallKeepsTheOldFile) {
  const std::string old = "OLD     1  12345\r\n" + std::string(162, 'x');
  WriteWholeFile(HighScoreFileName, old);
  ExpectEveryFailureLeavesTheDirectoryAsItWas();
  EXPECT_EQ(ReadWholeFile(HighScoreFileName), old);
}

TEST_F(SaveFaultTest, EveryFailingCallOfTheFirstSaveLeavesNoFile) {
  ExpectEveryFailureLeavesTheDirectoryAsItWas();
  EXPECT_FALSE(fs::exists(HighScoreFileName));
}

TEST_F(SaveFaultTest, ShortAndInterruptedWritesStillSaveTheWholeTable) {
  std::vector<std::string> goodSave = CallsOfAGoodSave();
  const std::string good = ReadWholeFile(HighScoreFileName);
  ASSERT_EQ(good.size(), 180u);
  fs::remove(HighScoreFileName);
  size_t firstWrite = std::find(goodSave.begin(), goodSave.end(), "write") - goodSave.begin();
  largestWrite = 5;
  EXPECT_EQ(SaveFailing(firstWrite, EINTR), 0);  // the write, interrupted, is made again
  EXPECT_EQ(ReadWholeFile(HighScoreFileName), good);
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{HighScoreFileName});
}

TEST_F(SaveFaultTest, ANewFileThatCannotBeRemovedStillLeavesTheOldOne) {
  WriteWholeFile(HighScoreFileName, "OLD\r\n");
  std::vector<std::string> goodSave = CallsOfAGoodSave();
  size_t firstWrite = std::find(goodSave.begin(), goodSave.end(), "write") - goodSave.begin();
  WriteWholeFile(HighScoreFileName, "OLD\r\n");
  unlinkFails = true;
  EXPECT_EQ(SaveFailing(firstWrite, ENOSPC), 101);
  EXPECT_EQ(ReadWholeFile(HighScoreFileName), "OLD\r\n");
  // The one left behind is no obstacle to the next save, which makes one of
  // its own.
  unlinkFails = false;
  const std::vector<std::string> leftBehind = DirectoryListing();
  EXPECT_EQ(leftBehind.size(), 2u);
  EXPECT_EQ(SaveFailing(SIZE_MAX, 0), 0);
  EXPECT_EQ(ReadWholeFile(HighScoreFileName).size(), 180u);
  EXPECT_EQ(DirectoryListing(), leftBehind);
}

}  // namespace
