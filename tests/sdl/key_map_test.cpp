#include "platform/host/sdl/key_map.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char* what;
  SDL_Scancode key;
  uint16_t mods;
  const char* text;  // what the layout made of the key
  std::optional<BiosKeystroke> expected;
};

constexpr uint16_t NoMods = KMOD_NONE, Shift = KMOD_LSHIFT, Ctrl = KMOD_LCTRL, Alt = KMOD_LALT,
                   Num = KMOD_NUM;

std::optional<BiosKeystroke> Key(int ascii, int scan) {
  return BiosKeystroke{static_cast<uint8_t>(ascii), static_cast<uint8_t>(scan)};
}

const KeyCase KeyCases[] = {
    // Characters come from the layout, with the key's scan code.
    {"a", SDL_SCANCODE_A, NoMods, "a", Key('a', 0x1E)},
    {"Shift+a", SDL_SCANCODE_A, Shift, "A", Key('A', 0x1E)},
    {"Caps Lock a", SDL_SCANCODE_A, KMOD_CAPS, "A", Key('A', 0x1E)},
    {"Shift+2 on a US layout", SDL_SCANCODE_2, Shift, "@", Key('@', 0x03)},
    {"Shift+2 on a German layout", SDL_SCANCODE_2, Shift, "\"", Key('"', 0x03)},
    {"AltGr+q on a German layout", SDL_SCANCODE_Q, KMOD_MODE, "@", Key('@', 0x10)},
    {"o umlaut, code page 437", SDL_SCANCODE_SEMICOLON, NoMods, "\xC3\xB6", Key(0x94, 0x27)},
    {"the ISO key left of Z", SDL_SCANCODE_NONUSBACKSLASH, NoMods, "<", Key('<', 0x56)},
    {"a character with no PC key", SDL_SCANCODE_UNKNOWN, NoMods, "\xC3\xA9", Key(0x82, 0)},
    {"a dead key", SDL_SCANCODE_EQUALS, NoMods, "", std::nullopt},
    {"a character code page 437 lacks", SDL_SCANCODE_E, KMOD_MODE, "\xE2\x82\xAC", std::nullopt},
    // Ctrl and Alt forms ignore the text.
    {"Ctrl+a", SDL_SCANCODE_A, Ctrl, "", Key(1, 0x1E)},
    {"Ctrl+Shift+z", SDL_SCANCODE_Z, Ctrl | Shift, "", Key(26, 0x2C)},
    {"Alt+a", SDL_SCANCODE_A, Alt, "a", Key(0, 0x1E)},
    {"Alt+1", SDL_SCANCODE_1, Alt, "1", Key(0, 0x78)},
    {"Alt+0", SDL_SCANCODE_0, Alt, "0", Key(0, 0x81)},
    {"Alt+-", SDL_SCANCODE_MINUS, Alt, "-", Key(0, 0x82)},
    {"Alt+=", SDL_SCANCODE_EQUALS, Alt, "=", Key(0, 0x83)},
    {"Alt+;", SDL_SCANCODE_SEMICOLON, Alt, ";", std::nullopt},
    {"Ctrl+2", SDL_SCANCODE_2, Ctrl, "", Key(0, 0x03)},
    {"Ctrl+6", SDL_SCANCODE_6, Ctrl, "", Key(0x1E, 0x07)},
    {"Ctrl+-", SDL_SCANCODE_MINUS, Ctrl, "", Key(0x1F, 0x0C)},
    {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, Ctrl, "", Key(0x1B, 0x1A)},
    {"Ctrl+\\", SDL_SCANCODE_BACKSLASH, Ctrl, "", Key(0x1C, 0x2B)},
    {"Ctrl+1", SDL_SCANCODE_1, Ctrl, "", std::nullopt},
    // Control keys.
    {"Esc", SDL_SCANCODE_ESCAPE, NoMods, "", Key(27, 0x01)},
    {"Enter", SDL_SCANCODE_RETURN, NoMods, "", Key(13, 0x1C)},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, NoMods, "", Key(13, 0x1C)},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, Ctrl, "", Key(10, 0x1C)},
    {"Backspace", SDL_SCANCODE_BACKSPACE, NoMods, "", Key(8, 0x0E)},
    {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, Ctrl, "", Key(127, 0x0E)},
    {"Tab", SDL_SCANCODE_TAB, NoMods, "", Key(9, 0x0F)},
    {"Shift+Tab", SDL_SCANCODE_TAB, Shift, "", Key(0, 0x0F)},
    {"space", SDL_SCANCODE_SPACE, NoMods, " ", Key(' ', 0x39)},
    {"Alt+space", SDL_SCANCODE_SPACE, Alt, " ", Key(' ', 0x39)},
    // Cursor keys: 0 and then "K", "M", "H", "P", "s", "t" ...
    {"Left", SDL_SCANCODE_LEFT, NoMods, "", Key(0, 'K')},
    {"Right", SDL_SCANCODE_RIGHT, NoMods, "", Key(0, 'M')},
    {"Up", SDL_SCANCODE_UP, NoMods, "", Key(0, 'H')},
    {"Down", SDL_SCANCODE_DOWN, NoMods, "", Key(0, 'P')},
    {"Shift+Right", SDL_SCANCODE_RIGHT, Shift, "", Key(0, 'M')},
    {"Ctrl+Left", SDL_SCANCODE_LEFT, Ctrl, "", Key(0, 's')},
    {"Ctrl+Right", SDL_SCANCODE_RIGHT, Ctrl, "", Key(0, 't')},
    {"Ctrl+Up", SDL_SCANCODE_UP, Ctrl, "", std::nullopt},
    {"Alt+Right", SDL_SCANCODE_RIGHT, Alt, "", std::nullopt},
    {"Home", SDL_SCANCODE_HOME, NoMods, "", Key(0, 0x47)},
    {"End", SDL_SCANCODE_END, NoMods, "", Key(0, 0x4F)},
    {"PgUp", SDL_SCANCODE_PAGEUP, NoMods, "", Key(0, 0x49)},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, NoMods, "", Key(0, 0x51)},
    {"Ins", SDL_SCANCODE_INSERT, NoMods, "", Key(0, 0x52)},
    {"Del", SDL_SCANCODE_DELETE, NoMods, "", Key(0, 0x53)},
    {"Ctrl+Home", SDL_SCANCODE_HOME, Ctrl, "", Key(0, 0x77)},
    {"Ctrl+End", SDL_SCANCODE_END, Ctrl, "", Key(0, 0x75)},
    {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, Ctrl, "", Key(0, 0x84)},
    {"Ctrl+PgDn", SDL_SCANCODE_PAGEDOWN, Ctrl, "", Key(0, 0x76)},
    // Function keys and their Shift, Ctrl and Alt forms.
    {"F1", SDL_SCANCODE_F1, NoMods, "", Key(0, 0x3B)},
    {"F10", SDL_SCANCODE_F10, NoMods, "", Key(0, 0x44)},
    {"Shift+F1", SDL_SCANCODE_F1, Shift, "", Key(0, 0x54)},
    {"Ctrl+F5", SDL_SCANCODE_F5, Ctrl, "", Key(0, 0x62)},
    {"Alt+F10", SDL_SCANCODE_F10, Alt, "", Key(0, 0x71)},
    {"Ctrl+Alt+F1 counts as Alt", SDL_SCANCODE_F1, Ctrl | Alt, "", Key(0, 0x68)},
    {"F11", SDL_SCANCODE_F11, NoMods, "", std::nullopt},
    // The keypad: digits with Num Lock, Shift inverting it; cursor keys otherwise.
    {"keypad 4 with Num Lock", SDL_SCANCODE_KP_4, Num, "4", Key('4', 0x4B)},
    {"keypad 4", SDL_SCANCODE_KP_4, NoMods, "", Key(0, 0x4B)},
    {"Shift+keypad 4 with Num Lock", SDL_SCANCODE_KP_4, Num | Shift, "", Key(0, 0x4B)},
    {"Shift+keypad 4", SDL_SCANCODE_KP_4, Shift, "4", Key('4', 0x4B)},
    {"Ctrl+keypad 6 with Num Lock", SDL_SCANCODE_KP_6, Num | Ctrl, "", Key(0, 't')},
    {"keypad 0", SDL_SCANCODE_KP_0, NoMods, "", Key(0, 0x52)},
    {"keypad . with Num Lock", SDL_SCANCODE_KP_PERIOD, Num, ".", Key('.', 0x53)},
    {"keypad 5", SDL_SCANCODE_KP_5, NoMods, "", std::nullopt},
    {"keypad *", SDL_SCANCODE_KP_MULTIPLY, Num, "*", Key('*', 0x37)},
    {"keypad -", SDL_SCANCODE_KP_MINUS, NoMods, "-", Key('-', 0x4A)},
    {"keypad +", SDL_SCANCODE_KP_PLUS, NoMods, "+", Key('+', 0x4E)},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, NoMods, "/", Key('/', 0x35)},
    // Keys that only change the state of others.
    {"Shift", SDL_SCANCODE_LSHIFT, Shift, "", std::nullopt},
    {"Caps Lock", SDL_SCANCODE_CAPSLOCK, KMOD_CAPS, "", std::nullopt},
    {"Right Ctrl", SDL_SCANCODE_RCTRL, KMOD_RCTRL, "", std::nullopt},
};

TEST(KeyMapTest, GivesTheBiosKeystrokeForEachKindOfKey) {
  for (const KeyCase& c : KeyCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapKey(c.key, c.mods, c.text), c.expected);
  }
}

TEST(KeyMapTest, MalformedTextIsSkipped) {
  EXPECT_EQ(DecodeUtf8("a\xC3"), U"a");
  EXPECT_EQ(DecodeUtf8("\xE9t\xC3\xA9"), U"t\u00E9");
  EXPECT_EQ(MapKey(SDL_SCANCODE_A, NoMods, "\xFF"), std::nullopt);
}

}  // namespace
