/*
 * Turns font bytes into a StrokedFont and back. Loading reads the file under a size bound and
 * hands it to the parser, which takes the fields strictly in file order through a Reader and
 * yields a font only when each check passes. The serializer writes the same fields in the same
 * order, so a change to one needs its match in the other.
 */
#include "platform/stroked_font.h"

#include <iterator>

#include "platform/safe_files.h"

namespace {

constexpr char Magic[4] = {'Q', 'F', 'N', 'T'};
constexpr uint8_t Version = 1;
// Font files are a few kilobytes; anything far larger is not one.
constexpr size_t MaxFileSize = 1 << 20;

// Reads bytes front to back; every read past the end fails and leaves ok false.
struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  bool ok = true;

  uint8_t Byte() {
    if (at >= bytes.size()) {
      ok = false;
      return 0;
    }
    return bytes[at++];
  }
  int8_t Signed() { return static_cast<int8_t>(Byte()); }
  uint16_t Word() {
    uint16_t low = Byte();
    // The low byte is read in its own statement because the operands of | have no fixed order:
    // 0x34 0x12 gives 0x1234.
    return low | uint16_t(Byte() << 8);
  }
  size_t Left() const { return bytes.size() - at; }
};

}  // namespace

std::optional<StrokedFont> ParseStrokedFont(std::span<const uint8_t> bytes) {
  Reader in{bytes};
  for (char c : Magic) {
    // A file that ends early gives 0 here, which matches no magic character.
    if (in.Byte() != uint8_t(c)) return std::nullopt;
  }
  if (in.Byte() != Version) return std::nullopt;
  StrokedFont font;
  font.capTop = in.Signed();
  font.baseline = in.Signed();
  font.first = in.Byte();
  unsigned count = in.Byte();
  // First 200 allows 56 glyphs, up to character 255, and refuses 57.
  if (!in.ok || font.capTop >= font.baseline || count == 0 || font.first + count > 256) {
    return std::nullopt;
  }
  font.glyphs.resize(count);
  for (StrokedFont::Glyph& glyph : font.glyphs) {
    glyph.left = in.Signed();
    glyph.right = in.Signed();
    uint16_t n = in.Word();
    // Checked before the resize, so a count the file cannot back allocates nothing; the point
    // reads below then cannot run out.
    if (!in.ok || glyph.right < glyph.left || in.Left() < 2 * size_t(n)) return std::nullopt;
    glyph.points.resize(n);
    for (StrokedFont::Point& point : glyph.points) {
      point.x = in.Signed();
      point.y = in.Signed();
      if (point.x == StrokedFont::PenUp && point.y != 0) return std::nullopt;
    }
  }
  if (!in.ok || in.Left() != 0) return std::nullopt;
  return font;
}

std::vector<uint8_t> SerializeStrokedFont(const StrokedFont& font) {
  std::vector<uint8_t> out(std::begin(Magic), std::end(Magic));
  out.push_back(Version);
  out.push_back(uint8_t(font.capTop));
  out.push_back(uint8_t(font.baseline));
  out.push_back(font.first);
  out.push_back(uint8_t(font.glyphs.size()));
  for (const StrokedFont::Glyph& glyph : font.glyphs) {
    out.push_back(uint8_t(glyph.left));
    out.push_back(uint8_t(glyph.right));
    out.push_back(uint8_t(glyph.points.size()));
    out.push_back(uint8_t(glyph.points.size() >> 8));
    for (StrokedFont::Point point : glyph.points) {
      out.push_back(uint8_t(point.x));
      out.push_back(uint8_t(point.y));
    }
  }
  return out;
}

std::optional<StrokedFont> LoadStrokedFont(const std::string& path) {
  std::string bytes;
  if (ReadFileGuarded(path, MaxFileSize, bytes) != 0) return std::nullopt;
  return ParseStrokedFont({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}
