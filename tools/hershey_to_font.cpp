// Build-time converter: reads a Hershey font in James Hurt's .jhf format (96
// glyphs, space to DEL, in character order) and writes it as a stroked font
// file of the game's own format.
//
//   hershey_to_font FONT.jhf OUTPUT
//
// A .jhf glyph is a 5-column number, a 3-column count of coordinate pairs,
// then that many pairs of characters (value = character - 'R'), the first
// pair being the glyph's left and right edge and " R" lifting the pen. Long
// glyphs may continue on the next line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/stroked_font.h"

namespace {

std::string input;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "hershey_to_font: %s: %s\n", input.c_str(), message.c_str());
  std::exit(1);
}

// Reads the glyph that starts at `at` and moves `at` past it.
StrokedFont::Glyph ReadGlyph(const std::string& text, size_t& at) {
  while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
  if (at + 8 > text.size()) Fail("truncated glyph header");
  int count = std::atoi(text.substr(at + 5, 3).c_str());
  at += 8;
  if (count < 1) Fail("glyph without bounds");
  std::string pairs;
  while (pairs.size() < 2 * size_t(count)) {
    if (at >= text.size()) Fail("truncated glyph");
    char c = text[at++];
    if (c != '\n' && c != '\r') pairs += c;
  }
  StrokedFont::Glyph glyph;
  glyph.left = int8_t(pairs[0] - 'R');
  glyph.right = int8_t(pairs[1] - 'R');
  for (size_t i = 2; i < pairs.size(); i += 2) {
    if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
      glyph.points.push_back({StrokedFont::PenUp, 0});
    } else {
      glyph.points.push_back({int8_t(pairs[i] - 'R'), int8_t(pairs[i + 1] - 'R')});
    }
  }
  return glyph;
}

// A glyph whose right edge does not lie right of its left edge (the triplex
// "J" comes with both at -8) would have no width and be overprinted by the
// next character: give it the stroke's extent with two units either side,
// the margin the neighbouring capitals have.
void MendBounds(StrokedFont::Glyph& glyph) {
  if (glyph.right > glyph.left) return;
  int low = 127, high = -127;
  for (StrokedFont::Point point : glyph.points) {
    if (point.x == StrokedFont::PenUp) continue;
    low = std::min<int>(low, point.x);
    high = std::max<int>(high, point.x);
  }
  if (low > high) return;  // no strokes: a blank of no width is what it says
  glyph.left = int8_t(low - 2);
  glyph.right = int8_t(high + 2);
}

// The Hershey fonts' "-" is a minus sign, as wide as "+" and "=" and wider
// than an "n": "one-way" reads as a dash and a line of text with one in it
// runs further than it should. Make it a hyphen: the same rows of strokes,
// squeezed to 8 units across, with two units either side.
void MendHyphen(StrokedFont::Glyph& glyph) {
  int low = 127, high = -127;
  for (StrokedFont::Point point : glyph.points) {
    if (point.x == StrokedFont::PenUp) continue;
    low = std::min<int>(low, point.x);
    high = std::max<int>(high, point.x);
  }
  if (low >= high) Fail("'-' is not a horizontal stroke");
  for (StrokedFont::Point& point : glyph.points) {
    if (point.x != StrokedFont::PenUp) point.x = int8_t(-4 + (point.x - low) * 8 / (high - low));
  }
  glyph.left = -6;
  glyph.right = 6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hershey_to_font FONT.jhf OUTPUT\n");
    return 1;
  }
  input = argv[1];
  std::ifstream file(input, std::ios::binary);
  if (!file) Fail("cannot open");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  StrokedFont font;
  font.capTop = -12;  // the Hershey capitals stand from y = -12 to the baseline at 9
  font.baseline = 9;
  font.first = ' ';
  size_t at = 0;
  for (int c = ' '; c < ' ' + 96; ++c) {
    font.glyphs.push_back(ReadGlyph(text, at));
    MendBounds(font.glyphs.back());
  }
  MendHyphen(font.glyphs['-' - ' ']);
  while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
  if (at != text.size()) Fail("more than 96 glyphs");

  std::vector<uint8_t> bytes = SerializeStrokedFont(font);
  if (!ParseStrokedFont(bytes)) Fail("made a font that does not read back");
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out.flush()) Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
