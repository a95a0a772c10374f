/*
 * Checks how the text of a settings file becomes a Settings value and a list of warnings. The
 * tests write a small file in a scratch directory, have ReadSettingsFile read it into default
 * settings, and compare both the settings and the exact warning text. IsKeyName stands in for the
 * desktop's knowledge of key names. A value that is refused leaves the setting as it was, which is
 * why the warnings end by naming the value still in use.
 */
#include "launcher/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "scratch_directory.h"

namespace {

struct LineCase {
  const char* line;
  std::function<void(Settings&)> change;  // what the line does to the defaults
  const char* warning;                    // the warning after "FILE:2: ", or "" for none
};

// The desktop has every key but one.
bool IsKeyName(std::string_view name) { return name != "Bogus"; }

// Reads `text` as a settings file; returns the warnings.
std::string Read(const std::string& text, Settings& settings) {
  // The name is given without a folder and comes back unchanged at the head of each warning, so
  // the expected texts depend on it.
  WriteWholeFile("quentaro.conf", text);
  std::ostringstream warnings;
  ReadSettingsFile("quentaro.conf", settings, IsKeyName, warnings);
  return warnings.str();
}

TEST(SettingsFile, EachLineSetsItsSettingOrWarnsNamingTheDefaultKept) {
  // The accepted lines show that names and words match in either case, that ":" serves as well as
  // "=", and that a comment after a value needs white space before it: "60 # loud" gives 60, but
  // "60#loud" is refused whole. The typematic rate is kept in tenths, so 21.8 becomes 218, and
  // 10.95 is refused because it has no whole number of tenths.
  const LineCase cases[] = {
      {"fullscreen = yes", [](Settings& s) { s.fullscreen = true; }, ""},
      {"FullScreen=On", [](Settings& s) { s.fullscreen = true; }, ""},
      {"mute = 1", [](Settings& s) { s.mute = true; }, ""},
      {"pause_on_focus_loss = false", [](Settings& s) { s.pauseOnFocusLoss = false; }, ""},
      {"gamepad = off", [](Settings& s) { s.gamepad = false; }, ""},
      {"keep_replays = no", [](Settings& s) { s.keepReplays = false; }, ""},
      {"screenshot_key = ctrl + ALT+f11",
       [](Settings& s) {
         // The fields are the number of the function key, then Ctrl, Alt and Shift. This case and
         // the next share only Ctrl, which fixes that order.
         s.screenshotKey = {11, true, true, false};
       },
       ""},
      {"screenshot_key = Shift+Ctrl+F12",
       [](Settings& s) {
         // Shift is written before Ctrl here and the result is the same kind of value: modifiers
         // may come in either order, but the function key must be last, as the refused "F12+Shift"
         // shows.
         s.screenshotKey = {12, true, false, true};
       },
       ""},
      {"screenshot_key = none",
       [](Settings& s) {
         // Key number 0 stands for no screenshot key, and the default's Shift has to be cleared
         // with it.
         s.screenshotKey = {0, false, false, false};
       },
       ""},
      {"scale = integer", [](Settings& s) { s.scaling = Scaling::Integer; }, ""},
      {"scale = Smooth ; a comment", [](Settings& s) { s.scaling = Scaling::Smooth; }, ""},
      {"volume = 0", [](Settings& s) { s.volume = 0; }, ""},
      {"volume = 60 # loud", [](Settings& s) { s.volume = 60; }, ""},
      {"volume = 60\t; loud", [](Settings& s) { s.volume = 60; }, ""},
      {"volume = 60 ### loud # very", [](Settings& s) { s.volume = 60; }, ""},
      {"volume: 100", [](Settings& s) { s.volume = 100; }, ""},
      {"typematic_delay = 250", [](Settings& s) { s.typematicDelayMs = 250; }, ""},
      {"typematic_delay = 1000", [](Settings& s) { s.typematicDelayMs = 1000; }, ""},
      {"typematic_rate = 2", [](Settings& s) { s.typematicRepeatsPerTenSeconds = 20; }, ""},
      {"typematic_rate = 30.0", [](Settings& s) { s.typematicRepeatsPerTenSeconds = 300; }, ""},
      {"typematic_rate = 21.8", [](Settings& s) { s.typematicRepeatsPerTenSeconds = 218; }, ""},
      {"  # an indented comment", [](Settings&) {}, ""},
      {"", [](Settings&) {}, ""},
      {"fullscreen = maybe", [](Settings&) {},
       "bad value 'maybe' for fullscreen (yes or no); using no"},
      {"volume = 101", [](Settings&) {}, "bad value '101' for volume (0 to 100); using 100"},
      {"volume = -1", [](Settings&) {}, "bad value '-1' for volume (0 to 100); using 100"},
      {"volume = 50%", [](Settings&) {}, "bad value '50%' for volume (0 to 100); using 100"},
      {"volume = 60#loud", [](Settings&) {},
       "bad value '60#loud' for volume (0 to 100); using 100"},
      {"volume =", [](Settings&) {}, "bad value '' for volume (0 to 100); using 100"},
      {"scale = huge", [](Settings&) {},
       "bad value 'huge' for scale (sharp, integer or smooth); using sharp"},
      {"typematic_delay = 600", [](Settings&) {},
       "bad value '600' for typematic_delay (250, 500, 750 or 1000); using 500"},
      {"typematic_rate = 1.9", [](Settings&) {},
       "bad value '1.9' for typematic_rate (2 to 30, tenths allowed); using 10.9"},
      {"typematic_rate = 30.1", [](Settings&) {},
       "bad value '30.1' for typematic_rate (2 to 30, tenths allowed); using 10.9"},
      {"typematic_rate = 10.95", [](Settings&) {},
       "bad value '10.95' for typematic_rate (2 to 30, tenths allowed); using 10.9"},
      {"typematic_rate = .5", [](Settings&) {},
       "bad value '.5' for typematic_rate (2 to 30, tenths allowed); using 10.9"},
      {"screenshot_key = F12", [](Settings&) {},
       "bad value 'F12' for screenshot_key (Shift+F12, Ctrl+F12, Alt+F11 ... or none); using "
       "Shift+F12"},
      {"screenshot_key = Shift+F11", [](Settings&) {},
       "bad value 'Shift+F11' for screenshot_key (Shift+F12, Ctrl+F12, Alt+F11 ... or none); "
       "using Shift+F12"},
      {"screenshot_key = Shift+F10", [](Settings&) {},
       "bad value 'Shift+F10' for screenshot_key (Shift+F12, Ctrl+F12, Alt+F11 ... or none); "
       "using Shift+F12"},
      {"screenshot_key = F12+Shift", [](Settings&) {},
       "bad value 'F12+Shift' for screenshot_key (Shift+F12, Ctrl+F12, Alt+F11 ... or none); "
       "using Shift+F12"},
      {"score_server = https://scores.example.org/quentaro",
       [](Settings& s) { s.scoreServer = "https://scores.example.org/quentaro"; }, ""},
      {"score_server = http://127.0.0.1:8080",
       [](Settings& s) { s.scoreServer = "http://127.0.0.1:8080"; }, ""},
      {"score_server = None", [](Settings&) {}, ""},
      {"score_server = ftp://scores.example.org", [](Settings&) {},
       "bad value 'ftp://scores.example.org' for score_server (an http:// or https:// address, "
       "or none); using none"},
      {"score_server = https://", [](Settings&) {},
       "bad value 'https://' for score_server (an http:// or https:// address, or none); using "
       "none"},
      {"score_server = http://a b", [](Settings&) {},
       "bad value 'http://a b' for score_server (an http:// or https:// address, or none); using "
       "none"},
      {"score_server = http://a\"b", [](Settings&) {},
       "bad value 'http://a\"b' for score_server (an http:// or https:// address, or none); "
       "using none"},
      {"score_server = scores.example.org", [](Settings&) {},
       "bad value 'scores.example.org' for score_server (an http:// or https:// address, or "
       "none); using none"},
      {"colour = blue", [](Settings&) {}, "unknown setting 'colour'; ignored"},
      {"just some words", [](Settings&) {}, "not a 'key = value' line; ignored"},
      {"[graphics]", [](Settings&) {}, ""},  // only its lines are refused
  };
  // A bad line expects untouched defaults, so a refused value that was stored anyway fails the
  // first comparison even when its warning is right.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Made anew for each case, like the settings, so that no case sees the file or values of the
    // one before.
    ScratchDirectory scratch;
    Settings settings, expected;
    c.change(expected);
    const std::string warnings = Read(std::string("# my settings\n") + c.line + "\n", settings);
    EXPECT_EQ(settings, expected);
    // An empty warning means that nothing at all may be written. Otherwise the whole output must
    // be this one line, so a second warning fails the case too.
    const std::string want =
        *c.warning ? std::string("quentaro: quentaro.conf:2: ") + c.warning + "\n" : "";
    EXPECT_EQ(warnings, want);
  }
}

