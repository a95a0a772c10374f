/*
 * Tests the host's keyboard and text screen without a window or a real clock. Key presses go
 * through BiosKeystroke as table rows, and Typematic is driven with made-up times in microseconds,
 * so its results are exact. TextScreen is written to and then read back row by row through Row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host/pc_keyboard.h"
#include "platform/host/text_screen.h"

namespace {

TEST(BiosKeystrokeTest, KeysMakeTheCodesTheBiosBuffers) {
  struct Case {
    const char* what;
    uint8_t scan;
    // 0 where the key comes without a character; Enter, Esc and Backspace then get theirs from the
    // scan code.
    char character;
    bool shift, ctrl, alt;
    std::optional<Keystroke> expected;
  };
  // The left arrow and keypad 4 share ScanLeft, so only the character tells them apart.
  const Case cases[] = {
      {"left arrow", ScanLeft, 0, false, false, false, Keystroke{0, 'K'}},
      {"right arrow", ScanRight, 0, false, false, false, Keystroke{0, 'M'}},
      {"Ctrl+left", ScanLeft, 0, false, true, false, Keystroke{0, 's'}},
      {"Ctrl+right", ScanRight, 0, false, true, false, Keystroke{0, 't'}},
      {"Ctrl+up is not buffered", ScanUp, 0, false, true, false, std::nullopt},
      {"keypad 4 with NumLock", ScanLeft, '4', false, false, false, Keystroke{'4', ScanLeft}},
      {"Enter", ScanEnter, 0, false, false, false, Keystroke{13, ScanEnter}},
      {"Esc", ScanEscape, 0, false, false, false, Keystroke{27, ScanEscape}},
      {"Backspace", ScanBackspace, 0, false, false, false, Keystroke{8, ScanBackspace}},
      {"Shift+Tab", ScanTab, 0, true, false, false, Keystroke{0, ScanTab}},
      {"space", 0x39, ' ', false, false, false, Keystroke{' ', 0x39}},
      {"shifted letter keeps its case", 0x1E, 'A', true, false, false, Keystroke{'A', 0x1E}},
      {"Alt+Enter stays with the host", ScanEnter, 0, false, false, true, std::nullopt},
      {"Ctrl+letter stays with the host", 0x13, 'r', false, true, false, std::nullopt},
      {"a bare modifier types nothing", 0x2A, 0, true, false, false, std::nullopt},
      {"a character beyond ASCII", 0x1A, static_cast<char>(0xC3), false, false, false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BiosKeystroke(c.scan, c.character, c.shift, c.ctrl, c.alt), c.expected) << c.what;
  }
}

// The keystrokes a held key makes when the keyboard is looked at every
// millisecond from 0 to `until` microseconds.
std::vector<int64_t> RepeatTimes(Typematic& typematic, int64_t until) {
  std::vector<int64_t> times;
  // Each NextRepeat that succeeds uses up one repeat, so the inner loop runs until none is due. A
  // repeat is recorded at the time of the look, up to a millisecond after it fell due.
  for (int64_t now = 0; now <= until; now += 1000) {
    while (typematic.NextRepeat(now)) times.push_back(now);
  }
  return times;
}

TEST(TypematicTest, HeldKeyRepeatsAfterHalfASecondThenElevenTimesASecond) {
  Typematic typematic;
  typematic.Press(0x4B, Keystroke{0, 'K'}, 0);
  std::vector<int64_t> times = RepeatTimes(typematic, 1'000'000);
  ASSERT_EQ(times.size(), 6u);  // at 500 ms and five more within the second
  EXPECT_EQ(times[0], 500'000);
  // Five periods of 1/10.9 s are about 458716 microseconds; the looks, a millisecond apart, see
  // the last one at 459000 after the first.
  EXPECT_NEAR(times[5] - times[0], 5 * 1'000'000 / 10.9, 1000);
}

TEST(TypematicTest, ReleaseOrAnotherKeyEndsTheRepeat) {
  Typematic typematic;
  typematic.Press(0x4B, Keystroke{0, 'K'}, 0);
  typematic.Release(0x4D);  // another key's release changes nothing
  EXPECT_TRUE(typematic.NextRepeat(500'000));
  typematic.Release(0x4B);
  EXPECT_FALSE(typematic.NextRepeat(2'000'000));

  typematic.Press(0x4B, Keystroke{0, 'K'}, 0);
  // A key that types nothing still takes over from the held one, so the arrow stops repeating
  // although it was never released.
  typematic.Press(0x2A, std::nullopt, 100'000);  // Shift
  EXPECT_FALSE(typematic.NextRepeat(2'000'000));
}

TEST(TypematicTest, ALateLookFindsEveryRepeatThatFellDue) {
  Typematic typematic;
  typematic.Press(0x39, Keystroke{' ', 0x39}, 0);
  int count = 0;
  while (typematic.NextRepeat(500'000 + 3 * Typematic::RepeatPeriod)) ++count;
  // One repeat at 500 ms and one after each of three periods, the last due exactly at the time
  // asked for.
  EXPECT_EQ(count, 4);
}

std::string Row(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < screen.columns(); ++column) text += screen.At(row, column);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TextScreenTest, FortyColumnLinesWrapAndAFullLineLeavesABlankOne) {
  TextScreen screen;
  screen.Reset(1);
  screen.Write("CANNOT FIND BGI DRIVER.  PLEASE ENTER THE FULL PATH TO\n");
  // The 40th x already moves the cursor to the next row, and the newline then moves it one
  // further.
  screen.Write(std::string(40, 'x') + "\n");
  screen.Write("next");
  EXPECT_EQ(Row(screen, 0), "CANNOT FIND BGI DRIVER.  PLEASE ENTER TH");
  EXPECT_EQ(Row(screen, 1), "E FULL PATH TO");
  EXPECT_EQ(Row(screen, 2), std::string(40, 'x'));
  EXPECT_EQ(Row(screen, 3), "");  // the cursor had already wrapped
  EXPECT_EQ(Row(screen, 4), "next");
}

TEST(TextScreenTest, BottomLineScrollsTheScreenUpAndBackspaceCrossesAWrap) {
  TextScreen screen;
  screen.Reset(1);
  for (int i = 0; i < TextScreen::Rows; ++i) screen.Write("line " + std::to_string(i) + "\n");
  EXPECT_EQ(Row(screen, 0), "line 1");
  EXPECT_EQ(Row(screen, TextScreen::Rows - 2), "line 24");

  screen.Reset(1);
  // The b lands at the start of row 1. The first Backspace removes it, the second goes back to the
  // last column of row 0, and the c replaces the 40th a.
  screen.Write(std::string(40, 'a') + "b");
  screen.Backspace();
  screen.Backspace();
  screen.Write("c");
  EXPECT_EQ(Row(screen, 0), std::string(39, 'a') + "c");
  EXPECT_EQ(Row(screen, 1), "");
}

}  // namespace
