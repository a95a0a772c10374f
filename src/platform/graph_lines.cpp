// Lines, rectangles, arcs and circles. Lines are 8-connected and hit both
// end points; arcs are 8-connected too and start and end exactly on the
// rounded points of their angles, so an outline of arcs and lines that meet
// at their end points is closed for a 4-connected flood fill.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/graph.h"
#include "platform/graph_draw.h"
#include "platform/graph_state.h"

namespace {

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

// One pixel-wide Bresenham line in `color`; the pixels are the same whichever
// end comes first. The line pattern's bit for a pixel counts from (x1, y1)
// along the longer axis.
void PatternedLine(int x1, int y1, int x2, int y2, uint8_t color, uint16_t pattern) {
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  bool steep = dy > dx;
  int startMajor = steep ? y1 : x1;
  // Always step from the end with the smaller major coordinate.
  if ((steep ? y2 < y1 : x2 < x1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int major = steep ? dy : dx, minor = steep ? dx : dy;
  int minorStep = steep ? (x2 >= x1 ? 1 : -1) : (y2 >= y1 ? 1 : -1);
  int a = steep ? y1 : x1, b = steep ? x1 : y1;
  int error = major / 2;
  for (int i = 0; i <= major; ++i, ++a) {
    int along = std::abs(a - startMajor) % 16;
    if (pattern & (0x8000 >> along)) {
      steep ? PlotPixel(b, a, color) : PlotPixel(a, b, color);
    }
    error -= minor;
    if (error < 0) {
      b += minorStep;
      error += major;
    }
  }
}

// Rounds half away from zero after snapping away floating-point noise, so
// that mirror-image points round to mirror-image pixels.
int RoundSymmetric(double v) { return static_cast<int>(std::round(std::round(v * 1e6) / 1e6)); }

// The pixel nearest the point at `degrees` on the circle, as an offset from
// its centre.
Point OnCircle(double degrees, int radius) {
  double radians = degrees * std::numbers::pi / 180.0;
  return {RoundSymmetric(radius * std::cos(radians)), -RoundSymmetric(radius * std::sin(radians))};
}

bool Touching(Point a, Point b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

// Appends `p` to a path of pixels; a pixel that only turns a corner between
// two touching neighbours is dropped, keeping the path 8-connected and one
// pixel thin.
void AddThinned(std::vector<Point>& path, Point p) {
  if (!path.empty() && path.back() == p) return;
  if (path.size() >= 2 && Touching(path[path.size() - 2], p)) {
    path.back() = p;
  } else {
    path.push_back(p);
  }
}

// The circle of `radius` about the origin, as offsets in order of angle from
// 0 degrees. One octant, from 0 to 45 degrees, is traced on a grid of angles
// fixed for the radius and thinned from the axis towards the diagonal; the
// other seven are its mirror images, so the circle is the same in all eight
// octants and passes through the four points at 0, 90, 180 and 270 degrees.
std::vector<Point> CirclePixels(int radius) {
  std::vector<Point> circle;
  int steps = static_cast<int>(std::ceil(std::numbers::pi * radius));
  for (int k = 0; k <= steps; ++k) AddThinned(circle, OnCircle(45.0 * k / steps, radius));
  auto acrossDiagonal = [](Point p) { return Point{-p.y, -p.x}; };
  // The point on the diagonal goes when its neighbours touch across it.
  if (Touching(circle[circle.size() - 2], acrossDiagonal(circle[circle.size() - 2]))) {
    circle.pop_back();
  }
  for (size_t i = circle.size(); i-- > 0;) {
    if (acrossDiagonal(circle[i]) != circle.back()) circle.push_back(acrossDiagonal(circle[i]));
  }
  for (size_t i = circle.size() - 1; i-- > 0;) circle.push_back({-circle[i].x, circle[i].y});
  for (size_t i = circle.size() - 1; i-- > 1;) circle.push_back({circle[i].x, -circle[i].y});
  return circle;
}

// The angle of an offset from the centre, 0 <= angle < 360 degrees.
double AngleOf(Point p) {
  double degrees = std::atan2(-p.y, p.x) * 180.0 / std::numbers::pi;
  return degrees < 0 ? degrees + 360.0 : degrees;
}

// The pixels of the arc from `start` to `end` degrees (start <= end <= start
// + 360), in order, as offsets from the centre: the circle's pixels between
// the two angles, from the rounded point of one angle to that of the other.
std::vector<Point> ArcPixels(double start, double end, int radius) {
  std::vector<Point> pixels;
  AddThinned(pixels, OnCircle(start, radius));
  const std::vector<Point> circle = CirclePixels(radius);
  for (double turn : {0.0, 360.0}) {
    for (Point p : circle) {
      double angle = AngleOf(p) + turn;
      if (angle > start && angle < end) AddThinned(pixels, p);
    }
  }
  AddThinned(pixels, OnCircle(end, radius));
  return pixels;
}

// Offsets from (cx, cy) in the current colour and thickness; arcs and
// circles are always solid.
void PlotAround(int cx, int cy, const std::vector<Point>& offsets) {
  uint8_t color = Graph().color;
  int reach = Graph().thickness == ThickWidth ? 1 : 0;
  for (Point p : offsets) {
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) PlotPixel(cx + p.x + dx, cy + p.y + dy, color);
    }
  }
}

}  // namespace

void DrawLine(int x1, int y1, int x2, int y2) {
  const GraphState& g = Graph();
  if (g.thickness != ThickWidth) {
    PatternedLine(x1, y1, x2, y2, g.color, g.linePattern);
    return;
  }
  // Three parallel lines, side by side across the longer axis.
  bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  for (int offset = -1; offset <= 1; ++offset) {
    int ox = steep ? offset : 0, oy = steep ? 0 : offset;
    PatternedLine(x1 + ox, y1 + oy, x2 + ox, y2 + oy, g.color, g.linePattern);
  }
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { DrawLine(x1, y1, x2, y2); }

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Thick horizontal sides reach one pixel further, filling the corners.
  int grow = Graph().thickness == ThickWidth ? 1 : 0;
  int left = std::min(x1, x2), right = std::max(x1, x2);
  DrawLine(left - grow, y1, right + grow, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(right + grow, y2, left - grow, y2);
  DrawLine(x1, y2, x1, y1);
}

void Arc(int16_t x, int16_t y, uint16_t stAngle, uint16_t endAngle, uint16_t radius) {
  int start = stAngle % 360, end = endAngle % 360;
  if (endAngle >= stAngle + 360) {
    end = start + 360;  // a whole turn or more: the full circle
  } else if (end < start || (end == start && endAngle != stAngle)) {
    end += 360;  // the arc passes 0 degrees
  }
  PlotAround(x, y, radius == 0 ? std::vector<Point>{{0, 0}} : ArcPixels(start, end, radius));
}

void Circle(int16_t x, int16_t y, uint16_t radius) {
  PlotAround(x, y, radius == 0 ? std::vector<Point>{{0, 0}} : CirclePixels(radius));
}
