// Any bytes as keystrokes at the text screen's line input (a 0 byte is an
// extended key whose scan code is the next byte), on an empty 40- or
// 80-column screen with the cursor on a row the input picks, line after line
// (the first 32). Each line holds only printable characters, at most 127,
// and the screen shows exactly that line, from the start of a row, and
// nothing else, whatever was typed and taken back and however far the
// screen scrolled, with the cursor at the start of the row below it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/hosts/common/line_editor.h"
#include "platform/hosts/common/text_screen.h"
#include "platform/hosts/test/test_host.h"
#include "platform/keyboard.h"
#include "timed.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Hands the input over one keystroke at a time, and Enter once it is used up.
class Typist : public TestHost {
 public:
  const uint8_t* next = nullptr;
  const uint8_t* end = nullptr;

  void WaitForKeystroke() override {
    if (next == end) {
      PushKeystroke({'\r', 28});
    } else if (*next == 0 && next + 1 < end) {
      PushKeystroke({0, next[1]});
      next += 2;
    } else {
      PushKeystroke({*next, 0});
      ++next;
    }
  }
};

Typist typist;
TextScreen screen;

void FuzzOne(const uint8_t* data, size_t size) {
  ResetPlatform(typist);
  typist.next = data;
  typist.end = data + size;
  const int columns = size % 2 ? 80 : 40;
  int lines = 0;
  do {
    screen.Reset(columns);
    screen.Write(std::string(size % TextScreen::Rows, '\n'));
    const std::string line = EditLine(screen);
    Require(line.size() <= 127);
    for (size_t i = 0; i < line.size(); ++i) {
      const uint8_t c = static_cast<uint8_t>(line[i]);
      Require(c >= 32 && c != 127);
    }
    const int start = screen.CursorRow() - (static_cast<int>(line.size()) / columns + 1);
    Require(start >= 0 && screen.CursorColumn() == 0);
    for (int row = 0; row < TextScreen::Rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const int i = (row - start) * columns + column;
        Require(
            screen.At(row, column) ==
            (i >= 0 && i < static_cast<int>(line.size()) ? static_cast<uint8_t>(line[i]) : ' '));
      }
    }
  } while (typist.next != typist.end && ++lines < 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return timed::Run(data, size, FuzzOne);
}
