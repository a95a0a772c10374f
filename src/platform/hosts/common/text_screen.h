// The colour text screen: 25 rows of 40 (or 80) characters in light grey on
// black, written like the BIOS's teletype (a character at the end of a row
// wraps to the next, the bottom row scrolls the screen up), with a hardware
// cursor that blinks. Drawn in the 8 x 16 font into 640 x 400 pixels, each
// cell doubled in width in 40 columns.
#pragma once

#include <cstdint>
#include <string_view>

class TextScreen {
 public:
  static constexpr int Rows = 25;
  static constexpr int MaxColumns = 80;
  static constexpr int Width = 640;
  static constexpr int Height = 400;
  // The cursor is shown for half of each period and hidden for the other.
  static constexpr int64_t CursorBlinkMicros = 16 * 1000000 / 70;  // 16 frames at 70 Hz

  TextScreen() { Reset(40); }
  // A new, empty screen of `columns` (40 or 80) with the cursor at the top left.
  void Reset(int columns);
  // Writes characters (code page 437) at the cursor; CR and LF move it.
  void Write(std::string_view text);
  // Takes back the character before the cursor, into the previous row if need be.
  void Erase();

  int Columns() const { return columns_; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  uint8_t At(int row, int column) const { return cells_[row][column].character; }
  // Counts every change, so a picture can tell whether it is out of date.
  uint64_t Version() const { return version_; }

  // Draws the screen, with the cursor if `cursorShown`, as palette indices.
  void Draw(uint8_t (&pixels)[Height][Width], bool cursorShown) const;

 private:
  struct Cell {
    uint8_t character, attribute;
  };
  static constexpr uint8_t DefaultAttribute = 0x07;  // light grey on black

  void Put(uint8_t character);
  void LineFeed();

  Cell cells_[Rows][MaxColumns];
  int columns_ = 40;
  int row_ = 0, column_ = 0;
  uint64_t version_ = 0;
};