TEST(SettingsFile, KeysSectionRemapsPhysicalKeysToGameKeys) {
  ScratchDirectory scratch;
  Settings settings;
  const std::string warnings = Read(
      "volume = 40\n"
      "[keys]\n"
      "A = left\n"
      "D = Right\n"
      "Left Shift = Ctrl\n"
      "a = Esc\n"       // the same key again: the last line wins
      "Q = Launch\n"    // not a game key
      "Keypad 5 = x\n"  // a letter
      "Bogus = Left\n"  // no such key
      "[sound]\n"
      "volume = 60\n",
      settings);
  // The 40 stands because the later "volume = 60" belongs to [sound].
  EXPECT_EQ(settings.volume, 40);
  // Physical keys keep the spelling of their line, while game keys take the standard one, so "x"
  // becomes "X". The later "a = Esc" matches "A = left" without regard to case, removes it, and
  // stands in its own place after Left Shift. Order counts in this comparison.
  const std::vector<KeyRemap> remaps = {
      {"D", "Right"}, {"Left Shift", "Ctrl"}, {"a", "Esc"}, {"Keypad 5", "X"}};
  EXPECT_EQ(settings.keyRemaps, remaps);
  EXPECT_EQ(warnings,
            "quentaro: quentaro.conf:7: unknown game key 'Launch' (Left, Right, Up, Down, Ctrl, "
            "Shift, Alt, Space, Esc, Enter, Backspace, Tab, or a letter or digit); ignored\n"
            "quentaro: quentaro.conf:9: no key is named 'Bogus'; ignored\n"
            "quentaro: quentaro.conf:11: unknown section [sound]; ignored\n");
}

