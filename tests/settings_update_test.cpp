/*
 * Checks that changed settings are written back by editing only the lines they concern. The first
 * test works on text: UpdatedSettingsText gets the old text with the settings before and after,
 * and its result is compared exactly and then read again. The second runs UpdateSettingsFile on
 * real files, where folders, links, permissions and refusals come in.
 */
#include "launcher/settings_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "scratch_directory.h"

namespace {

// Takes every name, so a remap is never dropped here for its physical key.
bool AnyKey(std::string_view) { return true; }

// Warnings are thrown away, since some cases hold lines that the reader refuses on purpose, such
// as those under [sound].
Settings Read(const std::string& text) {
  WriteWholeFile("read.conf", text);
  Settings settings;
  std::ostringstream warnings;
  ReadSettingsFile("read.conf", settings, AnyKey, warnings);
  return settings;
}

TEST(SettingsUpdate, OnlyTheChangedLinesChangeAndTheRestStaysAsThePlayerWroteIt) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(Settings&)> change;
    std::string expected;
  };
  // Holds what a rewrite could easily lose: "\r\n" line ends, a capital in a name, ":" for "=",
  // spaces before a comment, an empty line and a comment in [keys].
  const std::string mine =
      "# my settings\r\n"
      "Volume = 60   # loud enough\r\n"
      "\r\n"
      "scale: integer\r\n"
      "[keys]\r\n"
      "; my keys\r\n"
      "A = Left\r\n"
      "D = Right\r\n";
  const Case cases[] = {
      {"nothing changed", mine, [](Settings&) {}, mine},
      {"a value, its comment kept", mine, [](Settings& s) { s.volume = 30; },
       "# my settings\r\nVolume = 30   # loud enough\r\n\r\nscale: integer\r\n[keys]\r\n; my "
       "keys\r\nA = Left\r\nD = Right\r\n"},
      {"a new setting, before the first section", mine,
       [](Settings& s) { s.mute = true, s.scaling = Scaling::Smooth; },
       "# my settings\r\nVolume = 60   # loud enough\r\n\r\nscale: smooth\r\nmute = yes\r\n[keys]"
       "\r\n; my keys\r\nA = Left\r\nD = Right\r\n"},
      {"a remap changed, one gone, one new", mine,
       [](Settings& s) {
         // D is not in the new list, so its line goes. A keeps its line with a new value, and Left
         // Shift is added at the end of the section.
         s.keyRemaps = {{"A", "Esc"}, {"Left Shift", "Ctrl"}};
       },
       "# my settings\r\nVolume = 60   # loud enough\r\n\r\nscale: integer\r\n[keys]\r\n; my "
       "keys\r\nA = Esc\r\nLeft Shift = Ctrl\r\n"},
      {"an empty file", "",
       [](Settings& s) {
         // The setting must come before [keys], or it would be read as a remap. An empty file has
         // no line ends to follow, so "\n" is used.
         s.fullscreen = true, s.keyRemaps = {{"W", "Up"}};
       },
       "fullscreen = yes\n[keys]\nW = Up\n"},
      {"no end to the last line", "volume = 60", [](Settings& s) { s.typematicDelayMs = 250; },
       "volume = 60\ntypematic_delay = 250\n"},
      {"a setting in another section is not the setting", "[sound]\nvolume = 10\n",
       [](Settings& s) { s.volume = 90; }, "volume = 90\n[sound]\nvolume = 10\n"},
      {"a line said twice: both", "mute = no\nmute = no ; again\n",
       [](Settings& s) { s.mute = true; }, "mute = yes\nmute = yes ; again\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    // Read from the text itself, so that only what `change` does differs between the two.
    const Settings before = Read(c.text);
    Settings after = before;
    c.change(after);
    const std::string updated = UpdatedSettingsText(c.text, before, after);
    EXPECT_EQ(updated, c.expected);
    EXPECT_EQ(Read(updated), after);  // and it reads back as the player chose
  }
}

TEST(SettingsUpdate, TheFileIsWrittenWholeWhereItIsWithItsPermissions) {
  ScratchDirectory scratch;
  Settings before, after;
  // The one difference from the defaults, so the new file holds just this line.
  after.volume = 40;
  // None yet: made, with its folder.
  ASSERT_EQ(UpdateSettingsFile("config/quentaro/quentaro.conf", before, after), "");
  EXPECT_EQ(ReadWholeFile("config/quentaro/quentaro.conf"), "volume = 40\n");

  // Kept elsewhere through a link: updated there, the link left as it is.
  std::filesystem::create_directory("dotfiles");
  WriteWholeFile("dotfiles/quentaro.conf", "# mine\nvolume = 40\n");
  // Narrower than the usual mode of a new file, so that a replacement made without copying the
  // permissions would show.
  chmod("dotfiles/quentaro.conf", 0600);
  // A relative target is looked up from the link's own folder, config, hence the "..".
  std::filesystem::create_symlink("../dotfiles/quentaro.conf", "config/linked.conf");
  Settings louder = after;
  louder.volume = 80;
  ASSERT_EQ(UpdateSettingsFile("config/linked.conf", after, louder), "");
  EXPECT_TRUE(std::filesystem::is_symlink("config/linked.conf"));
  EXPECT_EQ(ReadWholeFile("dotfiles/quentaro.conf"), "# mine\nvolume = 80\n");
  struct stat status {};
  ASSERT_EQ(stat("dotfiles/quentaro.conf", &status), 0);
  // The mask drops the file type bits, which st_mode holds as well.
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // Something that is not a file is left alone.
  std::filesystem::create_directory("folder.conf");
  // An empty result means success, and any other text is the reason for the failure.
  EXPECT_NE(UpdateSettingsFile("folder.conf", after, louder), "");
  EXPECT_TRUE(std::filesystem::is_directory("folder.conf"));

  // A value that goes on over the next line, or a line too long to read,
  // would read otherwise than the screen wrote it: the file stays as it is.
  for (const std::string& text :
       {std::string("volume = 40\n   70\n"), "volume = 40 # " + std::string(300, 'x') + "\n"}) {
    // Changing only the first line of "volume = 40" would leave the indented 70 behind as part of
    // the value.
    WriteWholeFile("odd.conf", text);
    EXPECT_EQ(UpdateSettingsFile("odd.conf", after, louder),
              "it has lines the screen cannot change; change them by hand");
    EXPECT_EQ(ReadWholeFile("odd.conf"), text);
  }
}

}  // namespace
