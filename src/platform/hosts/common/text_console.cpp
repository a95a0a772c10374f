/*
 * Keeps a finished picture of the text screen and redraws it when the screen's version or the
 * cursor's visibility differs from what was last drawn.
 */
#include "platform/hosts/common/text_console.h"

#include <cstring>

#include "platform/hosts/common/line_editor.h"

void TextConsole::WriteLine(const std::string& line) { screen_.Write(line + "\r\n"); }

std::string TextConsole::ReadLine() { return EditLine(screen_); }

bool TextConsole::CursorShown(int64_t now) {
  return now % TextScreen::CursorBlinkMicros < TextScreen::CursorBlinkMicros / 2;
}

int64_t TextConsole::NextBlink(int64_t now) {
  const int64_t half = TextScreen::CursorBlinkMicros / 2;
  return (now / half + 1) * half;
}

const uint8_t* TextConsole::Picture(bool cursorShown) {
  if (screen_.Version() != drawnVersion_ || cursorShown != drawnCursor_) {
    screen_.Draw(lines_, cursorShown);
    for (int y = 0; y < ScreenHeight; ++y) {
      std::memcpy(picture_[y], lines_[y * TextScreen::Height / ScreenHeight], ScreenWidth);
    }
    drawnVersion_ = screen_.Version();
    drawnCursor_ = cursorShown;
  }
  return &picture_[0][0];
}
