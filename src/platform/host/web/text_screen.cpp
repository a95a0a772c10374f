/*
 * Keeps a grid of characters with a cursor and turns it into pixels on request. Write and NewLine
 * keep the cursor inside the grid between calls, which Backspace and Render rely on.
 */
#include "platform/host/web/text_screen.h"

#include <cstring>

#include "platform/bitmap_fonts.h"

void TextScreen::Reset(int mode) {
  columns_ = mode <= 1 ? 40 : 80;
  row_ = column_ = 0;
  std::memset(cells_, ' ', sizeof cells_);
}

void TextScreen::NewLine() {
  column_ = 0;
  if (row_ < Rows - 1) {
    ++row_;
    return;
  }
  // The rows overlap as they move up, hence memmove.
  std::memmove(cells_[0], cells_[1], sizeof cells_[0] * (Rows - 1));
  std::memset(cells_[Rows - 1], ' ', sizeof cells_[0]);
}

void TextScreen::Write(const std::string& text) {
  for (char c : text) {
    if (c == '\n') {
      NewLine();
      continue;
    }
    cells_[row_][column_++] = c;
    if (column_ == columns_) NewLine();  // the cursor wraps at once, as the BIOS's does
  }
}

void TextScreen::Backspace() {
  if (column_ == 0) {
    if (row_ == 0) return;
    --row_;
    // One past the last column; the decrement below brings it onto the last cell of the row above.
    column_ = columns_;
  }
  cells_[row_][--column_] = ' ';
}

void TextScreen::Render(uint8_t (&pixels)[Height][Width], bool cursorShown) const {
  // 40 columns give 2, doubling each font pixel across; 80 give 1.
  const int scale = Width / (columns_ * 8);
  for (int y = 0; y < Height; ++y) {
    const int row = y / 16, line = y % 16;
    for (int x = 0; x < Width; ++x) {
      const int column = x / (8 * scale), bit = x / scale % 8;
      bool lit = Font8x16[static_cast<uint8_t>(cells_[row][column])][line] & (0x80 >> bit);
      bool cursorHere = cursorShown && line >= 14 && row == row_ && column == column_;
      pixels[y][x] = lit || cursorHere ? 7 : 0;
    }
  }
}
