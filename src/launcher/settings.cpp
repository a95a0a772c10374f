/*
 * Checks, stores and writes back settings given as text, by one table of rules that the command
 * line and the settings file both go through. ReadSettingsText hands its text to inih: ReadLine
 * supplies and counts the lines, TakeLine gets each name and value back, and one FileReader
 * carries the state between them. A bad line in a file is a warning, and reading goes on;
 * ApplySetting and ApplyKeyRemap return their reason as a string, empty on success, and leave it
 * to the caller how to report it.
 */
#include "launcher/settings.h"

#include <ini.h>
#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "platform/hosts/common/key_map.h"
#include "platform/safe_files.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes beyond ASCII are where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::optional<bool> ParseYesNo(std::string_view value) {
  const std::string word = Lower(value);
  if (word == "yes" || word == "true" || word == "on" || word == "1") return true;
  if (word == "no" || word == "false" || word == "off" || word == "0") return false;
  return std::nullopt;
}

// Takes the whole text or nothing: "60%", " 60" and "+60" are refused, and so is a number too
// large for int. "-5" passes, so the callers check the range.
std::optional<int> ParseWhole(std::string_view value) {
  int number = 0;
  const char* end = value.data() + value.size();
  auto [stop, error] = std::from_chars(value.data(), end, number);
  if (value.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

// "10.9" is 109 tenths; at most one digit after the point.
std::optional<int> ParseTenths(std::string_view value) {
  // "10.9" gives the fraction "9" and the whole 10, so 109; "10" has no point and gets the
  // fraction "0", so 100. "10." and "10.95" are refused because their fractions do not have
  // exactly one digit.
  const size_t point = value.find('.');
  const std::string_view fraction = point == value.npos ? "0" : value.substr(point + 1);
  if (fraction.size() != 1 || !std::isdigit(static_cast<unsigned char>(fraction[0]))) {
    return std::nullopt;
  }
  std::optional<int> whole = ParseWhole(value.substr(0, point));
  // The limit keeps the multiplication by ten far from overflow; the range of the setting itself
  // is checked by its rule.
  if (!whole || *whole < 0 || *whole > 1000) return std::nullopt;
  return *whole * 10 + (fraction[0] - '0');
}

std::string Refusal(std::string_view key, std::string_view value, std::string_view expected) {
  return "bad value '" + std::string(value) + "' for " + std::string(key) + " (" +
         std::string(expected) + ")";
}

// "shift+F12", "Ctrl + Alt + F11" (any order, any case), or "none".
std::optional<FunctionKeyChord> ParseChord(std::string_view value) {
  // A function key of 0 stands for no chord at all, which is what "none" returns here.
  FunctionKeyChord chord{0, false, false, false};
  if (Lower(value) == "none") return chord;
  std::string_view rest = value;
  while (!rest.empty()) {
    const size_t plus = rest.find('+');
    std::string part = Lower(rest.substr(0, plus));
    // Blanks around a part are cut off, so "Ctrl + F12" gives "ctrl" and "f12". A part of blanks
    // only becomes empty and is refused below.
    part.erase(0, part.find_first_not_of(" \t"));
    part.erase(part.find_last_not_of(" \t") + 1);
    rest = plus == rest.npos ? std::string_view() : rest.substr(plus + 1);
    if (chord.functionKey != 0) return std::nullopt;  // the F key comes last
    if (part == "ctrl" || part == "control") {
      chord.ctrl = true;
    } else if (part == "alt") {
      chord.alt = true;
    } else if (part == "shift") {
      chord.shift = true;
    } else if (part == "f11" || part == "f12") {
      chord.functionKey = part == "f11" ? 11 : 12;
    } else {
      return std::nullopt;
    }
  }
  // Reached with modifiers alone, as in "Ctrl", or with an empty value; neither names a key to
  // press.
  if (chord.functionKey == 0) return std::nullopt;
  return chord;
}

// F11 and F12 alone switch full screen and the sound, Shift+F11 opens the
// settings: those stay theirs.
bool IsFreeForScreenshots(const FunctionKeyChord& chord) {
  // Shift+F12 and Ctrl+F11 are free, as is "none"; F12 alone and Shift+F11 are not. Ctrl+Shift+F11
  // is free as well, since only the exact chord of the settings screen is held back.
  const bool plain = !chord.ctrl && !chord.alt && !chord.shift;
  const bool settingsKey = chord.functionKey == 11 && chord.shift && !chord.ctrl && !chord.alt;
  return chord.functionKey == 0 || !(plain || settingsKey);
}

// One setting: its description and the two functions that read and write it. A `set` that returns
// false must leave the Settings untouched, because TakeLine then reports the value still in force.
// What `show` writes should be something `set` accepts, as Remember saves settings that way.
struct Rule {
  SettingInfo info;
  // Sets the setting; false when the value is not one it takes.
  std::function<bool(Settings&, std::string_view)> set;
  // The setting's value as a settings file line writes it.
  std::function<std::string(const Settings&)> show;
};

// Leaves `values` and `argument` empty. AddSettings takes that as the sign to make a pair of
// flags, and ApplySetting to word the refusal as "yes or no".
Rule YesNo(std::string_view key, bool Settings::*member, std::string_view help) {
  return {{key, "", "", help},
          [member](Settings& settings, std::string_view value) {
            std::optional<bool> yes = ParseYesNo(value);
            if (yes) settings.*member = *yes;
            return yes.has_value();
          },
          [member](const Settings& settings) { return settings.*member ? "yes" : "no"; }};
}

// `allowed` is asked only after the text has parsed as a whole number, and the member is written
// only when it agrees.
Rule Whole(std::string_view key, std::string_view values, std::string_view argument,
           int Settings::*member, std::function<bool(int)> allowed, std::string_view help) {
  return {{key, values, argument, help},
          [member, allowed](Settings& settings, std::string_view value) {
            std::optional<int> number = ParseWhole(value);
            if (!number || !allowed(*number)) return false;
            settings.*member = *number;
            return true;
          },
          [member](const Settings& settings) { return std::to_string(settings.*member); }};
}

// The one list of settings, built at the first call. A row added here becomes an option with its
// help and a line of the settings file without further code; its order is that of SettingInfos().
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = {
      YesNo("fullscreen", &Settings::fullscreen, "start in full screen"),
      {{"scale", "sharp, integer or smooth", "MODE",
        "sharp (crisp pixels, the default), integer (black borders) or smooth"},
       [](Settings& settings, std::string_view value) {
         const std::string mode = Lower(value);
         if (mode == "sharp") {
           settings.scaling = Scaling::Sharp;
         } else if (mode == "integer") {
           settings.scaling = Scaling::Integer;
         } else if (mode == "smooth") {
           settings.scaling = Scaling::Smooth;
         } else {
           return false;
         }
         return true;
       },
       [](const Settings& settings) {
         return settings.scaling == Scaling::Sharp     ? "sharp"
                : settings.scaling == Scaling::Integer ? "integer"
                                                       : "smooth";
       }},
      Whole(
          "volume", "0 to 100", "PERCENT", &Settings::volume,
          [](int v) { return v >= 0 && v <= 100; }, "the speaker's volume, 0 to 100"),
      YesNo("mute", &Settings::mute, "start silent (F12 switches)"),
      YesNo("pause_on_focus_loss", &Settings::pauseOnFocusLoss,
            "pause when the window loses the keyboard"),
      Whole(
          "typematic_delay", "250, 500, 750 or 1000", "MS", &Settings::typematicDelayMs,
          [](int ms) { return ms == 250 || ms == 500 || ms == 750 || ms == 1000; },
          "a held key repeats after 250, 500, 750 or 1000 ms"),
      {{"typematic_rate", "2 to 30, tenths allowed", "RATE",
        "then repeats RATE times a second, 2 to 30 (10.9)"},
       [](Settings& settings, std::string_view value) {
         std::optional<int> tenths = ParseTenths(value);
         // The bounds are in tenths, so 20 and 300 are the rates 2 and 30.
         if (!tenths || *tenths < 20 || *tenths > 300) return false;
         settings.typematicRepeatsPerTenSeconds = *tenths;
         return true;
       },
       [](const Settings& settings) {
         const int tenths = settings.typematicRepeatsPerTenSeconds;
         // 109 is written as "10.9" and 100 as "10.0", both of which ParseTenths reads back to the
         // same number.
         return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
       }},
      YesNo("gamepad", &Settings::gamepad, "a gamepad plays as the keys"),
      {{"screenshot_key", "Shift+F12, Ctrl+F12, Alt+F11 ... or none", "KEY",
        "also saves the picture, as Print Screen does (Shift+F12)"},
       [](Settings& settings, std::string_view value) {
         std::optional<FunctionKeyChord> chord = ParseChord(value);
         if (!chord || !IsFreeForScreenshots(*chord)) return false;
         settings.screenshotKey = *chord;
         return true;
       },
       [](const Settings& settings) { return ChordName(settings.screenshotKey); }},
      YesNo("keep_replays", &Settings::keepReplays,
            "keep the game of every high score beside the table"),
      {{"score_server", "an http:// or https:// address, or none", "URL",
        "send every game that enters the table to the shared table at URL"},
       [](Settings& settings, std::string_view value) {
         // An empty address means no server; it is written back as "none", so that a saved line
         // can be read again.
         if (Lower(value) == "none") {
           settings.scoreServer.clear();
           return true;
         }
         // A plain address of a server, with nothing in it a shell, a header
         // or a note would take for something else.
         const bool plain =
             value.size() <= 1024 && std::none_of(value.begin(), value.end(), [](char c) {
               // The comparison is unsigned, so it refuses blanks and control characters but not
               // the bytes of UTF-8 letters.
               return static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == '"' || c == '\\';
             });
         const std::string lower = Lower(value);
         const bool web = lower.starts_with("http://") || lower.starts_with("https://");
         if (!plain || !web || value.find("://") + 3 >= value.size()) return false;
         settings.scoreServer = value;
         return true;
       },
       [](const Settings& settings) {
         return settings.scoreServer.empty() ? std::string("none") : settings.scoreServer;
       }},
      {{"skip_waits", "yes, no or ranks", "WHEN",
        "a watched run skips its time on menus and waiting for keys: yes, no, or ranks "
        "(for --playback-rank only, the default)"},
       [](Settings& settings, std::string_view value) {
         const std::string when = Lower(value);
         if (when == "ranks") {
           settings.skipWaits = SkipWaits::Ranks;
         } else if (std::optional<bool> yes = ParseYesNo(when)) {
           settings.skipWaits = *yes ? SkipWaits::Always : SkipWaits::Never;
         } else {
           return false;
         }
         return true;
       },
       [](const Settings& settings) {
         return settings.skipWaits == SkipWaits::Ranks    ? "ranks"
                : settings.skipWaits == SkipWaits::Always ? "yes"
                                                          : "no";
       }},
  };
  return rules;
}

// Far more than every setting and key takes.
constexpr size_t LargestSettingsFile = 1 << 16;

constexpr const char* NotASetting = "not a 'key = value' line; ignored";

// What one reading of a text shares between ReadLine and TakeLine. It holds a view and references
// only, so the text, path and the rest must outlive the parse.
struct FileReader {
  std::string_view rest;  // the file's text not yet read
  bool atEnd = false;     // a read met the end of the text
  const std::string& path;
  const KeyNameCheck& isKeyName;
  std::ostream& warnings;
  Settings& settings;
  int line = 0;  // the line being read
  // Lines already warned about. Several checks can object to the same line, and only the first
  // reason is printed.
  std::set<int> warned = {};

  void Warn(const std::string& why) {
    if (warned.insert(line).second) {
      warnings << "quentaro: " << path << ":" << line << ": " << why << "\n";
    }
  }
};

// Hands inih one line at a time, counting them; a line too long for inih is
// refused whole instead of being read as several.
char* ReadLine(char* buffer, int size, void* stream) {
  auto& reader = *static_cast<FileReader*>(stream);
  // As fgets reads a file: up to and with the next line end, at most size - 1
  // characters.
  if (reader.rest.empty()) return nullptr;
  // One character of the buffer is kept for the closing zero. The line end is copied too, since
  // its presence tells below that the line came through whole.
  size_t taken = 0;
  while (taken + 1 < size_t(size) && taken < reader.rest.size()) {
    if (reader.rest[taken++] == '\n') break;
  }
  reader.rest.copy(buffer, taken);
  buffer[taken] = '\0';
  reader.rest.remove_prefix(taken);
  // A last line without a line end is still complete: there was room left in the buffer, so the
  // read stopped because the text ran out and not because the line was too long.
  reader.atEnd = reader.rest.empty() && buffer[taken - 1] != '\n' && taken + 1 < size_t(size);
  // Counted before the checks, so that their warnings and those of TakeLine name this line.
  reader.line++;
  std::string_view read(buffer);
  const size_t start = read.find_first_not_of(" \t\r\n");
  // Blank lines, comments and section headers need no separator; other lines without '=' or ':'
  // are reported here one by one, since inih's result names just one line.
  if (start != std::string_view::npos && std::string_view(";#[").find(read[start]) == read.npos &&
      read.find_first_of("=:") == read.npos) {
    reader.Warn(NotASetting);
  }
  if (read.back() == '\n' || reader.atEnd) return buffer;
  reader.Warn("line too long; ignored");
  // Drops the rest of the long line up to and with its line end. Without this the next call would
  // return the remainder as a line of its own, and the count would run ahead of the file.
  const size_t lineEnd = reader.rest.find('\n');
  reader.rest.remove_prefix(lineEnd == reader.rest.npos ? reader.rest.size() : lineEnd + 1);
  // inih gets an empty line instead of the cut-off start, so no setting is taken from it and
  // parsing continues.
  buffer[0] = '\0';
  return buffer;
}

// `value` without a comment after it: "60 # loud" is 60, as "60 ; loud" is.
std::string_view WithoutComment(std::string_view value) {
  // A '#' starts a comment only after a space or tab, so "a#b" stays whole while "a #b" becomes
  // "a". The loop goes on to later ones when a '#' does not qualify.
  for (size_t hash = value.find('#'); hash != value.npos; hash = value.find('#', hash + 1)) {
    if (hash > 0 && (value[hash - 1] == ' ' || value[hash - 1] == '\t')) {
      value = value.substr(0, hash);
      break;
    }
  }
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return value;
}

// Called by inih for each name and value. Lines before the first section header are settings,
// those under [keys] are remaps with the physical key as the name.
int TakeLine(void* user, const char* section, const char* name, const char* rawValue) {
  auto& reader = *static_cast<FileReader*>(user);
  const std::string_view value = WithoutComment(rawValue);
  std::string why, kept;
  const std::string part = Lower(section);
  if (part.empty()) {
    why = ApplySetting(reader.settings, name, value);
    // Read after the attempt, so it is the value in force. With a volume of 60, "volume = 200"
    // warns "bad value '200' for volume (0 to 100); using 60". An unknown name has no value, and
    // its warning ends in "ignored".
    kept = SettingValue(reader.settings, name);
  } else if (part == "keys") {
    why = ApplyKeyRemap(reader.settings, name, value, reader.isKeyName);
  } else {
    why = "unknown section [" + std::string(section) + "]";
  }
  if (!why.empty()) reader.Warn(why + (kept.empty() ? "; ignored" : "; using " + kept));
  // inih takes 0 as an error on this line. The problem has been reported by now, so the answer is
  // success in every case.
  return 1;
}

}  // namespace

