/*
 * Tests how graphics start from a VGA.DRV file: where InitGraph finds the file, what GraphResult
 * reports when a start fails, which texts ParseDriverFile takes or refuses, and how DriverFilePath
 * joins a directory and a name. The start tests put real files into scratch directories made by
 * the fixture, while the parser tests pass text straight in and touch no disk. GoodDriver is the
 * shared sample that they write out, cut short or alter.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/datadir.h"
#include "platform/driver_file.h"
#include "platform/graph.h"
#include "platform/graph_state.h"
#include "platform/hosts/test/test_host.h"
#include "platform/video.h"

namespace fs = std::filesystem;

namespace {

const std::string GoodDriver = "QUENTARO VIDEO DRIVER\nwidth 640\nheight 480\ncolors 16\n";

// The stream is a temporary, so it is flushed and closed before the function returns and InitGraph
// can read the whole file. An existing file is replaced.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Three empty directories standing for the one given, the current one and
// the program's data directory; the current directory is restored after.
class GraphicsStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatform(host);
    // The process id and the test name keep test programs that run side by side out of each
    // other's directories.
    root = fs::temp_directory_path() /
           ("quentaro_start_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const fs::path& dir : {given(), current(), data()}) fs::create_directories(dir);
    // The old directory has to be noted before it is left, and the new one has to exist before it
    // can be entered.
    previous = fs::current_path();
    fs::current_path(current());
    SetProgramDataDirectory(data().string());
  }
  void TearDown() override {
    // Step out of the tree before deleting it, so the process does not sit in a directory that is
    // gone.
    fs::current_path(previous);
    fs::remove_all(root);
  }
  fs::path given() const { return root / "given"; }
  fs::path current() const { return root / "current"; }
  fs::path data() const { return root / "data"; }

  // InitGraph with detection and the given directory; its GraphResult.
  int16_t Start(const std::string& directory) {
    // InitGraph writes the driver and mode back, so it needs variables here.
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, directory);
    return GraphResult();
  }

  TestHost host;
  fs::path root, previous;
};

TEST_F(GraphicsStartTest, FindsTheDriverInTheGivenCurrentOrDataDirectory) {
  for (fs::path place : {given(), current(), data()}) {
    SCOPED_TRACE(place.string());
    // Just one directory holds the file in each round; a leftover from the round before could hide
    // a failed lookup.
    for (const fs::path& dir : {given(), current(), data()}) fs::remove(dir / "VGA.DRV");
    WriteFile(place / "VGA.DRV", GoodDriver);
    // The round before left this true, which would let the check below pass without a new start.
    Video().graphicsMode = false;
    EXPECT_EQ(Start(given().string() + "/"), grOk);
    EXPECT_TRUE(Video().graphicsMode);
    // The directory kept is the one given, slash included, even when the file was found in another
    // place.
    EXPECT_EQ(Graph().driverDirectory, given().string() + "/");
  }
}

TEST_F(GraphicsStartTest, FailsWithANonZeroResultAndStaysInTextMode) {
  struct Case {
    const char* what;
    const char* driverFile;  // nullptr: none anywhere
    bool detected;
    int16_t result;
  } cases[] = {
      {"no driver file anywhere", nullptr, true, grFileNotFound},
      {"no graphics hardware", GoodDriver.c_str(), false, grNotDetected},
      {"a damaged driver file", "QUENTARO VIDEO DRIVER\nwidth 6", true, grInvalidDriver},
      {"a driver for another mode", "QUENTARO VIDEO DRIVER\nwidth 320\nheight 200\ncolors 256\n",
       true, grInvalidMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other two directories stay empty, so the file written here, or its absence, decides the
    // result.
    fs::remove(given() / "VGA.DRV");
    if (c.driverFile) WriteFile(given() / "VGA.DRV", c.driverFile);
    host.hasGraphics = c.detected;
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, given().string());
    EXPECT_EQ(GraphResult(), c.result);
    // The first read reset the result, so the second one finds no error.
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_FALSE(Video().graphicsMode);
  }
}

TEST(DriverFileTest, ReadsTheModeWithEitherLineEnd) {
  // The second text also puts colors first, holds a blank line and has no line end after its last
  // line.
  for (const std::string& text :
       {GoodDriver,
        std::string("QUENTARO VIDEO DRIVER\r\ncolors 16\r\n\r\nwidth 640\r\nheight 480")}) {
    std::optional<DriverMode> mode = ParseDriverFile(text);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->width, 640);
    EXPECT_EQ(mode->height, 480);
    EXPECT_EQ(mode->colors, 16);
  }
}

TEST(DriverFileTest, RefusesDamagedFiles) {
  // The header must match exactly, letter case included, and each key must appear once. A value
  // follows a single space and is a positive number that fits, with nothing after it.
  const char* damaged[] = {
      "",
      "QUENTARO VIDEO DRIVER",
      "QUENTARO VIDEO DRIVE\nwidth 640\nheight 480\ncolors 16\n",
      "quentaro video driver\nwidth 640\nheight 480\ncolors 16\n",
      "QUENTARO VIDEO DRIVER\nwidth 640\nheight 480\n",
      "QUENTARO VIDEO DRIVER\nwidth 640\nwidth 640\nheight 480\ncolors 16\n",
      "QUENTARO VIDEO DRIVER\nwidth 640x\nheight 480\ncolors 16\n",
      "QUENTARO VIDEO DRIVER\nwidth -640\nheight 480\ncolors 16\n",
      "QUENTARO VIDEO DRIVER\nwidth 0\nheight 480\ncolors 16\n",
      "QUENTARO VIDEO DRIVER\nwidth 99999999999999999999\nheight 480\ncolors 16\n",
      "QUENTARO VIDEO DRIVER\nwidth  640\nheight 480\ncolors 16\n",
      "QUENTARO VIDEO DRIVER\nwidth\nheight 480\ncolors 16\n",
      "QUENTARO VIDEO DRIVER\ndepth 4\nwidth 640\nheight 480\ncolors 16\n",
  };
  for (const char* text : damaged) EXPECT_FALSE(ParseDriverFile(text)) << text;
  std::string withNul = GoodDriver;
  // Index 30 is the last digit of 640: the header line takes 22 bytes and "width 64" the next 8. A
  // reader that stopped at the NUL would see a valid 64.
  withNul[30] = '\0';
  EXPECT_FALSE(ParseDriverFile(withNul));
}

TEST(DriverFileTest, NoCutOrFlippedByteCrashesTheParser) {
  // Every prefix and every single-byte change of a good file either parses
  // to a mode of positive numbers or is refused.
  auto check = [](const std::string& bytes) {
    std::optional<DriverMode> mode = ParseDriverFile(bytes);
    if (mode) {
      EXPECT_TRUE(mode->width > 0 && mode->height > 0 && mode->colors > 0);
    }
  };
  for (size_t n = 0; n <= GoodDriver.size(); ++n) check(GoodDriver.substr(0, n));
  for (size_t i = 0; i < GoodDriver.size(); ++i) {
    // 0x80 and 0xFF turn negative where char is signed. The list type is spelled out because mixed
    // int and char values give no single type to deduce.
    for (int value : std::initializer_list<int>{0, '\n', '\r', ' ', '9', 0x80, 0xFF}) {
      std::string bytes = GoodDriver;
      bytes[i] = static_cast<char>(value);
      check(bytes);
    }
  }
}

}  // namespace

TEST(DriverFilePathTest, TypedDirectoriesWithOrWithoutATrailingSeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/share/quentaro", "/usr/share/quentaro/VGA.DRV"},
      {"/usr/share/quentaro/", "/usr/share/quentaro/VGA.DRV"},
      {"drivers\\", "drivers/VGA.DRV"},
      {"/", "/VGA.DRV"},  // the root stays the root
      {"", "VGA.DRV"},    // the current directory
  };
  // A closing backslash counts as a separator and comes out as a slash, so no second one is added.
  for (const auto& [directory, path] : cases) EXPECT_EQ(DriverFilePath(directory, "VGA.DRV"), path);
}
