// Text: the 8 x 8 bitmap font 0 and the stroked fonts 1 triplex, 2 small and
// 3 sans-serif, which are loaded from the driver directory when a text style
// first selects them.
//
// Sizes. Font 0 draws each dot of its 8 x 8 cell as n x n pixels at size n.
// A stroked font has a scale in pixels per font unit: at size 4 it is 20/21
// for triplex, 7/20 for small and 1 for sans-serif; size n multiplies that by
// (n + 2)/6 up to 4 and by n/4 above, and size 0 multiplies the size-4 scale
// by the user size, multX/divX across and multY/divY down. A text's height is
// the capitals' height, its width the sum of its characters' advances, both
// scaled and rounded half up. Glyph points are placed by the same rounding,
// so a text's strokes stay within its width and height (descenders below).
#include <algorithm>
#include <optional>
#include <string>

#include "platform/bitmap_fonts.h"
#include "platform/datadir.h"
#include "platform/graph.h"
#include "platform/graph_state.h"
#include "platform/stroked_font.h"
#include "platform/video.h"

namespace {

constexpr uint16_t LastFont = SansSerifFont;
constexpr uint16_t LargestSize = 10;
const char* const FontFiles[LastFont + 1] = {nullptr, "TRIP.FNT", "SMAL.FNT", "SANS.FNT"};

// A loaded stroked font, the file it came from and the driver directory it
// was looked up from.
struct LoadedFont {
  std::string path, directory;
  std::optional<StrokedFont> font;
};
LoadedFont loaded[LastFont + 1];

// Pixels per font unit, as a fraction.
struct Scale {
  int64_t num = 1, den = 1;
  Scale operator*(Scale other) const { return {num * other.num, den * other.den}; }
};

// units x scale, rounded half up.
int64_t Scaled(int64_t units, Scale scale) {
  int64_t twice = 2 * units * scale.num + scale.den, den = 2 * scale.den;
  return twice >= 0 ? twice / den : -((-twice + den - 1) / den);
}

uint16_t ClampToWord(int64_t value) { return uint16_t(std::clamp<int64_t>(value, 0, 0xFFFF)); }

// The stroked font in force, or nullptr for the bitmap font.
const StrokedFont* CurrentStrokedFont() {
  uint16_t font = Graph().font;
  if (font == DefaultFont || font > LastFont || !loaded[font].font) return nullptr;
  return &*loaded[font].font;
}

// The size in force as a whole factor for the bitmap font: 1 .. 10.
int64_t BitmapSize() { return std::clamp<uint16_t>(Graph().charSize, 1, LargestSize); }

// The stroked font's scales across and down.
void StrokedScales(Scale& across, Scale& down) {
  const GraphState& g = Graph();
  static constexpr Scale AtSizeFour[LastFont + 1] = {{1, 1}, {20, 21}, {7, 20}, {1, 1}};
  Scale base = AtSizeFour[g.font];
  if (g.charSize == UserCharSize) {
    across = base * Scale{g.multX, std::max<int64_t>(g.divX, 1)};
    down = base * Scale{g.multY, std::max<int64_t>(g.divY, 1)};
    return;
  }
  int64_t n = std::min(g.charSize, LargestSize);
  across = down = base * (n <= 4 ? Scale{n + 2, 6} : Scale{n, 4});
}

// Finds and loads the file of stroked font `font` unless it is loaded
// already, from the same driver directory or the same file; on failure sets
// the GraphResult and returns false. A font once loaded stays loaded: a text
// style that selects it again reads no file.
bool LoadFont(uint16_t font) {
  LoadedFont& slot = loaded[font];
  const std::string& directory = Graph().driverDirectory;
  if (slot.font && slot.directory == directory) return true;
  std::optional<std::string> path = FindDriverFile(directory, FontFiles[font]);
  if (!path) {
    Graph().result = grFontNotFound;
    return false;
  }
  if (slot.font && slot.path == *path) {
    slot.directory = directory;
    return true;
  }
  slot = {*path, directory, LoadStrokedFont(*path)};
  if (!slot.font) {
    Graph().result = grInvalidFont;
    return false;
  }
  return true;
}

// A one-pixel stroke from (x1, y1) to (x2, y2) in the current colour, both
// ends included, 8-connected; whatever lies off the screen is skipped.
void Stroke(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (std::max(x1, x2) < 0 || std::min(x1, x2) >= ScreenWidth || std::max(y1, y2) < 0 ||
      std::min(y1, y2) >= ScreenHeight) {
    return;
  }
  int64_t dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int64_t stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
  int64_t error = dx + dy;
  for (;;) {
    if (x1 >= 0 && x1 < ScreenWidth && y1 >= 0 && y1 < ScreenHeight) {
      PlotPixel(int(x1), int(y1), Graph().color);
    }
    if (x1 == x2 && y1 == y2) return;
    int64_t twice = 2 * error;
    if (twice >= dy) error += dy, x1 += stepX;
    if (twice <= dx) error += dx, y1 += stepY;
  }
}

// Places text-relative points on the screen: u runs along the text from its
// left edge, v down from its top, both in pixels; the justification decides
// where the text's box lies around the reference point (x, y), and vertical
// text is the horizontal text turned a quarter turn anticlockwise about it.
struct Placement {
  int64_t x, y, u0, v0;
  bool vertical;