const std::vector<std::string_view>& GameKeyNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const NamedGameKey& key : GameKeys) all.push_back(key.name);
    return all;
  }();
  return names;
}

// Writes a chord in a form ParseChord reads back, with the modifiers in one fixed order however
// they were typed.
std::string ChordName(const FunctionKeyChord& chord) {
  if (chord.functionKey == 0) return "none";
  std::string name;
  if (chord.ctrl) name += "Ctrl+";
  if (chord.alt) name += "Alt+";
  if (chord.shift) name += "Shift+";
  return name + "F" + std::to_string(chord.functionKey);
}

// Copies the descriptions out of the rules once, so callers get a lasting list without seeing the
// functions behind it.
const std::vector<SettingInfo>& SettingInfos() {
  static const std::vector<SettingInfo> infos = [] {
    std::vector<SettingInfo> all;
    for (const Rule& rule : Rules()) all.push_back(rule.info);
    return all;
  }();
  return infos;
}

// The key is matched in any case, so "Volume" finds "volume". Returns at the first rule with that
// key, with "" when the value was stored and the reason when not.
std::string ApplySetting(Settings& settings, std::string_view key, std::string_view value) {
  const std::string name = Lower(key);
  for (const Rule& rule : Rules()) {
    if (rule.info.key != name) continue;
    if (rule.set(settings, value)) return "";
    return Refusal(name, value, rule.info.values.empty() ? "yes or no" : rule.info.values);
  }
  return "unknown setting '" + std::string(key) + "'";
}