TEST(SettingsFile, LineNumbersHoldThroughCrLfLongLinesAndSeveralBadLines) {
  ScratchDirectory scratch;
  Settings settings;
  const std::string warnings = Read(
      "\xEF\xBB\xBFmute = yes\r\n"
      "nonsense\r\n"
      "volume = " +
          std::string(500, '7') +
          "\r\n"
          "more nonsense\r\n"
          "volume = 25\r\n"
          "volume = loud\r\n"  // the earlier line's value stays
          "scale = none",      // no line end at the end of the file
      settings);
  EXPECT_TRUE(settings.mute);
  EXPECT_EQ(settings.volume, 25);
  EXPECT_EQ(warnings,
            "quentaro: quentaro.conf:2: not a 'key = value' line; ignored\n"
            "quentaro: quentaro.conf:3: line too long; ignored\n"
            "quentaro: quentaro.conf:4: not a 'key = value' line; ignored\n"
            "quentaro: quentaro.conf:6: bad value 'loud' for volume (0 to 100); using 25\n"
            "quentaro: quentaro.conf:7: bad value 'none' for scale (sharp, integer or smooth); "
            "using sharp\n");
}

TEST(SettingsFile, AMissingOrUnreadableFileIsNoSettings) {
  ScratchDirectory scratch;
  Settings settings;
  std::ostringstream warnings;
  ReadSettingsFile("absent.conf", settings, IsKeyName, warnings);
  // A folder is there to be found, and on Linux it can even be opened for reading, failing only
  // when it is read, so it tests another path than the absent name.
  std::filesystem::create_directory("folder.conf");
  ReadSettingsFile("folder.conf", settings, IsKeyName, warnings);
  // Both reads went into the same settings and the same stream, so one comparison covers the two.
  EXPECT_EQ(settings, Settings{});
  EXPECT_EQ(warnings.str(), "");
}

}  // namespace
