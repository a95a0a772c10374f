/*
 * Fills a Settings from the program's arguments through a CLI11 parser and turns the outcome into
 * an exit code, or none when the program should go on. The options for settings are generated from
 * SettingInfos() and stored by ApplySetting, so the command line and the settings file take the
 * same keys and values. Callbacks write into the caller's Settings during the parse, so a refused
 * argument list may leave some of its options applied. A callback refuses a value by throwing
 * CLI::ValidationError, which ParseCommandLine turns into one line on `err`.
 */
#include "launcher/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Turns a settings file key into its option: "typematic_delay" becomes "--typematic-delay".
std::string OptionName(std::string_view key) {
  std::string name = "--" + std::string(key);
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

constexpr const char* Footer = R"(Keys in the window, besides the game's own:
  Pause             pause until the next key
  F11, Alt+Enter    full screen on and off
  Shift+F11         the settings screen
  F12               sound off and on
  Print Screen, Shift+F12 (or --screenshot-key)
                    save the picture; a note says where
  Closing the window during a game ends it as Esc does; a second close quits.

Files:
  The ten best scores are in QNTRHIGH.TXT in the folder the game runs in: the
  player's own $XDG_DATA_HOME/quentaro (~/.local/share/quentaro), created on
  first start, or DIR with --dir (--dir . for the current folder).
  Settings: $XDG_CONFIG_HOME/quentaro/quentaro.conf
  (~/.config/quentaro/quentaro.conf), one "key = value" line each, the keys
  being the options' names without "--" and with "_" for "-"; yes or no for
  the on/off ones, not --dir, --user-dir, the recorded games' options, --help
  or --version. Remaps go under a [keys] line as "PHYSICAL = GAME".
  The command line overrides the file. See quentaro(6).)";

// What ends the line that refuses an option.
constexpr const char* TryHelp = "; try 'quentaro --help'\n";

// Options with the name of their value only; the help says the rest.
class Formatter : public CLI::Formatter {
 public:
  // A type size of 0 is CLI11's mark of a flag, which takes no value and so shows none.
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_type_size() == 0) return "";
    return " " + option->get_type_name();
  }
};

