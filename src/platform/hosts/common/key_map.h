// The PC keyboard as the BIOS reports it, for every host: a key, the
// modifiers held and the text the player's layout made of it become the
// keystroke that goes into the BIOS buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

// A key by its place on a PC keyboard: its set-1 scan code, plus 0xE000 for
// the keys that send the E0 prefix (the grey cursor keys, keypad Enter and /,
// right Ctrl and Alt). 0: a key a PC keyboard of the time lacks.
using PcKey = uint16_t;

enum : PcKey {
  KeyEscape = 0x01,
  KeyBackspace = 0x0E,
  KeyTab = 0x0F,
  KeyEnter = 0x1C,
  KeySpace = 0x39,
  KeyF1 = 0x3B,
  KeyF10 = 0x44,
  KeypadHome = 0x47,
  KeypadLeft = 0x4B,
  KeypadRight = 0x4D,
  KeypadInsert = 0x52,
  KeypadDelete = 0x53,
  KeyLeftCtrl = 0x1D,
  KeyLeftShift = 0x2A,
  KeyLeftAlt = 0x38,
  Extended = 0xE000,
  KeyHome = Extended | 0x47,
  KeyUp = Extended | 0x48,
  KeyPageUp = Extended | 0x49,
  KeyLeft = Extended | 0x4B,
  KeyRight = Extended | 0x4D,
  KeyEnd = Extended | 0x4F,
  KeyDown = Extended | 0x50,
  KeyPageDown = Extended | 0x51,
  KeyInsert = Extended | 0x52,
  KeyDelete = Extended | 0x53,
};

struct KeyModifiers {
  bool shift = false, ctrl = false, alt = false, numLock = false;
};

// The keystroke for `key` pressed with `mods` held; `text` is the UTF-8 text
// the layout made of it (empty when it made none). nullopt: the BIOS delivers
// nothing for this combination (a lone modifier, F11, Alt+arrow, a dead key).
// Ctrl and Alt together with a character are AltGr, as some systems report it.
std::optional<Keystroke> MapKey(PcKey key, KeyModifiers mods, std::string_view text);

// Whether the character of `key` with `mods` is the text the layout makes of
// it (so a key that has made no text yet may still make it).
bool CharacterFromText(PcKey key, KeyModifiers mods);

// The cursor keys, the grey ones and the keypad's.
bool IsCursorKey(PcKey key);

// The key of the main block that a US keyboard labels with `legend` (a
// lower-case letter, a digit, "-" ...), 0 for none.
PcKey KeyLabelled(char legend);

// A key of the game's that a remap names (the settings' [keys], --key): the
// name, the PC key it is and the character it types (0 for none).
struct NamedGameKey {
  std::string_view name;
  PcKey key;
  char character;
};

// The twelve game keys; a remap to any other name than a single letter or
// digit is refused.
inline constexpr NamedGameKey GameKeys[] = {
    {"Left", KeyLeft, 0},   {"Right", KeyRight, 0},         {"Up", KeyUp, 0},
    {"Down", KeyDown, 0},   {"Ctrl", KeyLeftCtrl, 0},       {"Shift", KeyLeftShift, 0},
    {"Alt", KeyLeftAlt, 0}, {"Space", KeySpace, ' '},       {"Esc", KeyEscape, 0},
    {"Enter", KeyEnter, 0}, {"Backspace", KeyBackspace, 0}, {"Tab", KeyTab, 0},
};
