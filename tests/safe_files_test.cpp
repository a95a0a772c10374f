// The one reader and the one writer every file of the program goes through:
// nothing that is not a regular file is read, nothing beyond its bound, and
// nothing planted beside a file is ever followed or written.
#include "platform/safe_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "scratch_directory.h"

namespace fs = std::filesystem;

namespace {

TEST(SafeFilesTest, TheReaderReadsOnlyRegularFilesWithinTheirBound) {
  ScratchDirectory directory;
  const struct {
    const char* what;
    std::function<void()> make;
    bool followLinks;
    int error;
    const char* bytes;
  } cases[] = {
      {"a regular file", [] { WriteWholeFile("f", "12345"); }, true, 0, "12345"},
      {"exactly the bound", [] { WriteWholeFile("f", std::string(8, 'x')); }, true, 0, "xxxxxxxx"},
      {"over the bound", [] { WriteWholeFile("f", std::string(9, 'x')); }, true, EFBIG, ""},
      {"missing", [] {}, true, ENOENT, ""},
      {"a pipe", [] { mkfifo("f", 0600); }, true, NotARegularFile, ""},
      {"a folder", [] { fs::create_directory("f"); }, true, NotARegularFile, ""},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "f"); }, true, NotARegularFile,
       ""},
      {"a link not followed",
       [] {
         WriteWholeFile("g", "12345");
         fs::create_symlink("g", "f");
       },
       false, NotARegularFile, ""},
      {"a link followed",
       [] {
         WriteWholeFile("g", "12345");
         fs::create_symlink("g", "f");
       },
       true, 0, "12345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    c.make();
    std::string bytes = "left over";
    EXPECT_EQ(ReadFileGuarded(AT_FDCWD, "f", 8, bytes, c.followLinks), c.error);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(SafeFilesTest, AFileGrowingPastItsBoundIsRefused) {
  ScratchDirectory directory;
  // /proc files say they are empty and then give more.
  std::string bytes;
  EXPECT_EQ(ReadFileGuarded(AT_FDCWD, "/proc/self/maps", 16, bytes, true), EFBIG);
}

// The size a file tells when opened is only a guess at what the read meets.
off_t toldSize = 0;
int FstatTelling(int fd, struct stat* status) {
  const int result = SystemFileCalls.fstat(fd, status);
  status->st_size = toldSize;
  return result;
}

TEST(SafeFilesTest, AFileIsReadAsItIsWhateverSizeItToldWhenOpened) {
  ScratchDirectory directory;
  const std::string held = std::string(100000, 'x') + "end";
  WriteWholeFile("f", held);
  FileCalls calls = SystemFileCalls;
  calls.fstat = FstatTelling;
  const struct {
    off_t told;
    size_t bound;
    int error;
  } cases[] = {
      {3, 1 << 20, 0},  // it grew after it was opened
      {off_t(held.size()), 1 << 20, 0},
      {1 << 19, 1 << 20, 0},  // it shrank
      {0, 1 << 20, 0},        // it says nothing of its size
      {3, 70000, EFBIG},      // it grew past the bound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    toldSize = c.told;
    std::string bytes;
    EXPECT_EQ(ReadFileGuarded(AT_FDCWD, "f", c.bound, bytes, false, calls), c.error);
    EXPECT_EQ(bytes, c.error == 0 ? held : "");
  }
}

TEST(SafeFilesTest, APlantedLinkBesideTheFileIsNeverFollowed) {
  ScratchDirectory directory;
  WriteWholeFile("victim", "another player's file");
  for (const char* name : {"out.new", "out.tmp", "out.XXXXXX"}) fs::create_symlink("victim", name);
  EXPECT_EQ(WriteFileSafely(AT_FDCWD, "out", "mine"), 0);
  EXPECT_EQ(ReadWholeFile("victim"), "another player's file");
  EXPECT_EQ(ReadWholeFile("out"), "mine");
  EXPECT_FALSE(fs::is_symlink("out"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 5) << "a new file left behind";
}

TEST(SafeFilesTest, AFileThatIsThereStaysWhenItMayNotBeReplaced) {
  ScratchDirectory directory;
  WriteWholeFile("taken", "old");
  EXPECT_EQ(WriteFileSafely(AT_FDCWD, "taken", "new", {false, std::nullopt}), EEXIST);
  EXPECT_EQ(ReadWholeFile("taken"), "old");
  EXPECT_EQ(WriteFileSafely(AT_FDCWD, "free", "new", {false, std::nullopt}), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 2) << "a new file left behind";
}

TEST(SafeFilesTest, TheNewFileTakesThePermissionsItIsGiven) {
  ScratchDirectory directory;
  const mode_t oldMask = umask(022);
  EXPECT_EQ(WriteFileSafely(AT_FDCWD, "plain", "x"), 0);
  EXPECT_EQ(WriteFileSafely(AT_FDCWD, "shared", "x", {true, FileLooks{0664, getegid()}}), 0);
  umask(oldMask);
  struct stat plain, shared;
  ASSERT_EQ(stat("plain", &plain), 0);
  ASSERT_EQ(stat("shared", &shared), 0);
  EXPECT_EQ(plain.st_mode & 0777, 0644u);
  EXPECT_EQ(shared.st_mode & 0777, 0664u);
}

}  // namespace
