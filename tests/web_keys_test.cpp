/*
 * Runs a table of key presses through WebKeystroke and compares each result with the character and
 * scan code a PC program would read, or with no keystroke at all.
 */
#include "platform/host/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(WebKeystrokeTest, KeysMakeTheCodesTheBiosBuffers) {
  struct Case {
    const char* what;
    uint8_t scan;
    // 0 when the press carries no character; otherwise it can change the result, as '4' on
    // ScanLeft gives {'4', ScanLeft} instead of {0, 'K'}.
    char character;
    // AltGr arrives as ctrl and alt together, so '@' must pass with both set, while Ctrl+r and
    // Alt+Enter give nothing.
    bool shift, ctrl, alt;
    // Character first, then scan code; with character 0 the second byte alone tells the key: 'K'
    // is 0x4B for left, 's' is 0x73 for Ctrl+left.
    std::optional<PcKeystroke> expected;
  };
  const Case cases[] = {
      {"left arrow", ScanLeft, 0, false, false, false, PcKeystroke{0, 'K'}},
      {"right arrow", ScanRight, 0, false, false, false, PcKeystroke{0, 'M'}},
      {"Ctrl+left", ScanLeft, 0, false, true, false, PcKeystroke{0, 's'}},
      {"Ctrl+right", ScanRight, 0, false, true, false, PcKeystroke{0, 't'}},
      {"Ctrl+up is not buffered", ScanUp, 0, false, true, false, std::nullopt},
      {"keypad 4 with NumLock", ScanLeft, '4', false, false, false, PcKeystroke{'4', ScanLeft}},
      {"Enter", ScanEnter, 0, false, false, false, PcKeystroke{13, ScanEnter}},
      {"Esc", ScanEscape, 0, false, false, false, PcKeystroke{27, ScanEscape}},
      {"Backspace", ScanBackspace, 0, false, false, false, PcKeystroke{8, ScanBackspace}},
      {"Shift+Tab", ScanTab, 0, true, false, false, PcKeystroke{0, ScanTab}},
      {"space", 0x39, ' ', false, false, false, PcKeystroke{' ', 0x39}},
      {"shifted letter keeps its case", 0x1E, 'A', true, false, false, PcKeystroke{'A', 0x1E}},
      {"Alt+Enter stays with the host", ScanEnter, 0, false, false, true, std::nullopt},
      {"AltGr+Q on a German layout", 0x10, '@', false, true, true, PcKeystroke{'@', 0x10}},
      {"Ctrl+letter stays with the host", 0x13, 'r', false, true, false, std::nullopt},
      {"a bare modifier types nothing", 0x2A, 0, true, false, false, std::nullopt},
      {"a character beyond ASCII", 0x1A, static_cast<char>(0xC3), false, false, false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebKeystroke(c.scan, c.character, c.shift, c.ctrl, c.alt), c.expected) << c.what;
  }
}

}  // namespace