// The callbacks keep references to `settings` and `isKeyName`, so both must outlive the parse of
// `app`.
void AddSettings(CLI::App& app, Settings& settings, const KeyNameCheck& isKeyName) {
  for (const SettingInfo& info : SettingInfos()) {
    const std::string key(info.key);
    const std::string help(info.help);
    // An empty `values` marks a yes/no setting, as YesNo() in settings.cpp builds it. Such a
    // setting gets two flags, one for each answer, instead of an option with a value.
    if (info.values.empty()) {
      // Taken as they come, so that of "--mute --no-mute" the last counts.
      app.add_flag_callback(
             OptionName(key), [&settings, key] { ApplySetting(settings, key, "yes"); }, help)
          ->trigger_on_parse();
      // The opposite of --fullscreen is --window; the other flags get "--no-" in place of "--", so
      // "--mute" gives "--no-mute".
      const bool window = key == "fullscreen";
      app.add_flag_callback(
             window ? "--window" : "--no-" + OptionName(key).substr(2),
             [&settings, key] { ApplySetting(settings, key, "no"); },
             window ? "start in a window" : "the opposite of " + OptionName(key))
          ->trigger_on_parse();
      continue;
    }
    app.add_option_function<std::string>(
           OptionName(key),
           [&settings, key](const std::string& value) {
             // ApplySetting answers with the reason of a refusal, or "" once the value is stored;
             // throwing is what carries the reason out of the parser.
             std::string why = ApplySetting(settings, key, value);
             if (!why.empty()) throw CLI::ValidationError(OptionName(key), why);
           },
           help)
        ->type_name(std::string(info.argument))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  app.add_option_function<std::vector<std::string>>(
         "--key",
         [&settings, &isKeyName](const std::vector<std::string>& remaps) {
           for (const std::string& remap : remaps) {
             // Only the first '=' splits. "Left=A" gives "Left" and "A"; "=A" gives an empty
             // physical key, which ApplyKeyRemap refuses.
             const size_t equals = remap.find('=');
             std::string why = equals == std::string::npos
                                   ? "'" + remap + "' is not PHYSICAL=GAME"
                                   : ApplyKeyRemap(settings, remap.substr(0, equals),
                                                   remap.substr(equals + 1), isKeyName);
             if (!why.empty()) throw CLI::ValidationError("--key", why);
           }
         },
         "the key PHYSICAL plays as GAME (Left, Ctrl, Space, a letter ...)")
      ->type_name("PHYSICAL=GAME")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// --user-dir stores nothing, since an empty settings.dir already means the player's own folder to
// EnterGameFolder. What it does is refuse to stand beside --dir.
void AddFolders(CLI::App& app, Settings& settings) {
  CLI::Option* dir =
      app.add_option("--dir", settings.dir, "run in the folder DIR")->type_name("DIR");
  app.add_flag_callback(
         "--user-dir", [] {}, "run in the player's own folder, as without --dir")
      ->excludes(dir);
}

// The options gathered in `options` are separate ways to run the program, so no two of them may be
// given together. --export-height stays out of the list because it has to go along with --export.
void AddRecordings(CLI::App& app, Settings& settings) {
  std::vector<CLI::Option*> options = {
      app.add_option("--record", settings.record, "record the run into FILE")->type_name("FILE"),
      app.add_option("--playback", settings.playback, "play the recorded run in FILE back")
          ->type_name("FILE"),
      app.add_option("--verify", settings.verify,
                     "check without a window that FILE plays out as recorded")
          ->type_name("FILE"),
      app.add_option_function<int>(
             "--playback-rank",
             [&settings](int rank) {
               if (rank < 1 || rank > 10) {
                 throw CLI::ValidationError("--playback-rank", "the table has ranks 1 to 10");
               }
               settings.playbackRank = rank;
             },
             "play back the game of rank N in the table")
          ->type_name("N"),
      app.add_flag("--replays", settings.replays,
                   "list the table with the recorded game of each entry, its length and date"),
      app.add_option("--submit", settings.submit,
                     "send the recorded game in FILE to the shared table (score_server)")
          ->type_name("FILE"),
      app.add_option_function<std::vector<std::string>>(
             "--export",
             [&settings](const std::vector<std::string>& files) {
               // expected(2) below makes CLI11 refuse any other count, so both elements are there.
               settings.exportFrom = files[0];
               settings.exportTo = files[1];
             },
             "make the recorded game in FILE into VIDEO (.webm or .mp4), at its own pace")
          ->type_name("FILE VIDEO")
          ->expected(2),
  };
  app.add_option_function<int>(
         "--export-height",
         [&settings](int lines) {
           // An odd height is refused even inside the range. The width follows as 4:3: 960 lines
           // make a picture 1280 wide.
           if (lines < MinExportHeight || lines > MaxExportHeight || lines % 2 != 0) {
             throw CLI::ValidationError("--export-height", "an even number of lines from " +
                                                               std::to_string(MinExportHeight) +
                                                               " to " +
                                                               std::to_string(MaxExportHeight));
           }
           settings.exportHeight = lines;
         },
         "the video's height (default 960), its width 4:3 of it")
      ->type_name("N");
  // Excludes each option from each of the others. The test for the option itself is needed because
  // CLI11 throws when an option is told to exclude itself.
  for (CLI::Option* option : options) {
    for (CLI::Option* other : options) {
      if (other != option) option->excludes(other);
    }
  }
}

}  // namespace

// The order of the handlers matters: CLI::Success and CLI::ArgumentMismatch both derive from
// CLI::ParseError, so the general handler has to come last or it would report --help as an error.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Settings& settings,
                                    const KeyNameCheck& isKeyName, std::ostream& out,
                                    std::ostream& err) {
  CLI::App app("QUENTARO: steer the Deflector, keep the ball in play, clear the blocks.",
               "quentaro");
  app.set_help_flag("-h,--help", "print this help and exit");
  app.set_version_flag("--version", "quentaro " QUENTARO_VERSION, "print the version and exit");
  app.formatter(std::make_shared<Formatter>());
  app.footer(Footer);
  AddSettings(app, settings, isKeyName);
  AddFolders(app, settings);
  AddRecordings(app, settings);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    // CLI11 throws for --help and --version too; exit() prints their text to `out`.
    app.exit(done, out, err);
    return 0;
  } catch (const CLI::ArgumentMismatch& error) {
    // Only the last argument can be an option that runs out of values.
    const std::string last = argv[argc - 1];
    // The lookup gives null instead of throwing when the last argument names no option. "quentaro
    // --volume" finds one that takes a value and reports "--volume needs a value, PERCENT";
    // otherwise CLI11's own message is used.
    const CLI::Option* option = app.get_option_no_throw(last);
    if (option && option->get_type_size() > 0) {
      err << "quentaro: " << last << " needs a value, " << option->get_type_name() << TryHelp;
    } else {
      err << "quentaro: " << error.what() << TryHelp;
    }
    return 2;
  } catch (const CLI::ParseError& error) {
    err << "quentaro: " << error.what() << TryHelp;
    return 2;
  }
  return std::nullopt;
}
