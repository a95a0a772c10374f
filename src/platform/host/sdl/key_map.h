// The PC keyboard as the BIOS reports it: an SDL key, the modifiers held and
// the text the player's layout made of it become the ASCII character and scan
// code that a keystroke puts into the BIOS buffer.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>

struct BiosKeystroke {
  uint8_t ascii, scan;  // ascii 0: an extended key
  bool operator==(const BiosKeystroke&) const = default;
};

// The keystroke for `key` pressed with `mods` held; `text` is the UTF-8 text
// the layout made of it (empty when it made none). nullopt: the BIOS delivers
// nothing for this combination (a lone modifier, F11, Alt+arrow, a dead key).
std::optional<BiosKeystroke> MapKey(SDL_Scancode key, uint16_t mods, std::string_view text);

// Whether the character of `key` with `mods` is the text the layout makes of
// it (so a key that has made no text yet may still make it).
bool CharacterFromText(SDL_Scancode key, uint16_t mods);

// The PC scan code of a key's position on the keyboard, 0 for keys a PC
// keyboard of the time lacks.
uint8_t PcScanCode(SDL_Scancode key);

// The code page 437 character of a Unicode code point, 0 when it has none.
uint8_t ToCodePage437(char32_t c);

// The code points of UTF-8 text; malformed bytes are skipped.
std::u32string DecodeUtf8(std::string_view text);
