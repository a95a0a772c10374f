// Hostile high-score files, each with the entries or the error worked out by
// hand from the reading rules, read three ways that must agree: from memory,
// from a file on disk, and from the file in reads of 7 bytes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "graphics_test_support.h"
#include "platform/hosts/test/test_host.h"
#include "platform/textfile.h"
#include "program_exit.h"
#include "scores/check_high_score.h"
#include "scores/high_score_file.h"
#include "scores/show_high_scores.h"
#include "scratch_directory.h"
#include "setup/graphics_startup.h"

using namespace std::string_literals;

namespace {

const std::string Ann = "ANN     3   1200\r\n";
const std::string Bob = "BOB     2     50\r\n";
const HighScoreEntry AnnEntry{1200, 3, "ANN     "}, BobEntry{50, 2, "BOB     "};

struct HostileCase {
  const char* what;
  std::string bytes;
  std::vector<HighScoreEntry> ranks;  // from rank 1; every later rank is empty
  int error = 0;                      // the run-time error that ends the reading
};

std::string Repeat(size_t n, char c) { return std::string(n, c); }

const HostileCase HostileCases[] = {
    // A name is any 8 characters but CR and Ctrl-Z.
    {"NUL bytes in a name",
     "A\0N\0\0\0\0\0003   1200\r\n"s + Bob,
     {{1200, 3, "A\0N\0\0\0\0\0"s}, BobEntry}},
    {"bytes above 127 and DEL in a name",
     "\xC4\xD6\xDC\xE9\xFF\x80\xA0\x7F"
     "9 999999\r\n",
     {{999999, 9, "\xC4\xD6\xDC\xE9\xFF\x80\xA0\x7F"}}},
    {"LF ends a name", "ANN\n3 1200\nBOB\n", {{1200, 3, "ANN"}, {0, 0, "BOB"}}},
    {"a long name runs into the level", "ANNABELLE" + Repeat(300, 'x') + " 3 1200\r\n", {}, 106},
    {"an empty line is an empty name, and the level comes from the next line",
     "\r\n" + Ann,
     {},
     106},  // the level is "ANN"

    // Before a number, every character of code 32 or below is a blank.
    {"NUL bytes around numbers", "ANN     \0\0003\0001200\0\r\n"s + Bob, {AnnEntry, BobEntry}},
    {"NUL inside a number splits it",
     "ANN     1\0002 50\r\n"s + Bob,
     {{2, 1, "ANN     "}, BobEntry}},
    {"control characters before numbers",
     "ANN     \x01\x08\t\x0b\x0c\x1b\x1f 3\x1f\x01"
     "1200\r\n" +
         Bob,
     {AnnEntry, BobEntry}},
    {"a thousand blanks and tabs",
     "ANN     " + Repeat(1000, ' ') + "3" + Repeat(1000, '\t') + "1200\r\n" + Bob,
     {AnnEntry, BobEntry}},

    // A number is the run of characters above code 32, bytes above 127 included.
    {"a byte above 127 for a level", "ANN     \xB3 1200\r\n", {}, 106},
    {"a no-break space after a level", "ANN     3\xA0 1200\r\n", {}, 106},
    {"DEL inside a score",
     "ANN     3 12\x7F"
     "00\r\n",
     {},
     106},
    {"a byte above 127 after a score", "ANN     3 1200\xFF\r\n", {}, 106},

    // Only the first 32 characters of an integer count, the first 64 of a real.
    {"the digits of a level past 32 are dropped",
     "ANN     " + Repeat(32, '0') + "99 1200\r\n" + Bob,
     {{1200, 0, "ANN     "}, BobEntry}},
    {"33 nines overflow a level", "ANN     " + Repeat(33, '9') + " 1200\r\n", {}, 106},
    {"the characters of a score past 64 are dropped",
     "ANN     3 1" + Repeat(63, '0') + "x5\r\n" + Bob,
     {{1e63, 3, "ANN     "}, BobEntry}},
    {"a long tail after the score is skipped",
     "ANN     3   1200 " + Repeat(5000, 'x') + "\r\n" + Bob,
     {AnnEntry, BobEntry}},

    // A level is a 16-bit integer; a score is a real.
    {"levels at the limits of 16 bits",
     "ANN     -32768 1\r\nBOB     +32767 2\r\nCID     -0 3\r\nDEE     000000032767 4\r\n",
     {{1, -32768, "ANN     "}, {2, 32767, "BOB     "}, {3, 0, "CID     "}, {4, 32767, "DEE     "}}},
    {"level 32768", "ANN     32768 1200\r\n", {}, 106},
    {"level -32769", "ANN     -32769 1200\r\n", {}, 106},
    {"level 65536 is not 0", "ANN     65536 1200\r\n", {}, 106},
    {"scores beyond 16 bits",
     "ANN     1 65536\r\nBOB     1 -32769\r\n",
     {{65536, 1, "ANN     "}, {-32769, 1, "BOB     "}}},
    {"a level in hexadecimal", "ANN     $10 1200\r\n", {}, 106},
    {"a score in hexadecimal", "ANN     3 0x10\r\n", {}, 106},
    {"a level with a fraction", "ANN     3.0 1200\r\n", {}, 106},

    // Signs.
    {"signed scores",
     "ANN     3 +1200\r\nBOB     2 -50\r\n",
     {{1200, 3, "ANN     "}, {-50, 2, "BOB     "}}},
    {"two signs", "ANN     +-3 1200\r\n", {}, 106},
    {"a sign after the digits", "ANN     3 1200-\r\n", {}, 106},
    {"a sign apart from its digits", "ANN     - 3 1200\r\n", {}, 106},

    // Exponents and fractions.
    {"scores with exponents and fractions",
     "ANN     1 1.2e3\r\nBOB     2 12E-1\r\nCID     3 5e+5\r\nDEE     4 1e6\r\n"
     "EVE     5 1e-999\r\nFAY     6 1200.75\r\nGUS     7 0001200\r\n",
     {{1200, 1, "ANN     "},
      {1.2, 2, "BOB     "},
      {500000, 3, "CID     "},
      {1e6, 4, "DEE     "},
      {0, 5, "EVE     "},
      {1200.75, 6, "FAY     "},
      {1200, 7, "GUS     "}}},
    {"an exponent on a level", "ANN     3e0 1200\r\n", {}, 106},
    {"a score beyond any real", "ANN     3 1E309\r\n", {}, 106},
    {"an exponent without digits", "ANN     3 12e+\r\n", {}, 106},
    {"a point without digits after it", "ANN     3 1.e3\r\n", {}, 106},
    {"an exponent with a fraction", "ANN     3 1e3.5\r\n", {}, 106},
    {"a score that is not a number", "ANN     3 inf\r\n", {}, 106},

    // Ctrl-Z is the end of the file wherever it stands, and stays there.
    {"Ctrl-Z first", "\x1a" + Ann + Bob, {}},
    {"Ctrl-Z in a name", "ANN\x1a     3   1200\r\n" + Bob, {{0, 0, "ANN"}}},
    {"Ctrl-Z before a level", "ANN     \x1a 3 1200\r\n" + Bob, {{0, 0, "ANN     "}}},
    {"Ctrl-Z in a level",
     "ANN     1\x1a"
     "2 1200\r\n" +
         Bob,
     {{0, 1, "ANN     "}}},
    {"Ctrl-Z before a score", "ANN     3 \x1a 1200\r\n" + Bob, {{0, 3, "ANN     "}}},
    {"Ctrl-Z in a score",
     "ANN     3 12\x1a"
     "00\r\n" +
         Bob,
     {{12, 3, "ANN     "}}},
    {"Ctrl-Z in the rest of a line", "ANN     3   1200 x\x1a\r\n" + Bob, {AnnEntry}},
    {"Ctrl-Z between CR and LF", "ANN     3   1200\r\x1a\n" + Bob, {AnnEntry}},

    // A line ends with CR and an LF right after it; LF alone is no line end.
    {"CR-only line ends, no final line end",
     "ANN     3   1200\rBOB     2     50\rCID     1 7",
     {AnnEntry, BobEntry, {7, 1, "CID     "}}},
    {"LF-only line ends", "ANN     3   1200\nBOB     2     50\n", {AnnEntry, BobEntry}},
    {"CR CR LF: an empty name and the next line's name for a level",
     Ann.substr(0, 16) + "\r\r\n" + Bob,
     {},
     106},
    {"LF CR LF: the LF ends the line, then an empty name and the next line's name for a level",
     Ann.substr(0, 16) + "\n\r\n" + Bob,
     {},
     106},
    {"no final line end", Ann + "BOB     2     50", {AnnEntry, BobEntry}},
    {"lines after the tenth are never read",
     Ann + Bob + Ann + Bob + Ann + Bob + Ann + Bob + Ann + Bob + "not a number at all\r\n",
     {AnnEntry, BobEntry, AnnEntry, BobEntry, AnnEntry, BobEntry, AnnEntry, BobEntry, AnnEntry,
      BobEntry}},
};

std::string Show(const HighScoreEntry& e) {
  std::ostringstream text;
  text.precision(17);
  text << "[";
  for (unsigned char c : e.name) {
    if (c < 32 || c > 126) {
      text << "\\x" << std::hex << int{c} << std::dec;
    } else {
      text << c;
    }
  }
  text << "] " << e.level << " " << e.score;
  return text.str();
}

// Reads `bytes` as the game does; the error is caught as the run-time report.
void ExpectReads(const HostileCase& c, const char* how) {
  SCOPED_TRACE(how);
  TestHost host;
  ResetPlatform(host);
  for (HighScoreEntry& e : highScores.entries) e = {999, 99, "stale"};
  std::optional<int> error = ExitCodeOf([&] {
    if (std::strcmp(how, "memory") == 0) {
      TextFile f;
      AssignText(f, c.bytes);
      Reset(f);
      ReadHighScores(f, highScores);
    } else {
      LoadHighScores();
    }
  });
  EXPECT_EQ(error.value_or(0), c.error);
  if (error) {
    EXPECT_EQ(host.standardOutput, RunTimeErrorReport(c.error));
    return;
  }
  for (int rank = 1; rank <= 10; ++rank) {
    HighScoreEntry expected;
    if (rank <= static_cast<int>(c.ranks.size())) expected = c.ranks[rank - 1];
    EXPECT_EQ(Show(highScores[rank]), Show(expected)) << "rank " << rank;
  }
}

TEST(HostileHighScoreFileTest, ReadsAsTheRulesSayFromMemoryFromDiskAndInSmallPieces) {
  ScratchDirectory directory;
  for (const HostileCase& c : HostileCases) {
    SCOPED_TRACE(c.what);
    ExpectReads(c, "memory");
    WriteWholeFile(HighScoreFileName, c.bytes);
    ExpectReads(c, "disk");
    fileCalls.read = [](int fd, void* buffer, size_t count) {
      return SystemFileCalls.read(fd, buffer, count < 7 ? count : 7);
    };
    ExpectReads(c, "disk in reads of 7 bytes");
    fileCalls = SystemFileCalls;
  }
}

// Whatever such a file holds, a game's end with a score of 5000 (qualifying
// where the file leaves room, with a name typed), the saving and the
// high-score screen that follow go through without a fault.
TEST(HostileHighScoreFileTest, TheScreensAfterAGameTakeWhateverAFileHolds) {
  ScratchDirectory directory;
  for (const HostileCase& c : HostileCases) {
    if (c.error != 0) continue;
    SCOPED_TRACE(c.what);
    TestHost host;
    StartTestGraphics(host);
    WriteWholeFile(HighScoreFileName, c.bytes);
    host.Keys("Zo\r ");
    CheckHighScore(5000, 5);
    host.Key(' ');
    ShowHighScores();
  }
}

// "Files" that never end or never open: each is refused with error 5 before
// a byte is read, at once, whether named directly or through a link.
TEST(HostileHighScoreFileTest, AnythingButARegularFileIsRefusedAtOnce) {
  ScratchDirectory directory;
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a pipe no one writes to", [] { ASSERT_EQ(mkfifo(HighScoreFileName, 0644), 0); }},
      {"a link to a pipe",
       [] {
         ASSERT_EQ(mkfifo("pipe", 0644), 0);
         fs::create_symlink("pipe", HighScoreFileName);
       }},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", HighScoreFileName); }},
      {"a link to /dev/null", [] { fs::create_symlink("/dev/null", HighScoreFileName); }},
      {"a folder", [] { fs::create_directory(HighScoreFileName); }},
      {"a socket",
       [] {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, HighScoreFileName);
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(fd);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    c.make();
    TestHost host;
    ResetPlatform(host);
    alarm(10);  // a load that waits or spins ends the test here
    try {
      LoadHighScores();
      ADD_FAILURE() << "loaded";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 5);
      EXPECT_EQ(host.standardOutput, "Runtime error 005 at 0000:0000.\n");
    }
    alarm(0);
  }
}

}  // namespace