  Placement(int16_t x, int16_t y, int64_t width, int64_t height) : x(x), y(y) {
    const GraphState& g = Graph();
    u0 = g.horizJustify == CenterText ? -(width / 2) : g.horizJustify == RightText ? -width : 0;
    v0 = g.vertJustify == CenterText ? -(height / 2) : g.vertJustify == BottomText ? -height : 0;
    vertical = g.direction == VertDir;
  }
  int64_t X(int64_t u, int64_t v) const { return vertical ? x + v0 + v : x + u0 + u; }
  int64_t Y(int64_t u, int64_t v) const { return vertical ? y - u0 - u : y + v0 + v; }
};

void DrawStroked(const StrokedFont& font, int16_t x, int16_t y, const std::string& text) {
  Scale across, down;
  StrokedScales(across, down);
  Placement at(x, y, TextWidth(text), TextHeight(text));
  int64_t pen = 0;  // font units from the text's left edge to the glyph's
  for (unsigned char c : text) {
    const StrokedFont::Glyph* glyph = font.Find(c);
    if (!glyph) continue;
    bool penDown = false;
    int64_t lastU = 0, lastV = 0;
    for (StrokedFont::Point point : glyph->points) {
      if (point.x == StrokedFont::PenUp) {
        penDown = false;
        continue;
      }
      int64_t u = Scaled(pen + point.x - glyph->left, across);
      int64_t v = Scaled(point.y - font.capTop, down);
      if (!penDown) lastU = u, lastV = v;
      Stroke(at.X(lastU, lastV), at.Y(lastU, lastV), at.X(u, v), at.Y(u, v));
      lastU = u, lastV = v;
      penDown = true;
    }
    pen += glyph->right - glyph->left;
  }
}

// Each row of a glyph is drawn as its runs of set dots, each dot n x n
// pixels: a run is n spans of pixels along the text.
void DrawBitmap(int16_t x, int16_t y, const std::string& text) {
  const int64_t n = BitmapSize();
  const uint8_t color = Graph().color;
  const Placement at(x, y, TextWidth(text), TextHeight(text));
  // Text-relative pixels u1..u2 of line v.
  auto paint = [&](int64_t u1, int64_t u2, int64_t v) {
    if (!at.vertical) {
      const int64_t py = at.Y(u1, v), x1 = at.X(u1, v), x2 = at.X(u2, v);
      if (py < 0 || py >= ScreenHeight || x2 < 0 || x1 >= ScreenWidth) return;
      PlotSpan(int(std::max<int64_t>(x1, 0)), int(std::min<int64_t>(x2, ScreenWidth - 1)), int(py),
               color);
      return;
    }
    for (int64_t u = u1; u <= u2; ++u) {
      const int64_t px = at.X(u, v), py = at.Y(u, v);
      if (px >= 0 && px < ScreenWidth && py >= 0 && py < ScreenHeight) {
        PlotPixel(int(px), int(py), color);
      }
    }
  };
  int64_t cell = 0;
  for (unsigned char c : text) {
    for (int row = 0; row < 8; ++row) {
      const uint8_t dots = Font8x8[c][row];
      for (int column = 0; column < 8;) {
        if (!(dots & (0x80 >> column))) {
          ++column;
          continue;
        }
        int end = column;
        while (end + 1 < 8 && dots & (0x80 >> (end + 1))) ++end;
        for (int64_t i = 0; i < n; ++i) {
          paint(cell + column * n, cell + (end + 1) * n - 1, row * n + i);
        }
        column = end + 1;
      }
    }
    cell += 8 * n;
  }
}

}  // namespace

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize) {
  GraphState& g = Graph();
  g.direction = direction == VertDir ? VertDir : HorizDir;
  g.charSize = charSize;
  if (font > LastFont) {
    g.result = grInvalidFontNum;
    font = DefaultFont;
  } else if (font != DefaultFont && !LoadFont(font)) {
    font = DefaultFont;
  }
  g.font = font;
}

void SetUserCharSize(uint16_t multX, uint16_t divX, uint16_t multY, uint16_t divY) {
  GraphState& g = Graph();
  g.multX = multX, g.divX = divX, g.multY = multY, g.divY = divY;
}

void SetTextJustify(uint16_t horiz, uint16_t vert) {
  GraphState& g = Graph();
  if (horiz > RightText || vert > TopText) {
    g.result = grError;
    return;
  }
  g.horizJustify = horiz, g.vertJustify = vert;
}

uint16_t TextWidth(const std::string& text) {
  const StrokedFont* font = CurrentStrokedFont();
  if (!font) return ClampToWord(8 * BitmapSize() * int64_t(text.size()));
  int64_t units = 0;
  for (unsigned char c : text) {
    if (const StrokedFont::Glyph* glyph = font->Find(c)) units += glyph->right - glyph->left;
  }
  Scale across, down;
  StrokedScales(across, down);
  return ClampToWord(Scaled(units, across));
}

uint16_t TextHeight(const std::string&) {
  const StrokedFont* font = CurrentStrokedFont();
  if (!font) return ClampToWord(8 * BitmapSize());
  Scale across, down;
  StrokedScales(across, down);
  return ClampToWord(Scaled(font->baseline - font->capTop, down));
}

void OutTextXY(int16_t x, int16_t y, const std::string& text) {
  if (const StrokedFont* font = CurrentStrokedFont()) {
    DrawStroked(*font, x, y, text);
  } else {
    DrawBitmap(x, y, text);
  }
}

void OutText(const std::string& text) {
  GraphState& g = Graph();
  OutTextXY(g.cpX, g.cpY, text);
  if (g.horizJustify == LeftText && g.direction == HorizDir) {
    g.cpX = int16_t(std::clamp<int64_t>(int64_t(g.cpX) + TextWidth(text), INT16_MIN, INT16_MAX));
  }
}