std::string SettingValue(const Settings& settings, std::string_view key) {
  const std::string name = Lower(key);
  for (const Rule& rule : Rules()) {
    if (rule.info.key == name) return rule.show(settings);
  }
  return "";
}

// Checks both keys before it touches the list, so a refused remap leaves an earlier one for the
// same key in place.
std::string ApplyKeyRemap(Settings& settings, std::string_view physical, std::string_view game,
                          const KeyNameCheck& isKeyName) {
  std::string target;
  for (std::string_view name : GameKeyNames()) {
    // Takes the spelling of the table, not the player's, so that the stored name does not vary
    // with the case it was typed in.
    if (Lower(name) == Lower(game)) target = name;
  }
  // A single letter or digit is a game key by itself and is stored in upper case: "a" becomes "A".
  if (game.size() == 1 && std::isalnum(static_cast<unsigned char>(game[0]))) {
    target = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(game[0]))));
  }
  if (target.empty()) {
    std::string names;
    for (std::string_view name : GameKeyNames()) names += std::string(name) + ", ";
    return "unknown game key '" + std::string(game) + "' (" + names + "or a letter or digit)";
  }
  if (physical.empty()) return "no key to remap to " + target;
  if (!isKeyName(physical)) return "no key is named '" + std::string(physical) + "'";
  // Each physical key has one remap at most: the old one goes, whatever its case, and the new one
  // joins at the end. On the command line and in the file the last mention therefore counts.
  std::erase_if(settings.keyRemaps,
                [&](const KeyRemap& remap) { return Lower(remap.physical) == Lower(physical); });
  settings.keyRemaps.push_back({std::string(physical), target});
  return "";
}

