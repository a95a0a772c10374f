// Stroked fonts: glyphs made of straight strokes in font units, y growing
// downwards, loaded from font files of this format (all values bytes, the
// 16-bit counts little-endian):
//
//   "QFNT" 1           magic and format version
//   capTop baseline    signed: the y of the capital letters' top and of the baseline
//   first count        the glyphs are characters first .. first + count - 1
//   count glyphs, each:
//     left right       signed: the glyph's left and right edge; right - left is its advance
//     n                16-bit: number of points that follow
//     n points         signed x, y; x = -128 lifts the pen (its y is 0)
//
// A point after a lifted pen starts a new stroke; consecutive points of a
// stroke are joined by straight lines. Nothing may follow the last glyph.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct StrokedFont {
  static constexpr int8_t PenUp = -128;

  struct Point {
    int8_t x, y;
  };
  struct Glyph {
    int8_t left = 0, right = 0;
    std::vector<Point> points;  // strokes, separated by points with x == PenUp
  };

  int8_t capTop = 0, baseline = 0;
  uint8_t first = 0;
  std::vector<Glyph> glyphs;

  // The glyph of character `c`, or nullptr when the font has none.
  const Glyph* Find(uint8_t c) const {
    return c >= first && c - first < int(glyphs.size()) ? &glyphs[c - first] : nullptr;
  }
};

// The font in `bytes`, or nothing when they are not a well-formed font file.
std::optional<StrokedFont> ParseStrokedFont(std::span<const uint8_t> bytes);

// The font file that holds `font`.
std::vector<uint8_t> SerializeStrokedFont(const StrokedFont& font);

// Reads and parses the font file at `path`; nothing when it cannot be read
// or is not a well-formed font file.
std::optional<StrokedFont> LoadStrokedFont(const std::string& path);
