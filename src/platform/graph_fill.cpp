// Fill patterns, Bar, FillPoly and FloodFill.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graph.h"
#include "platform/graph_draw.h"
#include "platform/graph_state.h"
#include "platform/video.h"

namespace {

// The fill patterns, 8 rows of 8 pixels, the leftmost pixel in the top bit.
constexpr uint8_t FillPatterns[UserFill + 1][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty: all background
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // thin slashes
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // thick slashes
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // thick backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // thin backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // square hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross-hatch
    // Interleaved 2 x 2 squares, half the pixels set. Points 6 pixels apart
    // across or down fall on opposite squares, so of the ball's probes that
    // lie over a Shield some read its colour and some read black.
    {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // bricks
};

// The first pixel of row[from..to] of the border colour, or to + 1.
int NextBorder(const uint8_t* row, int from, int to, uint16_t border) {
  if (from > to || border > 0xFF) return to + 1;
  const void* at = std::memchr(row + from, border, size_t(to - from + 1));
  return at != nullptr ? int(static_cast<const uint8_t*>(at) - row) : to + 1;
}

}  // namespace

uint8_t FillColorAt(int x, int y) {
  const GraphState& g = Graph();
  bool set = FillPatterns[g.fillPattern][y & 7] & (0x80 >> (x & 7));
  return set ? g.fillColor : 0;
}

void FillSpan(int x1, int x2, int y) {
  if (y < 0 || y >= ScreenHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, ScreenWidth - 1);
  if (x1 > x2) return;
  uint8_t colours[8];  // the row's pattern, by x mod 8
  for (int i = 0; i < 8; ++i) colours[i] = FillColorAt(i, y);
  if (std::all_of(colours, colours + 8, [&](uint8_t c) { return c == colours[0]; })) {
    return PlotSpan(x1, x2, y, colours[0]);
  }
  uint8_t* row = Video().pixels[y];
  for (int x = x1; x <= x2; ++x) row[x] = colours[x & 7];
  NoteWritten(x1, x2, y);
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int top = std::max<int>(std::min(y1, y2), 0);
  int bottom = std::min<int>(std::max(y1, y2), ScreenHeight - 1);
  for (int y = top; y <= bottom; ++y) FillSpan(std::min(x1, x2), std::max(x1, x2), y);
}

void FillPoly(uint16_t numPoints, const PointType* polyPoints) {
  if (numPoints == 0 || polyPoints == nullptr) return;
  // The interior: on each row, the spans between pairs of edge crossings.
  // An edge counts on the rows from its upper end to just above its lower
  // end, so a vertex between two edges is crossed once.
  int top = polyPoints[0].y, bottom = polyPoints[0].y;
  for (int i = 1; i < numPoints; ++i) {
    top = std::min<int>(top, polyPoints[i].y);
    bottom = std::max<int>(bottom, polyPoints[i].y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, ScreenHeight - 1);
  std::vector<double> crossings;
  for (int y = top; y <= bottom; ++y) {
    crossings.clear();
    for (int i = 0; i < numPoints; ++i) {
      PointType a = polyPoints[i], b = polyPoints[(i + 1) % numPoints];
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      if (y < a.y || y >= b.y) continue;
      crossings.push_back(a.x + double(y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      FillSpan(static_cast<int>(std::ceil(crossings[i])),
               static_cast<int>(std::floor(crossings[i + 1])), y);
    }
  }
  // The outline, closed if the last point does not repeat the first.
  for (int i = 0; i + 1 < numPoints; ++i) {
    DrawLine(polyPoints[i].x, polyPoints[i].y, polyPoints[i + 1].x, polyPoints[i + 1].y);
  }
  const PointType& first = polyPoints[0];
  const PointType& last = polyPoints[numPoints - 1];
  if (numPoints == 1 || first.x != last.x || first.y != last.y) {
    DrawLine(last.x, last.y, first.x, first.y);
  }
}

void FloodFill(int16_t x, int16_t y, uint16_t border) {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
  const auto& pixels = Video().pixels;
  if (pixels[y][x] == border) return;
  // First find the whole region (every pixel 4-connected to the seed that is
  // not of the border colour) as runs along its rows, then paint them, so
  // that the fill colour can be anything, the border colour included. A run
  // goes as far as the row's pixels that are not the border go, so a run
  // that touches one pixel of another found before is that run: a single
  // look at `found` tells.
  struct Run {
    int16_t left, right, y;
  };
  std::vector<uint64_t> found(ScreenWidth * ScreenHeight / 64, 0);  // a bit a pixel
  auto wasFound = [&](int px, int py) {
    const int at = py * ScreenWidth + px;
    return (found[at / 64] >> (at % 64) & 1) != 0;
  };
  std::vector<Run> runs;
  std::vector<std::pair<int16_t, int16_t>> seeds{{x, y}};
  while (!seeds.empty()) {
    const auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (wasFound(sx, sy)) continue;
    const uint8_t* row = pixels[sy];
    int left = sx, right;
    while (left > 0 && row[left - 1] != border) --left;
    right = NextBorder(row, sx + 1, ScreenWidth - 1, border) - 1;
    for (int at = sy * ScreenWidth + left, end = sy * ScreenWidth + right; at <= end;) {
      const int bits = std::min(64 - at % 64, end - at + 1);
      found[at / 64] |= (bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1) << (at % 64);
      at += bits;
    }
    runs.push_back({int16_t(left), int16_t(right), sy});
    // A seed in each stretch of the rows above and below that the run
    // touches, unless that stretch's run is found already.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= ScreenHeight) continue;
      const uint8_t* next = pixels[ny];
      for (int px = left; px <= right;) {
        if (next[px] == border) {
          ++px;
          continue;
        }
        if (!wasFound(px, ny)) seeds.push_back({int16_t(px), int16_t(ny)});
        px = NextBorder(next, px + 1, right, border);
      }
    }
  }
  for (const Run& run : runs) FillSpan(run.left, run.right, run.y);
}
