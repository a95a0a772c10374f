// What a player chooses about the desktop game: from the settings file, then
// the command line. None of it changes what the game itself sees (its keys
// and when they arrive, its picture, its clock, its files).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/common/scaler.h"
#include "platform/hosts/common/typematic.h"

// A physical key that makes the keystroke of another key. `physical` is the
// key's name as the desktop names it ("A", "Left Shift"), `game` one of
// GameKeyNames() or a single letter or digit.
struct KeyRemap {
  std::string physical;
  std::string game;
  bool operator==(const KeyRemap&) const = default;
};

// F11 or F12 held with Shift, Ctrl and Alt as chosen: keys the BIOS never
// gave a program of the game's time, so the desktop may have them.
struct FunctionKeyChord {
  int functionKey = 12;  // 11 or 12; 0 for no key at all
  bool ctrl = false, alt = false, shift = true;
  bool operator==(const FunctionKeyChord&) const = default;
};

// Whether a watched run skips the time it spent on menus and waiting for
// keys: always, never, or only for the games behind the high scores.
enum class SkipWaits { Never, Ranks, Always };

// The heights a video of a recorded game may have.
constexpr int MinExportHeight = 240, MaxExportHeight = 2160;

struct Settings {
  bool fullscreen = false;
  Scaling scaling = Scaling::Sharp;
  int volume = 100;  // percent of the speaker's full level
  bool mute = false;
  bool pauseOnFocusLoss = true;
  // A PC keyboard's typematic range: 250, 500, 750 or 1000 ms, then 2.0 to
  // 30.0 repeats a second (kept in tenths).
  int typematicDelayMs = TypematicDelayMicros / 1000;
  int typematicRepeatsPerTenSeconds = TypematicRepeatsPerTenSeconds;
  std::vector<KeyRemap> keyRemaps;
  bool gamepad = true;
  bool keepReplays = true;  // every game kept in memory, saved with its high score
  // The shared table's server (http:// or https://); empty: nothing is ever sent.
  std::string scoreServer;

  // Where the game runs (and so where its high-score file is): `dir`, or
  // when it is empty the player's data folder.
  std::string dir;
  // The key that saves the picture as Print Screen does (which the desktop
  // often keeps for itself).
  FunctionKeyChord screenshotKey;
  // Where the game remembers full screen, mute and volume between runs;
  // empty: nowhere.
  std::string stateFile;
  // Where Print Screen saves its pictures; empty: the folder the game runs in.
  std::string pictureDir;

  // Recorded games: the file to record into, to play back or to verify, and
  // the rank whose game to play back (0: none).
  std::string record;
  std::string playback;
  std::string verify;
  int playbackRank = 0;
  bool replays = false;  // list the table's recorded games
  std::string submit;    // a recorded game to send to the shared table
  SkipWaits skipWaits = SkipWaits::Ranks;
  // A recorded game made into a video: the recording, the video, its lines.
  std::string exportFrom, exportTo;
  int exportHeight = 960;

  bool operator==(const Settings&) const = default;
};

// Whether the desktop has a key of this name; the desktop host knows its
// keys' names.
using KeyNameCheck = std::function<bool(std::string_view name)>;

// The names of the game keys a physical key can be remapped to.
const std::vector<std::string_view>& GameKeyNames();

// Sets `key` (a settings file key such as "volume") from `value`. Returns
// the empty string, or why the key or value is refused; `settings` is then
// unchanged.
std::string ApplySetting(Settings& settings, std::string_view key, std::string_view value);
// The value `key` has in `settings`, as the settings file writes it; empty
// for a key that is not a setting.
std::string SettingValue(const Settings& settings, std::string_view key);
// Adds the remap of the settings file line `physical = game` of [keys], or
// returns why not.
std::string ApplyKeyRemap(Settings& settings, std::string_view physical, std::string_view game,
                          const KeyNameCheck& isKeyName);

// "Ctrl+Shift+F12", "F11", "none" for no key.
std::string ChordName(const FunctionKeyChord& chord);

// The keys of the settings file's plain settings, in the order the help
// lists them, with what each takes and does.
struct SettingInfo {
  std::string_view key;
  std::string_view values;    // empty: yes or no
  std::string_view argument;  // the value's name in the help
  std::string_view help;
};
const std::vector<SettingInfo>& SettingInfos();

// Reads the settings file at `path` into `settings`. A missing file is no
// settings; every line that cannot be used gets one warning naming the file,
// the line and the value kept, and leaves its setting as it was.
void ReadSettingsFile(const std::string& path, Settings& settings, const KeyNameCheck& isKeyName,
                      std::ostream& warnings);
// The same for the settings file's `text`, its warnings naming it `path`.
void ReadSettingsText(std::string_view text, const std::string& path, Settings& settings,
                      const KeyNameCheck& isKeyName, std::ostream& warnings);
