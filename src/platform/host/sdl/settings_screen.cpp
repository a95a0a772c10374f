/*
 * Lets the player change a copy of the settings from the keyboard, row by row. The constructor
 * gives each row its list of values, or an empty list for a game key, and that emptiness decides
 * later what the row can do. Press moves between rows, passes Left and Right to Step, and hands
 * the key that follows Enter on a game key to Bind. Step and Bind change chosen_, and Lines reads
 * it afresh to build the text.
 */
#include "platform/host/sdl/settings_screen.h"

#include <algorithm>
#include <cstdlib>

#include "platform/host/sdl/host_keys.h"
#include "platform/host/sdl/key_map.h"

namespace {

// Must match the lines that Lines puts before the first row, since ChosenLine adds it to row_.
constexpr int FirstLine = 2;  // after the title and a blank line
constexpr size_t LabelWidth = 32;

// Every value of `key` that the settings file takes among `candidates`, in
// their order.
std::vector<std::string> Taken(const std::string& key, const std::vector<std::string>& candidates) {
  // Each candidate is tried on a fresh Settings, and the list keeps it as SettingValue spells it,
  // because Step searches for that spelling.
  std::vector<std::string> values;
  for (const std::string& value : candidates) {
    Settings trial;
    if (ApplySetting(trial, key, value).empty()) values.push_back(SettingValue(trial, key));
  }
  return values;
}

std::vector<std::string> Numbers(int from, int to, int step) {
  std::vector<std::string> numbers;
  for (int n = from; n <= to; n += step) numbers.push_back(std::to_string(n));
  return numbers;
}

// The rates a PC keyboard's typematic command sets, slowest first.
const std::vector<std::string> PcRates = {
    "2.0",  "2.1",  "2.3",  "2.5",  "2.7",  "3.0",  "3.3",  "3.7",  "4.0",  "4.3",  "4.6",
    "5.0",  "5.5",  "6.0",  "6.7",  "7.5",  "8.0",  "8.6",  "9.2",  "10.0", "10.9", "12.0",
    "13.3", "15.0", "16.0", "17.1", "18.5", "20.0", "21.8", "24.0", "26.7", "30.0"};

std::vector<std::string> Chords() {
  std::vector<std::string> names;
  // The bits of `held` run through eight combinations of three flags, so 16 chords come before
  // "none", starting with key 12 alone.
  for (int key : {12, 11}) {
    for (int held = 0; held < 8; ++held) {
      names.push_back(ChordName({key, (held & 2) != 0, (held & 4) != 0, (held & 1) != 0}));
    }
  }
  names.push_back("none");
  return names;
}

}  // namespace

SettingsScreen::SettingsScreen(const Settings& settings) : chosen_(settings) {
  rows_ = {
      {"Scaling", "scale", Taken("scale", {"sharp", "integer", "smooth"})},
      {"Full screen", "fullscreen", {"no", "yes"}},
      {"Volume", "volume", Numbers(0, 100, 5)},
      {"Mute", "mute", {"no", "yes"}},
      {"Key repeat after (ms)", "typematic_delay", Numbers(250, 1000, 250)},
      {"Key repeats a second", "typematic_rate", Taken("typematic_rate", PcRates)},
      {"Pause when the window is left", "pause_on_focus_loss", {"no", "yes"}},
      {"Screenshot key", "screenshot_key", Taken("screenshot_key", Chords())},
  };
  // The game's keys a player most often moves elsewhere.
  for (const char* game : {"Left", "Right", "Ctrl", "Space", "Esc"}) {
    // The empty list marks a game key; its name serves both as label and as the key that remaps
    // are matched against.
    rows_.push_back({game, game, {}});
  }
}

bool SettingsScreen::Press(SDL_Scancode key, uint16_t mods) {
  if (binding_) {
    // Cleared first, so one key ends the wait whether Bind takes it or not; Escape here only
    // cancels and leaves the screen open.
    binding_ = false;
    if (key != SDL_SCANCODE_ESCAPE) Bind(key);
    return true;
  }
  const int rows = static_cast<int>(rows_.size());
  switch (key) {
    case SDL_SCANCODE_ESCAPE:
      return false;
    case SDL_SCANCODE_F11:
      return !(mods & KMOD_SHIFT);
    case SDL_SCANCODE_UP:
      // Adding `rows` keeps the remainder from going negative: with 13 rows, Up from row 0 gives
      // 12.
      row_ = (row_ + rows - 1) % rows;
      break;
    case SDL_SCANCODE_DOWN:
      row_ = (row_ + 1) % rows;
      break;
    case SDL_SCANCODE_LEFT:
      Step(-1);
      break;
    case SDL_SCANCODE_RIGHT:
      Step(1);
      break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      binding_ = rows_[row_].values.empty();
      break;
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_BACKSPACE:
      if (rows_[row_].values.empty()) {
        // Several physical keys may play one game key, so all its remaps go.
        std::erase_if(chosen_.keyRemaps,
                      [&](const KeyRemap& remap) { return remap.game == rows_[row_].key; });
      }
      break;
    default:
      break;
  }
  return true;
}

void SettingsScreen::Step(int by) {
  const Row& row = rows_[row_];
  if (row.values.empty()) return;
  const std::string now = SettingValue(chosen_, row.key);
  const int count = static_cast<int>(row.values.size());
  const auto at = std::find(row.values.begin(), row.values.end(), now);
  int index = static_cast<int>(at - row.values.begin()) + by;
  if (at == row.values.end()) {
    // A number from the file between the steps: the next step its way.
    const double number = std::atof(now.c_str());
    // The scan starts at the far end and stops at the first value past the number: a volume of 42
    // becomes 45 on Right and 40 on Left.
    index = by > 0 ? 0 : count - 1;
    while (index >= 0 && index < count &&
           (by > 0 ? std::atof(row.values[index].c_str()) <= number
                   : std::atof(row.values[index].c_str()) >= number)) {
      index += by;
    }
  }
  // The ends hold instead of wrapping: Right at volume 100 gives index 21, brought back to 20.
  index = std::clamp(index, 0, count - 1);
  ApplySetting(chosen_, row.key, row.values[index]);
}

void SettingsScreen::Bind(SDL_Scancode key) {
  // The window's own keys never reach the game, so they cannot play as one.
  if (HostKeyOf(key, 0, chosen_.screenshotKey) != HostKey::None) return;
  const char* name = SDL_GetScancodeName(key);
  if (!name || !*name) return;
  ApplyKeyRemap(chosen_, name, rows_[row_].key, IsKeyName);
}

std::vector<std::string> SettingsScreen::Lines() const {
  std::vector<std::string> lines = {"SETTINGS", ""};
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    std::string value;
    if (!row.values.empty()) {
      value = SettingValue(chosen_, row.key);
    } else if (binding_ && static_cast<int>(i) == row_) {
      value = "press a key...";
    } else {
      for (const KeyRemap& remap : chosen_.keyRemaps) {
        if (remap.game == row.key) value += (value.empty() ? "" : ", ") + remap.physical;
      }
      if (value.empty()) value = "its own key";
    }
    std::string line = row.label;
    // Keeps at least one space before the value, even after a label of 32 characters or more.
    line.resize(std::max(LabelWidth, line.size() + 1), ' ');
    lines.push_back(line + value);
  }
  lines.push_back("");
  lines.push_back("Up, Down: choose   Left, Right: change");
  lines.push_back("Enter: press the key to play as it");
  lines.push_back("Delete: its own key again");
  lines.push_back("Esc, Shift+F11: close and save");
  return lines;
}

int SettingsScreen::ChosenLine() const { return FirstLine + row_; }
