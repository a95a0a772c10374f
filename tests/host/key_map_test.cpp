/*
 * Checks how one key press becomes the pair of character and scan code a program reads. MapKey
 * takes the key's scan code, the modifier state and the UTF-8 text the host's layout made of the
 * key, and gives a pair or nothing. A table of independent rows drives the main test, so a row can
 * be added without touching the others. The second test feeds broken UTF-8 to DecodeUtf8 directly
 * and then through MapKey.
 */
#include "platform/hosts/common/key_map.h"

#include <gtest/gtest.h>

#include "platform/hosts/common/utf8.h"

namespace {

// Rows fill this by position, so a field added or moved here means changing each row of the table.
struct KeyCase {
  const char* what;
  // Extended is or-ed in for the second key of a pair that shares a scan code. It tells keypad
  // Enter from Enter on the way in, yet both expect 0x1C on the way out.
  PcKey key;
  KeyModifiers mods;
  // UTF-8, and empty when the key made no text, as with a dead key.
  const char* text;  // what the layout made of the key
  // nullopt means no keystroke at all. That differs from a pair with character 0, which is a real
  // keystroke told apart by its scan code.
  std::optional<Keystroke> expected;
};

// Designated initialisers must follow the order in which KeyModifiers declares its members: shift
// before ctrl, ctrl before alt.
constexpr KeyModifiers NoMods{}, Shift{.shift = true}, Ctrl{.ctrl = true}, Alt{.alt = true},
    Num{.numLock = true};

// Takes ints so that rows can mix character literals with codes above 127, such as 0x94, without
// narrowing errors. The result is already optional and compares directly with what MapKey returns.
std::optional<Keystroke> Key(int ascii, int scan) {
  return Keystroke{static_cast<uint8_t>(ascii), static_cast<uint8_t>(scan)};
}

// Some expected scan codes are not the key's own. Alt with the top row adds 0x76: 1 is 0x02 and
// gives 0x78, = is 0x0D and gives 0x83. Function keys add 0x19 with Shift, 0x23 with Ctrl and 0x2D
// with Alt, so F1 at 0x3B becomes 0x54 with Shift and 0x68 with Alt. Ctrl with a letter gives the
// letter's place in the alphabet, 1 for a and 26 for z, and keeps the scan code.
const KeyCase KeyCases[] = {
    // Characters come from the layout, with the key's scan code.
    {"a", 0x1E, NoMods, "a", Key('a', 0x1E)},
    {"Shift+a", 0x1E, Shift, "A", Key('A', 0x1E)},
    {"Caps Lock a", 0x1E, NoMods, "A", Key('A', 0x1E)},
    {"Shift+2 on a US layout", 0x03, Shift, "@", Key('@', 0x03)},
    {"Shift+2 on a German layout", 0x03, Shift, "\"", Key('"', 0x03)},
    {"AltGr+q on a German layout", 0x10, NoMods, "@", Key('@', 0x10)},
    {"o umlaut, code page 437", 0x27, NoMods, "\xC3\xB6", Key(0x94, 0x27)},
    {"the ISO key left of Z", 0x56, NoMods, "<", Key('<', 0x56)},
    {"a character with no PC key", 0, NoMods, "\xC3\xA9", Key(0x82, 0)},
    {"a dead key", 0x0D, NoMods, "", std::nullopt},
    {"a character code page 437 lacks", 0x12, NoMods, "\xE2\x82\xAC", std::nullopt},
    // Ctrl and Alt forms ignore the text, unless both together make one: AltGr.
    {"AltGr+q reported as Ctrl+Alt", 0x10, {.ctrl = true, .alt = true}, "@", Key('@', 0x10)},
    {"Ctrl+Alt+a making no text", 0x1E, {.ctrl = true, .alt = true}, "", Key(0, 0x1E)},
    {"Ctrl+a", 0x1E, Ctrl, "", Key(1, 0x1E)},
    {"Ctrl+Shift+z", 0x2C, {.shift = true, .ctrl = true}, "", Key(26, 0x2C)},
    {"Alt+a", 0x1E, Alt, "a", Key(0, 0x1E)},
    {"Alt+1", 0x02, Alt, "1", Key(0, 0x78)},
    {"Alt+0", 0x0B, Alt, "0", Key(0, 0x81)},
    {"Alt+-", 0x0C, Alt, "-", Key(0, 0x82)},
    {"Alt+=", 0x0D, Alt, "=", Key(0, 0x83)},
    {"Alt+;", 0x27, Alt, ";", std::nullopt},
    {"Ctrl+2", 0x03, Ctrl, "", Key(0, 0x03)},
    {"Ctrl+6", 0x07, Ctrl, "", Key(0x1E, 0x07)},
    {"Ctrl+-", 0x0C, Ctrl, "", Key(0x1F, 0x0C)},
    {"Ctrl+[", 0x1A, Ctrl, "", Key(0x1B, 0x1A)},
    {"Ctrl+\\", 0x2B, Ctrl, "", Key(0x1C, 0x2B)},
    {"Ctrl+1", 0x02, Ctrl, "", std::nullopt},
    // Control keys.
    {"Esc", KeyEscape, NoMods, "", Key(27, 0x01)},
    {"Enter", KeyEnter, NoMods, "", Key(13, 0x1C)},
    {"keypad Enter", Extended | KeyEnter, NoMods, "", Key(13, 0x1C)},
    {"Ctrl+Enter", KeyEnter, Ctrl, "", Key(10, 0x1C)},
    {"Backspace", KeyBackspace, NoMods, "", Key(8, 0x0E)},
    {"Ctrl+Backspace", KeyBackspace, Ctrl, "", Key(127, 0x0E)},
    {"Tab", KeyTab, NoMods, "", Key(9, 0x0F)},
    {"Shift+Tab", KeyTab, Shift, "", Key(0, 0x0F)},
    {"space", KeySpace, NoMods, " ", Key(' ', 0x39)},
    {"Alt+space", KeySpace, Alt, " ", Key(' ', 0x39)},
    // Cursor keys: 0 and then "K", "M", "H", "P", "s", "t" ...
    {"Left", KeyLeft, NoMods, "", Key(0, 'K')},
    {"Right", KeyRight, NoMods, "", Key(0, 'M')},
    {"Up", KeyUp, NoMods, "", Key(0, 'H')},
    {"Down", KeyDown, NoMods, "", Key(0, 'P')},
    {"Shift+Right", KeyRight, Shift, "", Key(0, 'M')},
    {"Ctrl+Left", KeyLeft, Ctrl, "", Key(0, 's')},
    {"Ctrl+Right", KeyRight, Ctrl, "", Key(0, 't')},
    {"Ctrl+Up", KeyUp, Ctrl, "", std::nullopt},
    {"Alt+Right", KeyRight, Alt, "", std::nullopt},
    {"Home", KeyHome, NoMods, "", Key(0, 0x47)},
    {"End", KeyEnd, NoMods, "", Key(0, 0x4F)},
    {"PgUp", KeyPageUp, NoMods, "", Key(0, 0x49)},
    {"PgDn", KeyPageDown, NoMods, "", Key(0, 0x51)},
    {"Ins", KeyInsert, NoMods, "", Key(0, 0x52)},
    {"Del", KeyDelete, NoMods, "", Key(0, 0x53)},
    {"Ctrl+Home", KeyHome, Ctrl, "", Key(0, 0x77)},
    {"Ctrl+End", KeyEnd, Ctrl, "", Key(0, 0x75)},
    {"Ctrl+PgUp", KeyPageUp, Ctrl, "", Key(0, 0x84)},
    {"Ctrl+PgDn", KeyPageDown, Ctrl, "", Key(0, 0x76)},
    // Function keys and their Shift, Ctrl and Alt forms.
    {"F1", KeyF1, NoMods, "", Key(0, 0x3B)},
    {"F10", KeyF10, NoMods, "", Key(0, 0x44)},
    {"Shift+F1", KeyF1, Shift, "", Key(0, 0x54)},
    {"Ctrl+F5", 0x3F, Ctrl, "", Key(0, 0x62)},
    {"Alt+F10", KeyF10, Alt, "", Key(0, 0x71)},
    {"Ctrl+Alt+F1 counts as Alt", KeyF1, {.ctrl = true, .alt = true}, "", Key(0, 0x68)},
    {"F11", 0x57, NoMods, "", std::nullopt},
    // The keypad: digits with Num Lock, Shift inverting it; cursor keys otherwise.
    {"keypad 4 with Num Lock", KeypadLeft, Num, "4", Key('4', 0x4B)},
    {"keypad 4", KeypadLeft, NoMods, "", Key(0, 0x4B)},
    {"Shift+keypad 4 with Num Lock",
     KeypadLeft,
     {.shift = true, .numLock = true},
     "",
     Key(0, 0x4B)},
    {"Shift+keypad 4", KeypadLeft, Shift, "4", Key('4', 0x4B)},
    {"Ctrl+keypad 6 with Num Lock", KeypadRight, {.ctrl = true, .numLock = true}, "", Key(0, 't')},
    {"keypad 0", KeypadInsert, NoMods, "", Key(0, 0x52)},
    {"keypad . with Num Lock", KeypadDelete, Num, ".", Key('.', 0x53)},
    {"keypad 5", 0x4C, NoMods, "", std::nullopt},
    {"keypad *", 0x37, Num, "*", Key('*', 0x37)},
    {"keypad -", 0x4A, NoMods, "-", Key('-', 0x4A)},
    {"keypad +", 0x4E, NoMods, "+", Key('+', 0x4E)},
    {"keypad /", Extended | 0x35, NoMods, "/", Key('/', 0x35)},
    // Keys that only change the state of others.
    {"Shift", 0x2A, Shift, "", std::nullopt},
    {"Caps Lock", 0x3A, NoMods, "", std::nullopt},
    {"Right Ctrl", Extended | 0x1D, Ctrl, "", std::nullopt},
};

TEST(KeyMapTest, GivesTheKeystrokeForEachKindOfKey) {
  for (const KeyCase& c : KeyCases) {
    // Names the row in a failure message, as every row fails on the same line.
    SCOPED_TRACE(c.what);
    // An empty optional equals only another empty one, so a pair of zeros would not pass for no
    // keystroke. A mismatch does not end the loop, so one run shows all the wrong rows.
    EXPECT_EQ(MapKey(c.key, c.mods, c.text), c.expected);
  }
}

TEST(KeyMapTest, MalformedTextIsSkipped) {
  // 0xC3 opens a two-byte sequence that the end of the string cuts off. The character before it
  // must survive.
  EXPECT_EQ(DecodeUtf8("a\xC3"), U"a");
  // 0xE9 opens a three-byte sequence, but t cannot continue one. Only the bad byte may go:
  // swallowing t with it would lose a good character. The valid pair after it still decodes.
  EXPECT_EQ(DecodeUtf8("\xE9t\xC3\xA9"), U"t\u00E9");
  // Without Ctrl or Alt the character has to come from the text. None is left here, so even a
  // known key gives no keystroke.
  EXPECT_EQ(MapKey(0x1E, NoMods, "\xFF"), std::nullopt);
}

}  // namespace
