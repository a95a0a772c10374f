// The test card: every drawing primitive, fill pattern, line style,
// thickness and font of the graphics library on one screen, written to a PNG
// (testcard.png, or the path given) so that anyone can look at it.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"

namespace {

// Thirteen 40 x 40 swatches, one for each fill pattern, framed in white.
void DrawFillPatterns(int top) {
  for (int pattern = EmptyFill; pattern <= UserFill; ++pattern) {
    int left = 10 + pattern * 48;
    SetFillStyle(pattern, 1 + pattern % 14);
    Bar(left, top, left + 39, top + 39);
    SetColor(15);
    Rectangle(left - 1, top - 1, left + 40, top + 40);
  }
}

// Each line style at widths 1 and 3: a horizontal, a slanted and a steep line.
void DrawLineStyles(int top) {
  for (int style = SolidLn; style <= UserBitLn; ++style) {
    for (int thick = 0; thick < 2; ++thick) {
      int left = 10 + (style * 2 + thick) * 62;
      SetColor(style + 10);
      SetLineStyle(style, 0xF0A5, thick ? ThickWidth : NormWidth);
      Line(left, top, left + 50, top);
      Line(left, top + 10, left + 50, top + 30);
      Line(left, top + 50, left + 20, top + 12);
      Rectangle(left + 30, top + 38, left + 50, top + 55);
    }
  }
  SetLineStyle(SolidLn, 0, NormWidth);
}

void DrawShapes(int top) {
  SetColor(14);
  Circle(40, top + 35, 30);
  SetColor(10);
  for (int r = 2; r <= 26; r += 6) Arc(110, top + 35, 30 * (r / 6), 300 - 20 * (r / 6), r);
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(12);
  Circle(180, top + 35, 25);
  Arc(180, top + 35, 200, 340, 15);
  SetLineStyle(SolidLn, 0, NormWidth);

  // The game's shapes, each a FillPoly in one colour.
  const PointType block[] = {{3, 0},  {35, 0}, {39, 4}, {39, 14}, {35, 19},
                             {3, 19}, {0, 14}, {0, 4},  {3, 0}};
  const PointType deflector[] = {{0, 0}, {39, 0}, {29, 9}, {9, 9}, {0, 0}};
  const PointType spare[] = {{0, 0}, {14, 0}, {10, 3}, {4, 3}, {0, 0}};
  auto shifted = [](const PointType* points, int n, int dx, int dy) {
    std::vector<PointType> moved(points, points + n);
    for (PointType& p : moved) p = {static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)};
    return moved;
  };
  for (int c = 1; c <= 8; ++c) {
    SetColor(c);
    SetFillStyle(SolidFill, c);
    std::vector<PointType> points =
        shifted(block, 9, 220 + (c - 1) % 4 * 42, top + (c - 1) / 4 * 22);
    FillPoly(points.size(), points.data());
  }
  SetColor(15);
  SetFillStyle(SolidFill, 15);
  std::vector<PointType> d = shifted(deflector, 5, 220, top + 50);
  FillPoly(d.size(), d.data());
  for (int k = 0; k < 3; ++k) {
    std::vector<PointType> s = shifted(spare, 5, 270 + 20 * k, top + 55);
    FillPoly(s.size(), s.data());
  }
  // A Shield: outline and interleaved fill in colour 9.
  SetColor(9);
  SetFillStyle(InterleaveFill, 9);
  Bar(340, top + 50, 379, top + 60);
  Rectangle(340, top + 50, 379, top + 60);
  // A concave star with a patterned fill and a dashed outline.
  const PointType star[] = {{420, 0},  {432, 28}, {462, 28}, {438, 46}, {448, 75},
                            {420, 57}, {392, 75}, {402, 46}, {378, 28}, {408, 28}};
  std::vector<PointType> st = shifted(star, 10, 0, top - 5);
  SetColor(11);
  SetLineStyle(DashedLn, 0, NormWidth);
  SetFillStyle(XHatchFill, 13);
  FillPoly(st.size(), st.data());
  SetLineStyle(SolidLn, 0, NormWidth);
}

