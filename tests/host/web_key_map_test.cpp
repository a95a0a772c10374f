/*
 * Checks PageKeystroke against a table of key reports. Each row goes through one call, whose
 * result must equal the expected keystroke, or nullopt where the key is to yield none. Rows that
 * differ in a single input show which input decides the outcome.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/hosts/web/key_map.h"

namespace {

// What the page reports of a key: its code as a PC key, its key (a character
// or a key's name) and the modifiers held.
TEST(PageKeystrokeTest, ThePagesKeysMakeTheDesktopsKeystrokes) {
  struct Case {
    const char* what;
    PcKey code;
    // A character arrives as UTF-8, so one character may take several bytes: the o umlaut is C3 B6
    // here and becomes the single byte 0x94.
    const char* key;
    bool shift, ctrl, alt;
    std::optional<Keystroke> expected;
  };
  // 'K' is 0x4B, so the left arrow and keypad 4 without Num Lock expect the same keystroke. AltGr
  // is reported as Ctrl and Alt together, so neither flag alone may rule out a character: "@" with
  // both held is typed, while "r" with Ctrl and "f" with Alt are not.
  const Case cases[] = {
      {"left arrow", KeyLeft, "ArrowLeft", false, false, false, Keystroke{0, 'K'}},
      {"Ctrl+left", KeyLeft, "ArrowLeft", false, true, false, Keystroke{0, 's'}},
      {"Ctrl+right", KeyRight, "ArrowRight", false, true, false, Keystroke{0, 't'}},
      {"Ctrl+up is not buffered", KeyUp, "ArrowUp", false, true, false, std::nullopt},
      {"Alt+left is the browser's", KeyLeft, "ArrowLeft", false, false, true, std::nullopt},
      {"keypad 4 with Num Lock", KeypadLeft, "4", false, false, false, Keystroke{'4', 0x4B}},
      {"keypad 4 without", KeypadLeft, "ArrowLeft", false, false, false, Keystroke{0, 0x4B}},
      {"Shift+keypad 4 with Num Lock", KeypadLeft, "ArrowLeft", true, false, false,
       Keystroke{0, 0x4B}},
      {"Ctrl+keypad 6", KeypadRight, "ArrowRight", false, true, false, Keystroke{0, 't'}},
      {"Enter", KeyEnter, "Enter", false, false, false, Keystroke{13, 0x1C}},
      {"Esc", KeyEscape, "Escape", false, false, false, Keystroke{27, 0x01}},
      {"Shift+Tab", KeyTab, "Tab", true, false, false, Keystroke{0, 0x0F}},
      {"F1", KeyF1, "F1", false, false, false, Keystroke{0, 0x3B}},
      {"space", KeySpace, " ", false, false, false, Keystroke{' ', 0x39}},
      {"shifted letter keeps its case", 0x1E, "A", true, false, false, Keystroke{'A', 0x1E}},
      {"o umlaut, code page 437", 0x27, "\xC3\xB6", false, false, false, Keystroke{0x94, 0x27}},
      {"a dead key", 0x0D, "Dead", false, false, false, std::nullopt},
      {"AltGr+q on a German layout", 0x10, "@", false, true, true, Keystroke{'@', 0x10}},
      {"Ctrl+letter is the browser's", 0x13, "r", false, true, false, std::nullopt},
      {"Alt+letter is the browser's", 0x21, "f", false, false, true, std::nullopt},
      {"a bare modifier types nothing", 0x2A, "Shift", true, false, false, std::nullopt},
      {"F12 is the browser's", 0x58, "F12", false, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // The label names the failing row, and the loop goes on to the rest.
    EXPECT_EQ(PageKeystroke(c.code, c.key, c.shift, c.ctrl, c.alt), c.expected) << c.what;
  }
}

}  // namespace