// A file that cannot be read leaves `settings` as they were and gives no warning, so starting
// without a settings file is quiet.
void ReadSettingsFile(const std::string& path, Settings& settings, const KeyNameCheck& isKeyName,
                      std::ostream& warnings) {
  std::string text;
  // A pipe, a device or a giant is no settings file.
  if (ReadFileGuarded(path, LargestSettingsFile, text) != 0 || text.empty()) return;
  ReadSettingsText(text, path, settings, isKeyName, warnings);
}

void ReadSettingsText(std::string_view text, const std::string& path, Settings& settings,
                      const KeyNameCheck& isKeyName, std::ostream& warnings) {
  if (text.empty()) return;
  // The values follow the order of FileReader's first six members; the line count and the set of
  // warned lines start from their defaults.
  FileReader reader{text, false, path, isKeyName, warnings, settings};
  // The reader is passed twice, once as the stream for ReadLine and once as the user data for
  // TakeLine, which is how the two share the line number.
  const int firstError = ini_parse_stream(ReadLine, &reader, TakeLine, &reader);
  // inih tells only the first line it could not parse at all.
  if (firstError > 0) {
    // By now the count stands at the end of the text, so it is set back to the line inih names. If
    // that line has been warned about already, Warn stays silent.
    reader.line = firstError;
    reader.Warn(NotASetting);
  }
}
