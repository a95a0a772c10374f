/*
 * Places the 640 x 480 picture in a window and scales palette-indexed pixels into it. Configure
 * works out, for each frame column and row, which one or two source pixels it shows and how they
 * blend. Draw uses these tables to redraw just the part of the frame that a changed source
 * rectangle touches, so it needs Configure to have run for the current sizes and scaling.
 */
#include "platform/hosts/common/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int PictureWidth = 640, PictureHeight = 480;

// `a` and `b` mixed byte by byte, `weight` / 256 of `b`.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  // Two bytes are mixed at once, each with eight free bits above it: 255 * 256 still fits in 16
  // bits, so no byte spills into the next. With weight 64, bytes 200 and 100 give (200 * 192 + 100
  // * 64) >> 8 = 175.
  const uint32_t oddBytes = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
  const uint32_t evenBytes =
      ((a >> 8 & 0xFF00FF) * keep + (b >> 8 & 0xFF00FF) * weight) & 0xFF00FF00;
  return oddBytes | evenBytes;
}

// out[i] = a[i] and b[i] mixed, for i in [0, count): a loop the compiler
// turns into vector instructions.
void MixRows(const uint32_t* __restrict a, const uint32_t* __restrict b, uint32_t* __restrict out,
             int count, uint32_t weight) {
  for (int i = 0; i < count; ++i) out[i] = Mix(a[i], b[i], weight);
}

}  // namespace

Rect PictureFrame(int w, int h, Scaling scaling) {
  const int whole = std::min(w / PictureWidth, h / PictureHeight);
  if (scaling == Scaling::Integer && whole >= 1) {
    const int fw = PictureWidth * whole, fh = PictureHeight * whole;
    return {(w - fw) / 2, (h - fh) / 2, fw, fh};
  }
  // Integer scaling also ends up here when the window is smaller than the picture. A 1000 x 600
  // window gives min(1000, 800) = 800, so 800 x 600 at x = 100.
  int fw = std::min(w, h * 4 / 3);
  fw = std::max(4, fw - fw % 4);  // so that the height is exactly three quarters of it
  const int fh = fw * 3 / 4;
  return {(w - fw) / 2, (h - fh) / 2, fw, fh};
}

void Scaler::Configure(int sourceWidth, int sourceHeight, int frameWidth, int frameHeight,
                       Scaling scaling) {
  const bool sharp = scaling == Scaling::Sharp, smooth = scaling != Scaling::Integer;
  sourceWidth_ = sourceWidth;
  factorX_ = sharp ? std::max(1, frameWidth / sourceWidth) : 1;
  factorY_ = sharp ? std::max(1, frameHeight / sourceHeight) : 1;
  columns_ = Taps(sourceWidth, frameWidth, factorX_, smooth);
  rows_ = Taps(sourceHeight, frameHeight, factorY_, smooth);
  // Each column's pair of pixels and its blend, looked up at once in a
  // table of the colours mixed by the blends the columns use.
  weights_ = {0};
  pairs_.assign(frameWidth, 0);
  for (int x = 0; x < frameWidth; ++x) {
    const Tap& t = columns_[x];
    auto slot = std::find(weights_.begin(), weights_.end(), t.weight);
    // The new weight goes at the end, so the offsets already in pairs_ stay right.
    if (slot == weights_.end()) slot = weights_.insert(slot, t.weight);
    pairs_[x] = static_cast<int>(slot - weights_.begin()) * 256;
  }
  mixed_.assign(weights_.size() * 256, 0);
  mixedValid_ = false;
  upper_.assign(frameWidth, 0);
  lower_.assign(frameWidth, 0);
}

