// The text screen of a colour adapter: 25 rows of 40 or 80 characters, light
// grey on black, the 8 x 16 font, a cursor; lines wrap at the right edge and
// the screen scrolls up at the bottom. Hosts without a terminal show it.
#pragma once

#include <cstdint>
#include <string>

class TextScreen {
 public:
  static constexpr int Rows = 25;
  static constexpr int Width = 640, Height = 400;  // pixels

  // TextMode: 40 columns for modes 0 and 1, else 80; clears the screen.
  void Reset(int mode);
  // Characters at the cursor; '\n' starts a new line.
  void Write(const std::string& text);
  // Takes back the character before the cursor (line editing).
  void Backspace();
  // The screen as palette indices (7 on 0), the cursor shown or not.
  void Render(uint8_t (&pixels)[Height][Width], bool cursorShown) const;

  int columns() const { return columns_; }
  char At(int row, int column) const { return cells_[row][column]; }

 private:
  void NewLine();
  int columns_ = 80;
  int row_ = 0, column_ = 0;
  char cells_[Rows][80] = {};
};
