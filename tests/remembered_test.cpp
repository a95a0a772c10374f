/*
 * Checks that Remember and ApplyRemembered carry full screen, mute and volume from one run to the
 * next through a state file. Each test works in a scratch directory, so the relative paths start
 * out absent. Results are compared with whole default Settings, so a stray change to another
 * compared field fails too.
 */
#include "launcher/remembered.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "scratch_directory.h"

namespace fs = std::filesystem;

namespace {

TEST(Remembered, FullScreenMuteAndVolumeComeBackAndNothingElse) {
  ScratchDirectory scratch;
  Settings left;
  left.fullscreen = true;
  left.mute = true;
  left.volume = 35;
  left.scaling = Scaling::Smooth;  // a setting, not remembered
  ASSERT_TRUE(Remember("state/quentaro/state", left));

  Settings next;
  ApplyRemembered("state/quentaro/state", next);
  Settings expected;
  expected.fullscreen = true;
  expected.mute = true;
  expected.volume = 35;
  EXPECT_EQ(next, expected);

  // A state file with more in it gives only its three.
  WriteWholeFile("state/quentaro/state", "scale = integer\nvolume = 20\n[keys]\nA = Left\n");
  Settings other;
  ApplyRemembered("state/quentaro/state", other);
  Settings twenty;
  twenty.volume = 20;
  EXPECT_EQ(other, twenty);
}

TEST(Remembered, NoFileOrAHostileOneIsNothingRemembered) {
  ScratchDirectory scratch;
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  // The volume line is valid but sits behind 1,048,576 filler bytes, so a volume of 5 would show
  // that the oversized file had been read and applied.
  WriteWholeFile("huge", std::string(1 << 20, 'x') + "\nvolume = 5\n");
  WriteWholeFile("damaged", "volume = loud\nmute = perhaps\n\xff\xfe\n");
  for (const char* path : {"", "absent", "folder", "fifo", "/dev/zero", "huge", "damaged"}) {
    SCOPED_TRACE(path);
    Settings settings, unchanged;
    ApplyRemembered(path, settings);
    EXPECT_EQ(settings, unchanged);
  }
}

TEST(Remembered, AFileInTheWayIsNoFolderAndALinkIsReplacedNotFollowed) {
  ScratchDirectory scratch;
  WriteWholeFile("plain", "");
  // "plain" is a regular file, so no folder can be made beneath it and Remember must report
  // failure.
  EXPECT_FALSE(Remember("plain/quentaro/state", Settings{}));
  EXPECT_FALSE(Remember("", Settings{}));

  WriteWholeFile("precious", "mine\n");
  fs::create_symlink(scratch.path() / "precious", "state");
  Settings settings;
  settings.volume = 50;
  ASSERT_TRUE(Remember("state", settings));
  EXPECT_EQ(ReadWholeFile("precious"), "mine\n");
  EXPECT_FALSE(fs::is_symlink("state"));
  Settings back;
  ApplyRemembered("state", back);
  EXPECT_EQ(back.volume, 50);
}

}  // namespace
