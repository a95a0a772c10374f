/*
 * Edits a private copy of the settings by key presses and renders it as lines of text. Press is
 * the entry point and has three modes: waiting for a key to bind, typing a text, and moving among
 * the rows; the first two take every key until they end. Changes go into the copy by setting name
 * through ApplySetting and ApplyKeyRemap, and Lines reads them back from it, so a row shows what
 * the copy holds. The caller learns from a false result that the screen has closed.
 */
#include "platform/hosts/sdl/settings_screen.h"

#include <algorithm>
#include <cstdlib>

#include "platform/hosts/sdl/host_keys.h"
#include "platform/hosts/sdl/key_map.h"

namespace {

// Must equal the number of lines that Lines puts before the first row, or ChosenLine points at the
// wrong one.
constexpr int FirstLine = 2;  // after the title and a blank line
constexpr size_t LabelWidth = 32;
// Limits text rows only; other values are shown at full length.
constexpr size_t ValueWidth = 24;
// The longest text a row takes as it is typed.
constexpr size_t LongestText = 1024;

// Every value of `key` that the settings file takes among `candidates`, in
// their order.
std::vector<std::string> Taken(const std::string& key, const std::vector<std::string>& candidates) {
  std::vector<std::string> values;
  for (const std::string& value : candidates) {
    Settings trial;
    // An empty result means the value was accepted. It is read back rather than copied, so its
    // spelling is the one Step later searches for.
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
  for (int key : {12, 11}) {
    // The bits of `held` run through the eight combinations of three flags: 5 (binary 101) sets
    // the second and third flags and leaves the first off.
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
      {"Scaling", "scale", Row::Values, Taken("scale", {"sharp", "integer", "smooth"})},
      {"Full screen", "fullscreen", Row::Values, {"no", "yes"}},
      {"Volume", "volume", Row::Values, Numbers(0, 100, 5)},
      {"Mute", "mute", Row::Values, {"no", "yes"}},
      {"Key repeat after (ms)", "typematic_delay", Row::Values, Numbers(250, 1000, 250)},
      {"Key repeats a second", "typematic_rate", Row::Values, Taken("typematic_rate", PcRates)},
      {"Pause when the window is left", "pause_on_focus_loss", Row::Values, {"no", "yes"}},
      {"Screenshot key", "screenshot_key", Row::Values, Taken("screenshot_key", Chords())},
      {"Score server", "score_server", Row::Text},
  };
  // The game's keys a player most often moves elsewhere.
  for (const char* game : {"Left", "Right", "Ctrl", "Space", "Esc"}) {
    rows_.push_back({game, game, Row::GameKey});
  }
}

bool SettingsScreen::Press(SDL_Scancode key, uint16_t mods, std::string_view text) {
  if (binding_) {
    // Cleared before the key is looked at, so one press ends the wait even if Bind refuses it.
    // Escape here cancels the binding and leaves the screen open.
    binding_ = false;
    if (key != SDL_SCANCODE_ESCAPE) Bind(key);
    return true;
  }
  if (typing_) {
    if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) {
      typing_ = false;
      // An empty text is stored as "none", the reverse of what Enter does when typing starts.
      // Typing ends even on a refusal, and the next Enter starts again from the stored value.
      refusal_ = ApplySetting(chosen_, rows_[row_].key, typed_.empty() ? "none" : typed_);
    } else if (key == SDL_SCANCODE_ESCAPE) {
      typing_ = false;
    } else if (key == SDL_SCANCODE_BACKSPACE) {
      // A whole UTF-8 character goes.
      while (!typed_.empty() && (typed_.back() & 0xC0) == 0x80) typed_.pop_back();
      // The loop took the continuation bytes, and this takes the lead byte: for C3 A9, A9 goes
      // there and C3 here.
      if (!typed_.empty()) typed_.pop_back();
    } else {
      Type(text);
    }
    return true;
  }
  const int rows = static_cast<int>(rows_.size());
  switch (key) {
    case SDL_SCANCODE_ESCAPE:
      return false;
    case SDL_SCANCODE_F11:
      return !(mods & KMOD_SHIFT);
    case SDL_SCANCODE_UP:
      // Adding `rows` first keeps the remainder from going negative: with 14 rows, row 0 goes to
      // 13.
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
      // On a row of values both flags stay false, so Enter does nothing there.
      binding_ = rows_[row_].kind == Row::GameKey;
      typing_ = rows_[row_].kind == Row::Text;
      if (typing_) {
        typed_ = SettingValue(chosen_, rows_[row_].key);
        if (typed_ == "none") typed_.clear();
        refusal_.clear();
      }
      break;
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_BACKSPACE:
      if (rows_[row_].kind == Row::GameKey) {
        // Removes every physical key bound to this game key, not just the latest.
        std::erase_if(chosen_.keyRemaps,
                      [&](const KeyRemap& remap) { return remap.game == rows_[row_].key; });
      }
      break;
    default:
      break;
  }
  return true;
}

void SettingsScreen::Type(std::string_view text) {
  // Text that would pass the limit is dropped whole, so no character is cut in two.
  if (typing_ && typed_.size() + text.size() <= LongestText) typed_ += text;
}

void SettingsScreen::Step(int by) {
  const Row& row = rows_[row_];
  // Text and game key rows have no values, so Left and Right leave them alone.
  if (row.values.empty()) return;
  const std::string now = SettingValue(chosen_, row.key);
  const int count = static_cast<int>(row.values.size());
  const auto at = std::find(row.values.begin(), row.values.end(), now);
  int index = static_cast<int>(at - row.values.begin()) + by;
  if (at == row.values.end()) {
    // A number from the file between the steps: the next step its way.
    const double number = std::atof(now.c_str());
    // The scan starts at the far end and stops at the first value beyond the current one: from a
    // volume of 42, Right gives 45 and Left gives 40.
    index = by > 0 ? 0 : count - 1;
    while (index >= 0 && index < count &&
           (by > 0 ? std::atof(row.values[index].c_str()) <= number
                   : std::atof(row.values[index].c_str()) >= number)) {
      index += by;
    }
  }
  // Stops at either end instead of wrapping, and catches a scan that ran off the list.
  index = std::clamp(index, 0, count - 1);
  ApplySetting(chosen_, row.key, row.values[index]);
}

void SettingsScreen::Bind(SDL_Scancode key) {
  // The window's own keys never reach the game, so they cannot play as one.
  if (HostKeyOf(key, 0, chosen_.screenshotKey) != HostKey::None) return;
  const char* name = SDL_GetScancodeName(key);
  // SDL gives an empty name for a key it has none for, and a remap is recorded by name.
  if (!name || !*name) return;
  ApplyKeyRemap(chosen_, name, rows_[row_].key, IsKeyName);
}

std::vector<std::string> SettingsScreen::Lines() const {
  std::vector<std::string> lines = {"SETTINGS", ""};
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    const bool chosen = static_cast<int>(i) == row_;
    std::string value;
    if (row.kind == Row::Values) {
      value = SettingValue(chosen_, row.key);
    } else if (row.kind == Row::Text) {
      // Its end, when it is longer than the room there is.
      value = typing_ && chosen ? typed_ + "_" : SettingValue(chosen_, row.key);
      // The dots count towards the width: of 30 bytes the last 21 stay, making 24 in all.
      if (value.size() > ValueWidth) value = "..." + value.substr(value.size() - ValueWidth + 3);
    } else if (binding_ && chosen) {
      value = "press a key...";
    } else {
      for (const KeyRemap& remap : chosen_.keyRemaps) {
        if (remap.game == row.key) value += (value.empty() ? "" : ", ") + remap.physical;
      }
      if (value.empty()) value = "its own key";
    }
    std::string line = row.label;
    // Pads to the value column; a longer label would still get one space and never be cut.
    line.resize(std::max(LabelWidth, line.size() + 1), ' ');
    lines.push_back(line + value);
  }
  // Added even when empty, so the number of lines stays the same when a refusal appears.
  lines.push_back(refusal_.empty() ? "" : ("Not taken: " + refusal_).substr(0, 50));
  lines.push_back("Up, Down: choose   Left, Right: change");
  lines.push_back("Enter: bind a key (Delete: unbind), type");
  lines.push_back("Esc, Shift+F11: close and save");
  return lines;
}

int SettingsScreen::ChosenLine() const { return FirstLine + row_; }
