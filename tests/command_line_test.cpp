/*
 * Feeds argument lists to ParseCommandLine and checks the three things it gives back: the exit
 * code, the changed settings and the text on its two output streams. The helper Parse supplies the
 * program name and string streams and hands the results over as an Outcome, while the Settings
 * stay with the caller, so a test can fill them beforehand or compare them afterwards. Accepted
 * options yield no exit code, refused ones yield 2 with a message, and help and version yield 0.
 */
#include "launcher/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

namespace {

// An empty exitCode means the arguments were accepted and parsing did not ask the program to end.
// It is distinct from 0, which help and version return.
struct Outcome {
  std::optional<int> exitCode;
  std::string out, err;
};

// The desktop has every key but one.
bool IsKeyName(std::string_view name) { return name != "Bogus"; }

// Takes the list by value because it puts the program name in front as argv[0]. No null pointer
// follows the last argument, so the count alone marks the end of the list.
Outcome Parse(std::vector<const char*> arguments, Settings& settings) {
  arguments.insert(arguments.begin(), "quentaro");
  std::ostringstream out, err;
  std::optional<int> code = ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(),
                                             settings, IsKeyName, out, err);
  return {code, out.str(), err.str()};
}

// The change is applied to default settings to build what the arguments should produce.
struct OptionCase {
  std::vector<const char*> arguments;
  std::function<void(Settings&)> change;
};

TEST(CommandLine, OptionsSetTheirSettings) {
  // Options are taken from left to right and the last one wins: volume 10 and then 20 leaves 20. A
  // rate of 30 a second is stored per ten seconds, hence 300.
  const OptionCase cases[] = {
      {{}, [](Settings&) {}},
      {{"--fullscreen"}, [](Settings& s) { s.fullscreen = true; }},
      {{"--fullscreen", "--window"}, [](Settings&) {}},
      {{"--window", "--fullscreen"}, [](Settings& s) { s.fullscreen = true; }},
      {{"--mute", "--no-mute", "--mute"}, [](Settings& s) { s.mute = true; }},
      {{"--volume", "10", "--volume", "20"}, [](Settings& s) { s.volume = 20; }},
      {{"--scale", "smooth"}, [](Settings& s) { s.scaling = Scaling::Smooth; }},
      {{"--scale=integer"}, [](Settings& s) { s.scaling = Scaling::Integer; }},
      {{"--volume", "35", "--mute"}, [](Settings& s) { s.volume = 35, s.mute = true; }},
      {{"--no-pause-on-focus-loss", "--no-gamepad", "--no-keep-replays"},
       [](Settings& s) { s.pauseOnFocusLoss = s.gamepad = s.keepReplays = false; }},
      {{"--typematic-delay", "750", "--typematic-rate", "30"},
       [](Settings& s) { s.typematicDelayMs = 750, s.typematicRepeatsPerTenSeconds = 300; }},
      {{"--key", "A=Left", "--key", "D=Right"},
       [](Settings& s) {
         // A repeated --key adds a remap, unlike a repeated --volume, which replaces the value
         // before it.
         s.keyRemaps = {{"A", "Left"}, {"D", "Right"}};
       }},
      {{"--dir", "/tmp/scores"}, [](Settings& s) { s.dir = "/tmp/scores"; }},
      {{"--user-dir"}, [](Settings&) {}},  // as without --dir
      {{"--record", "game.rec"}, [](Settings& s) { s.record = "game.rec"; }},
      {{"--playback", "game.rec"}, [](Settings& s) { s.playback = "game.rec"; }},
      {{"--verify", "game.rec"}, [](Settings& s) { s.verify = "game.rec"; }},
      {{"--playback-rank", "10"}, [](Settings& s) { s.playbackRank = 10; }},
      {{"--export", "game.rec", "clip.webm", "--export-height", "720"},
       [](Settings& s) {
         s.exportFrom = "game.rec", s.exportTo = "clip.webm", s.exportHeight = 720;
       }},
  };
  for (const OptionCase& c : cases) {
    // Both start from the defaults and are compared whole, so an option that also changed some
    // other setting would fail its case.
    Settings settings, expected;
    c.change(expected);
    Outcome outcome = Parse(c.arguments, settings);
    SCOPED_TRACE(outcome.err);
    EXPECT_FALSE(outcome.exitCode.has_value());
    EXPECT_EQ(settings, expected);
  }
}

TEST(CommandLine, OverridesTheSettingsFileOnlyWhereGiven) {
  // These values play the part of a settings file read earlier. Fullscreen is not on the command
  // line and has to survive.
  Settings settings;
  settings.volume = 30;
  settings.mute = true;
  settings.fullscreen = true;
  Parse({"--volume", "70", "--no-mute"}, settings);
  EXPECT_EQ(settings.volume, 70);
  EXPECT_FALSE(settings.mute);
  EXPECT_TRUE(settings.fullscreen);
}

TEST(CommandLine, RefusesBadOptionsInOneLineWithCode2) {
  struct Refused {
    std::vector<const char*> arguments;
    const char* named;  // what the message must name
  };
  // Covers unknown options, stray words, missing or unusable values, and options that exclude one
  // another.
  const Refused refused[] = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"level3"}, "level3"},
      {{"--volume", "loud"}, "'loud' for volume"},
      {{"--volume"}, "--volume needs a value, PERCENT"},
      {{"--mute", "--key"}, "--key needs a value, PHYSICAL=GAME"},
      {{"--scale", "huge"}, "'huge' for scale"},
      {{"--typematic-rate", "40"}, "'40' for typematic_rate"},
      {{"--key", "A"}, "'A' is not PHYSICAL=GAME"},
      {{"--key", "A=Launch"},
       "unknown game key 'Launch' (Left, Right, Up, Down, Ctrl, Shift, Alt, Space, Esc, Enter, "
       "Backspace, Tab, or a letter or digit)"},
      {{"--key", "Bogus=Left"}, "no key is named 'Bogus'"},
      {{"--mute=perhaps"}, "--mute"},
      {{"--dir", "here", "--user-dir"}, "--user-dir"},
      {{"--playback", "a.rec", "--verify", "b.rec"}, "--verify"},
      {{"--playback-rank", "11"}, "--playback-rank"},
      {{"--export", "game.rec"}, "--export"},
      {{"--export", "a.rec", "a.webm", "--verify", "a.rec"}, "--verify"},
      {{"--export-height", "961"}, "an even number of lines from 240 to 2160"},
  };
  for (const Refused& c : refused) {
    Settings settings;
    Outcome outcome = Parse(c.arguments, settings);
    SCOPED_TRACE(c.named);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("quentaro: ")) << outcome.err;
    // The first line break must be the last character, which makes the message exactly one line.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with("; try 'quentaro --help'\n")) << outcome.err;
  }
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithCode0) {
  Settings settings;
  Outcome help = Parse({"--help"}, settings);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  for (const char* mention :
       {"--fullscreen", "--window", "--scale", "--volume", "--mute", "--typematic-rate", "--key",
        "--dir", "--user-dir", "--record", "QNTRHIGH.TXT", ".local/share/quentaro", "quentaro.conf",
        "Pause", "F11, Alt+Enter", "Shift+F11", "F12", "Print Screen, Shift+F12"}) {
    EXPECT_NE(help.out.find(mention), std::string::npos) << mention;
  }
  Outcome version = Parse({"--version"}, settings);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.starts_with("quentaro ")) << version.out;
  // Both calls shared these settings, so neither may have changed them.
  EXPECT_EQ(settings, Settings{});
}

}  // namespace