std::vector<Scaler::Tap> Scaler::Taps(int source, int frame, int factor, bool smooth) {
  std::vector<Tap> taps(frame);
  const int enlarged = source * factor;  // the size after the nearest-neighbour step
  for (int i = 0; i < frame; ++i) {
    if (!smooth) {
      const int nearest = static_cast<int>(int64_t{i} * source / frame);
      taps[i] = {nearest, nearest, 0};
      continue;
    }
    // The centre of frame pixel i, on the enlarged picture, between the
    // centres of its pixels `left` and left + 1.
    const double at = (i + 0.5) * enlarged / frame - 0.5;
    const int left = std::clamp(static_cast<int>(std::floor(at)), 0, enlarged - 1);
    const int right = std::min(left + 1, enlarged - 1);
    const int weight = static_cast<int>(std::lround(std::clamp(at - left, 0.0, 1.0) * 256));
    // With 640 columns shown on 1600 the factor is 2. Column 2 falls at 1.5 on the enlarged
    // picture, half way between its pixels 1 and 2, which are source pixels 0 and 1, so weight 128
    // blends them. Column 1 falls at 0.7, between two copies of source pixel 0, and stays
    // unblended.
    const int first = left / factor, second = right / factor;
    if (first == second || weight == 0) {
      taps[i] = {first, first, 0};
    } else if (weight == 256) {
      taps[i] = {second, second, 0};
    } else {
      taps[i] = {first, second, weight};
    }
  }
  return taps;
}

// Both searches rely on `first` and `second` never decreasing along the taps. A blended tap counts
// for both of its source pixels, so the edges beside a change are redrawn too. When no tap shows
// the range, `first` comes out greater than `last`.
void Scaler::Span(const std::vector<Tap>& taps, int from, int to, int& first, int& last) {
  first = static_cast<int>(std::partition_point(taps.begin(), taps.end(),
                                                [from](const Tap& t) { return t.second < from; }) -
                           taps.begin());
  last = static_cast<int>(std::partition_point(taps.begin(), taps.end(),
                                               [to](const Tap& t) { return t.first <= to; }) -
                          taps.begin()) -
         1;
}

void Scaler::Row(const uint8_t* pixels, int row, int x0, int x1, uint32_t* line) const {
  const uint8_t* in = pixels + row * sourceWidth_;
  // The single weight is then 0, and times 17 picks the entry a * 16 + a, a colour mixed with
  // itself.
  if (weights_.size() == 1) {  // nearest-neighbour all the way: each pixel's own colour
    for (int x = x0; x <= x1; ++x) line[x] = mixed_[(in[columns_[x].first] & 15) * 17];
    return;
  }
  for (int x = x0; x <= x1; ++x) {
    const Tap& t = columns_[x];
    line[x] = mixed_[pairs_[x] + (in[t.first] & 15) * 16 + (in[t.second] & 15)];
  }
}

Rect Scaler::Draw(const uint8_t* pixels, const uint32_t (&colours)[16], Rect changed, uint32_t* out,
                  int pitch) {
  int x0, x1, y0, y1;
  Span(columns_, changed.x, changed.x + changed.w - 1, x0, x1);
  Span(rows_, changed.y, changed.y + changed.h - 1, y0, y1);
  if (x0 > x1 || y0 > y1) return {0, 0, 0, 0};
  // The mixes depend only on the colours and the weights, so the table is kept between calls until
  // either changes.
  if (!mixedValid_ || std::memcmp(colours, mixedFor_, sizeof colours) != 0) {
    for (size_t w = 0; w < weights_.size(); ++w) {
      for (int a = 0; a < 16; ++a) {
        for (int b = 0; b < 16; ++b) {
          mixed_[w * 256 + a * 16 + b] = Mix(colours[a], colours[b], weights_[w]);
        }
      }
    }
    std::memcpy(mixedFor_, colours, sizeof colours);
    mixedValid_ = true;
  }
  // Each source row is scaled across once, into `upper_` or `lower_`.
  int upperRow = -1, lowerRow = -1;
  for (int y = y0; y <= y1; ++y) {
    const Tap& t = rows_[y];
    // When the frame moves on to the next source row, that row may already be in lower_; swapping
    // the buffers saves scaling it again.
    if (t.first != upperRow) {
      if (t.first == lowerRow) {
        std::swap(upper_, lower_);
        std::swap(upperRow, lowerRow);
      } else {
        Row(pixels, t.first, x0, x1, upper_.data());
        upperRow = t.first;
      }
    }
    uint32_t* line = out + int64_t{y} * pitch;
    if (t.weight == 0) {
      std::memcpy(line + x0, upper_.data() + x0, sizeof(uint32_t) * (x1 - x0 + 1));
      continue;
    }
    if (t.second != lowerRow) {
      Row(pixels, t.second, x0, x1, lower_.data());
      lowerRow = t.second;
    }
    MixRows(upper_.data() + x0, lower_.data() + x0, line + x0, x1 - x0 + 1, t.weight);
  }
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
