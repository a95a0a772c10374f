/*
 * Keeps the screen as a grid of character cells and turns it into pixels on request. Write hands
 * characters to Put, which stores them at the cursor and leaves scrolling to LineFeed; Draw reads
 * the grid and the cursor without changing them. Reset, Write and Erase raise the version when
 * they change the screen.
 */
#include "platform/hosts/common/text_screen.h"

#include <algorithm>

#include "platform/bitmap_fonts.h"

void TextScreen::Reset(int columns) {
  columns_ = columns;
  for (auto& row : cells_) {
    for (Cell& cell : row) cell = {' ', DefaultAttribute};
  }
  row_ = column_ = 0;
  ++version_;
}

void TextScreen::LineFeed() {
  if (row_ < Rows - 1) {
    ++row_;
    return;
  }
  // The rows lie one after another in memory, so one copy moves rows 1 to 24 up; row_ stays on the
  // bottom row, now blank.
  std::copy(cells_[1], cells_[Rows - 1] + MaxColumns, cells_[0]);
  for (Cell& cell : cells_[Rows - 1]) cell = {' ', DefaultAttribute};
}

void TextScreen::Put(uint8_t character) {
  switch (character) {
    case '\r':
      column_ = 0;
      return;
    case '\n':
      LineFeed();
      return;
  }
  cells_[row_][column_] = {character, DefaultAttribute};
  if (++column_ == columns_) {
    column_ = 0;
    LineFeed();
  }
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) Put(static_cast<uint8_t>(c));
  ++version_;
}

void TextScreen::Erase() {
  if (column_ > 0) {
    --column_;
  } else if (row_ > 0) {
    --row_;
    column_ = columns_ - 1;
  } else {
    return;
  }
  cells_[row_][column_] = {' ', DefaultAttribute};
  ++version_;
}

void TextScreen::Draw(uint8_t (&pixels)[Height][Width], bool cursorShown) const {
  const int cellWidth = Width / columns_;
  const int stretch = cellWidth / 8;
  for (int r = 0; r < Rows; ++r) {
    for (int c = 0; c < columns_; ++c) {
      const Cell& cell = cells_[r][c];
      const uint8_t foreground = cell.attribute & 0x0F, background = (cell.attribute >> 4) & 0x07;
      const bool cursor = cursorShown && r == row_ && c == column_;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = Font8x16[cell.character][y];
        if (cursor && (y == 13 || y == 14)) bits = 0xFF;  // the underline cursor
        uint8_t* out = &pixels[r * 16 + y][c * cellWidth];
        for (int x = 0; x < cellWidth; ++x) {
          // With 40 columns stretch is 2, so x 6 and 7 both shift by 3 and test the same font bit,
          // 0x10.
          out[x] = (bits << (x / stretch)) & 0x80 ? foreground : background;
        }
      }
    }
  }
}
