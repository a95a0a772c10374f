// The picture on a screen of any size: where it goes, keeping its 4:3 shape,
// and how its pixels are scaled there.
//
// "Sharp" scales by the largest whole factor that fits, nearest-neighbour,
// and then smoothly the rest of the way, so every pixel keeps its width and
// only the edges between pixels are blended; "integer" shows whole factors
// only, with black borders; "smooth" scales smoothly all the way.
#pragma once

#include <cstdint>
#include <vector>

enum class Scaling {
  Sharp,    // whole-factor nearest-neighbour, then smooth to the final size
  Integer,  // whole factors only, black borders
  Smooth,   // straight to the final size, smoothly
};

struct Rect {
  int x, y, w, h;
  bool operator==(const Rect&) const = default;
};

// The rectangle of a window or screen of w x h that shows the 640 x 480
// picture: the largest of its shape, centred, or for "integer" the largest
// whole multiple, when one fits at all.
Rect PictureFrame(int w, int h, Scaling scaling);

class Scaler {
 public:
  // Scales pictures of `source` columns and rows to `frame`.
  void Configure(int sourceWidth, int sourceHeight, int frameWidth, int frameHeight,
                 Scaling scaling);

  // Draws the part of the frame that the source rectangle `changed` shows
  // into `out` (the frame's top-left pixel; `pitch` in pixels), the colour of
  // index i being colours[i]. Returns the rectangle of the frame drawn.
  Rect Draw(const uint8_t* pixels, const uint32_t (&colours)[16], Rect changed, uint32_t* out,
            int pitch);

  // The whole factors of the nearest-neighbour step, for the tests.
  int FactorX() const { return factorX_; }
  int FactorY() const { return factorY_; }

 private:
  // A frame column (or row) is source pixel `first`, or a blend of `first`
  // and `second` with `weight` / 256 of `second`.
  struct Tap {
    int first, second, weight;
  };
  static std::vector<Tap> Taps(int source, int frame, int factor, bool smooth);
  // The frame columns (or rows) that show source pixels `from` to `to`.
  static void Span(const std::vector<Tap>& taps, int from, int to, int& first, int& last);
  // Frame columns `x0` to `x1` of source row `row`, into `line`.
  void Row(const uint8_t* pixels, int row, int x0, int x1, uint32_t* line) const;

  int sourceWidth_ = 0;
  int factorX_ = 1, factorY_ = 1;
  std::vector<Tap> columns_, rows_;
  std::vector<int> weights_;     // the columns' blends, each once, 0 first
  std::vector<int> pairs_;       // a column's place in mixed_: its blend's table of 16 x 16
  std::vector<uint32_t> mixed_;  // colours a and b mixed by each blend
  uint32_t mixedFor_[16] = {};   // the colours mixed_ holds
  bool mixedValid_ = false;
  std::vector<uint32_t> upper_, lower_;  // the two source rows of the frame row being drawn
};
