#include "launcher/settings_update.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "platform/safe_files.h"

namespace {

constexpr size_t LargestSettingsFile = 1 << 16;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// What the game key of physical key `physical` is in `settings`; empty for
// none.
std::string RemapOf(const Settings& settings, const std::string& physical) {
  for (const KeyRemap& remap : settings.keyRemaps) {
    if (Lower(remap.physical) == physical) return remap.game;
  }
  return "";
}

// One line of the file, split where its value starts and ends: what comes
// after the value (a comment, the line's end) stays.
struct Line {
  std::string text;
  std::string section;  // lower case; empty before the first [section]
  std::string key;      // lower case; empty for no "key = value" line
  size_t valueStart = 0, valueEnd = 0;
};

std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  std::string section;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    Line line{std::string(text.substr(0, end)), section, "", 0, 0};
    text.remove_prefix(end);
    const std::string_view body = Trimmed(line.text);
    if (body.starts_with("[") && body.find(']') != body.npos) {
      section = Lower(Trimmed(body.substr(1, body.find(']') - 1)));
      line.section = section;
    } else if (!body.empty() && body[0] != '#' && body[0] != ';') {
      const size_t equals = line.text.find_first_of("=:");
      if (equals != std::string::npos) {
        line.key = Lower(Trimmed(std::string_view(line.text).substr(0, equals)));
        size_t start = equals + 1;
        while (start < line.text.size() && (line.text[start] == ' ' || line.text[start] == '\t')) {
          ++start;
        }
        size_t stop = start;
        // The value runs to a comment after a blank, or to the line's end.
        while (stop < line.text.size() && line.text[stop] != '\r' && line.text[stop] != '\n' &&
               !((line.text[stop] == '#' || line.text[stop] == ';') &&
                 (line.text[stop - 1] == ' ' || line.text[stop - 1] == '\t'))) {
          ++stop;
        }
        while (stop > start && (line.text[stop - 1] == ' ' || line.text[stop - 1] == '\t')) --stop;
        line.valueStart = start;
        line.valueEnd = stop;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string UpdatedSettingsText(std::string_view text, const Settings& before,
                                const Settings& after) {
  std::vector<Line> lines = Lines(text);
  const std::string newline = text.find("\r\n") != text.npos ? "\r\n" : "\n";
  if (!lines.empty() && !lines.back().text.ends_with("\n")) lines.back().text += newline;

  std::vector<std::string> changed;  // settings, in the help's order
  for (const SettingInfo& info : SettingInfos()) {
    if (SettingValue(before, info.key) != SettingValue(after, info.key)) {
      changed.emplace_back(info.key);
    }
  }
  std::set<std::string> remapped;  // physical keys whose game key changed, lower case
  for (const Settings* side : {&before, &after}) {
    for (const KeyRemap& remap : side->keyRemaps) {
      const std::string physical = Lower(remap.physical);
      if (RemapOf(before, physical) != RemapOf(after, physical)) remapped.insert(physical);
    }
  }

  std::set<std::string> written;
  std::vector<Line> kept;
  for (Line& line : lines) {
    const bool top = line.section.empty();
    const bool setting =
        top && std::find(changed.begin(), changed.end(), line.key) != changed.end();
    const bool remap = line.section == "keys" && remapped.count(line.key) > 0;
    if (!line.key.empty() && (setting || remap)) {
      const std::string value = setting ? SettingValue(after, line.key) : RemapOf(after, line.key);
      written.insert((setting ? "" : "[keys]") + line.key);
      if (value.empty()) continue;  // the remap is gone, and its line with it
      line.text.replace(line.valueStart, line.valueEnd - line.valueStart, value);
    }
    kept.push_back(line);
  }

  // What the file did not say yet: settings before its first section,
  // remaps at the end of its [keys].
  std::vector<std::string> newSettings, newRemaps;
  for (const std::string& key : changed) {
    if (!written.count(key))
      newSettings.push_back(key + " = " + SettingValue(after, key) + newline);
  }
  for (const KeyRemap& remap : after.keyRemaps) {
    if (remapped.count(Lower(remap.physical)) && !written.count("[keys]" + Lower(remap.physical))) {
      newRemaps.push_back(remap.physical + " = " + remap.game + newline);
    }
  }
  std::string updated;
  bool settingsPlaced = newSettings.empty(), remapsPlaced = newRemaps.empty();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!settingsPlaced && !kept[i].section.empty()) {
      for (const std::string& line : newSettings) updated += line;
      settingsPlaced = true;
    }
    updated += kept[i].text;
    const bool lastOfKeys =
        kept[i].section == "keys" && (i + 1 == kept.size() || kept[i + 1].section != "keys");
    if (!remapsPlaced && lastOfKeys) {
      for (const std::string& line : newRemaps) updated += line;
      remapsPlaced = true;
    }
  }
  if (!settingsPlaced) {
    for (const std::string& line : newSettings) updated += line;
  }
  if (!remapsPlaced) {
    updated += "[keys]" + newline;
    for (const std::string& line : newRemaps) updated += line;
  }
  return updated;
}

namespace {

// Whether `text` read as a settings file says of every setting and remap
// that differs between `before` and `after` what `after` says.
bool SaysAsAfter(std::string_view text, const Settings& before, const Settings& after) {
  Settings read;
  std::ostringstream warnings;
  ReadSettingsText(
      text, "", read, [](std::string_view) { return true; }, warnings);
  for (const SettingInfo& info : SettingInfos()) {
    const std::string wanted = SettingValue(after, info.key);
    if (SettingValue(before, info.key) != wanted && SettingValue(read, info.key) != wanted) {
      return false;
    }
  }
  for (const Settings* side : {&before, &after}) {
    for (const KeyRemap& remap : side->keyRemaps) {
      const std::string physical = Lower(remap.physical);
      const std::string wanted = RemapOf(after, physical);
      if (RemapOf(before, physical) != wanted && RemapOf(read, physical) != wanted) return false;
    }
  }
  return true;
}

}  // namespace

std::string UpdateSettingsFile(const std::string& path, const Settings& before,
                               const Settings& after) {
  // A settings file kept elsewhere through a link (as the player's own
  // dotfiles often are) is updated where it is.
  std::error_code error;
  const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
  if (error) return error.message();
  std::string text;
  struct stat status {};
  WriteRules rules;
  if (const int failure = ReadFileGuarded(file.string(), LargestSettingsFile, text)) {
    if (failure != ENOENT) return FileErrorText(failure);
    std::filesystem::create_directories(file.parent_path(), error);
  } else if (stat(file.string().c_str(), &status) == 0) {
    rules.looks = LooksOf(status);
  }
  // A file whose lines read otherwise than they look (a value continued on
  // the next line, a line too long to read) is not changed by guesswork.
  const std::string updated = UpdatedSettingsText(text, before, after);
  if (!SaysAsAfter(updated, before, after)) {
    return "it has lines the screen cannot change; change them by hand";
  }
  if (const int failure = WriteFileSafely(AT_FDCWD, file.string(), updated, rules)) {
    return FileErrorText(failure);
  }
  return "";
}
