// The text screen as a host shows it: TextMode's 40 or 80 columns, whole
// lines written, a line read with the console's editing, and the picture of
// it: the cursor blinking and the screen's 400 lines stretched to the 480 of
// the 4:3 frame, as a monitor showed them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hosts/common/text_screen.h"
#include "platform/video.h"

class TextConsole {
 public:
  // A new, empty screen: 80 columns when bit 1 of TextMode's `mode` is set,
  // else 40.
  void SetMode(int mode) { screen_.Reset(mode & 2 ? 80 : 40); }
  void WriteLine(const std::string& line);
  // Reads a line with the line editor; the line is without its Enter.
  std::string ReadLine();

  // Whether the cursor is shown at `now` (microseconds), and the next time
  // after `now` that changes.
  static bool CursorShown(int64_t now);
  static int64_t NextBlink(int64_t now);

  // The picture, with the cursor or without: 640 x 480 indices into the
  // default palette, row after row. Drawn again only when it changed.
  const uint8_t* Picture(bool cursorShown);

  const TextScreen& Screen() const { return screen_; }

 private:
  TextScreen screen_;
  uint8_t lines_[TextScreen::Height][TextScreen::Width];
  uint8_t picture_[ScreenHeight][ScreenWidth];
  uint64_t drawnVersion_ = ~uint64_t{0};
  bool drawnCursor_ = false;
};
