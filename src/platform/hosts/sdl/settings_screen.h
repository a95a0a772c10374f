// The settings screen the window shows over the paused game (Shift+F11): a
// row for each setting a player changes while playing, chosen with Up and
// Down and changed with Left and Right; on a key's row Enter waits for the
// physical key to play as that game key, on a text's row Enter starts and
// ends typing it. Esc or Shift+F11 closes it.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/settings.h"

class SettingsScreen {
 public:
  explicit SettingsScreen(const Settings& settings);

  // A key went down while the screen is open, making `text` (UTF-8) on the
  // player's layout. False once it has closed.
  bool Press(SDL_Scancode key, uint16_t mods, std::string_view text = {});
  // Text typed apart from its key (an input method's).
  void Type(std::string_view text);

  // The settings as the player has chosen them so far.
  const Settings& Chosen() const { return chosen_; }
  // The screen's text, a line a row, and the line that is chosen.
  std::vector<std::string> Lines() const;
  int ChosenLine() const;

  // A row: a setting of the settings file and the values it steps through,
  // a setting typed as text, or the game key a physical key is bound to.
  struct Row {
    enum Kind { Values, Text, GameKey };
    const char* label;
    std::string key;
    Kind kind;
    std::vector<std::string> values = {};
  };

 private:
  void Step(int by);
  void Bind(SDL_Scancode key);

  Settings chosen_;
  std::vector<Row> rows_;
  int row_ = 0;
  bool binding_ = false;  // Enter was pressed on a key's row
  bool typing_ = false;   // Enter was pressed on a text's row
  std::string typed_;
  std::string refusal_;  // why the text typed last was not taken
};