// A rounded card of arcs and lines, filled face and depth band, then stamped
// with XOR so that overlaps show the combined colours.
std::vector<uint8_t> DrawCards(int top) {
  auto card = [](int x, int y) {
    SetColor(7);
    Arc(x + 10, y + 20, 90, 180, 10);
    Line(x + 10, y + 10, x + 100, y + 10);
    Arc(x + 100, y + 20, 0, 90, 10);
    Line(x, y + 20, x, y + 60);
    Line(x + 110, y + 20, x + 110, y + 60);
    Arc(x + 100, y + 60, 270, 360, 10);
    Arc(x + 10, y + 60, 180, 270, 10);
    Line(x + 10, y + 70, x + 100, y + 70);
    SetFillStyle(SolidFill, 7);
    FloodFill(x + 30, y + 20, 7);
    SetColor(8);
    Line(x + 10, y + 9, x + 100, y + 9);
    Line(x + 5, y + 10, x + 15, y);
    Line(x + 15, y, x + 110, y);
    Arc(x + 110, y + 10, 0, 90, 10);
    Line(x + 120, y + 10, x + 120, y + 50);
    Line(x + 120, y + 50, x + 108, y + 66);
    Arc(x + 100, y + 20, 0, 90, 10);
    Line(x + 110, y + 20, x + 110, y + 60);
    Arc(x + 10, y + 20, 90, 180, 10);
    Arc(x + 100, y + 60, 270, 360, 10);
    SetFillStyle(SolidFill, 8);
    FloodFill(x + 20, y + 5, 8);
    SetColor(14);
    Circle(x + 12, y + 30, 12);
    SetFillStyle(SolidFill, 14);
    FloodFill(x + 12, y + 30, 14);
  };
  card(10, top);
  std::vector<uint8_t> image(ImageSize(10, top, 130, top + 71));
  GetImage(10, top, 130, top + 71, image.data());
  PutImage(30, top + 40, image.data(), XORPut);
  PutImage(30, top + 40, image.data(), XORPut);  // taken off again
  PutImage(60, top + 40, image.data(), XORPut);
  return image;
}

// Each PutImage operation over a red bar: copy, XOR, OR, AND, NOT.
void DrawPutOperations(int top, const std::vector<uint8_t>& image) {
  for (int op = CopyPut; op <= NotPut; ++op) {
    int left = 6 + op * 126;
    SetFillStyle(SolidFill, 4);
    Bar(left + 30, top, left + 70, top + 80);
    PutImage(left, top + 5, image.data(), op);
  }
  PutImage(580, 230, image.data(), CopyPut);  // runs off the right edge and is clipped
}

void DrawPalette(int top) {
  for (int c = 0; c < 16; ++c) {
    SetFillStyle(SolidFill, c);
    Bar(10 + c * 39, top, 10 + c * 39 + 36, top + 12);
  }
  SetColor(15);
  Rectangle(9, top - 1, 10 + 15 * 39 + 37, top + 13);
  SetFillStyle(SolidFill, 4);
  Bar(565, 0, 640, 16);  // runs off the right edge and is clipped
}

// Every font at two sizes, in two rows.
void DrawText(int top) {
  struct Sample {
    uint16_t font, size;
    int x, y;
    const char* text;
  } samples[] = {
      {DefaultFont, 1, 10, 4, "Font 0 size 1"},
      {TriplexFont, 2, 130, 0, "Triplex 2"},
      {SmallFont, 6, 270, 0, "Small 6"},
      {SansSerifFont, 2, 400, 0, "Sans-serif 2"},
      {DefaultFont, 2, 10, 24, "Font 0/2"},
      {TriplexFont, 4, 170, 22, "TRIPLEX 4"},
      {SmallFont, UserCharSize, 350, 26, "Small 3/2"},
      {SansSerifFont, 4, 470, 22, "SANS 4"},
  };
  SetUserCharSize(3, 2, 3, 2);
  for (const Sample& s : samples) {
    SetColor(s.font == DefaultFont ? 15 : 10 + s.font);
    SetTextStyle(s.font, HorizDir, s.size);
    OutTextXY(s.x, top + s.y, s.text);
  }
  SetTextStyle(DefaultFont, HorizDir, 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : "testcard.png";
  TestHost host;
  if (!StartGraphicsOnTestHost(host, QUENTARO_BUILD_DATA_DIR)) {
    std::fprintf(stderr, "testcard: cannot start graphics (VGA.DRV not found)\n");
    return 1;
  }
  DrawFillPatterns(22);
  DrawLineStyles(75);
  DrawShapes(145);
  DrawPutOperations(320, DrawCards(230));
  DrawPalette(410);
  DrawText(430);
  if (!SaveScreenPng(path)) {
    std::fprintf(stderr, "testcard: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
