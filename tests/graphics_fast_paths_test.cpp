// The graphics library draws by rows, words and spans; each such drawing
// must leave exactly the pixels a plain pixel-by-pixel drawing leaves. Every
// test here draws random operations on random screens, partly or wholly off
// the screen, both ways and compares the whole screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics_test_support.h"
#include "platform/bitmap_fonts.h"
#include "platform/graph.h"
#include "platform/graph_draw.h"
#include "platform/replay/hash.h"
#include "platform/video.h"

#define XXH_INLINE_ALL
#include "xxhash.h"

namespace {

using Pixels = std::vector<uint8_t>;

Pixels Screen() {
  const uint8_t* p = &Video().pixels[0][0];
  return Pixels(p, p + ScreenWidth * ScreenHeight);
}

void SetScreen(const Pixels& pixels) { std::memcpy(Video().pixels, pixels.data(), pixels.size()); }

class GraphicsFastPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTestGraphics(host); }

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  // A screen of random colours in random blocks, so that both long runs of
  // one colour and busy stretches occur.
  Pixels RandomScreen() {
    Pixels pixels(ScreenWidth * ScreenHeight);
    for (size_t i = 0; i < pixels.size(); i += 8) {
      for (uint32_t bits = random(), k = 0; k < 8; ++k, bits >>= 4) pixels[i + k] = bits & 15;
    }
    for (int block = Between(0, 60); block > 0; --block) {
      const int x = Between(0, ScreenWidth - 1), y = Between(0, ScreenHeight - 1);
      const int w = std::min(Between(1, 300), ScreenWidth - x), h = Between(1, 200);
      const uint8_t colour = uint8_t(Between(0, 15));
      for (int r = y; r < std::min(y + h, ScreenHeight); ++r) {
        std::memset(&pixels[r * ScreenWidth + x], colour, size_t(w));
      }
    }
    return pixels;
  }

  // A place for something `width` x `height` that may hang off any edge.
  int RandomX(int width) { return Between(-width - 8, ScreenWidth + 8); }
  int RandomY(int height) { return Between(-height - 8, ScreenHeight + 8); }

  void RandomFillStyle() { SetFillStyle(Between(EmptyFill, UserFill), Between(0, 15)); }

  TestHost host;
  std::mt19937 random{20261221};
};

// PutImage one pixel at a time, as it reads: the image's colour in its low
// four bits, combined with the screen by the operation.
void PutImageByPixels(int x, int y, const std::vector<uint8_t>& image, int operation) {
  if (operation > NotPut) return;
  const int width = image[0] | image[1] << 8, height = image[2] | image[3] << 8;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const int sx = x + col, sy = y + row;
      if (sx < 0 || sy < 0 || sx >= ScreenWidth || sy >= ScreenHeight) continue;
      uint8_t& screen = Video().pixels[sy][sx];
      const uint8_t put = image[4 + row * width + col] & 15;
      switch (operation) {
        case XORPut:
          screen ^= put;
          break;
        case OrPut:
          screen |= put;
          break;
        case AndPut:
          screen &= put;
          break;
        case NotPut:
          screen = ~put & 15;
          break;
        default:
          screen = put;
      }
    }
  }
}

TEST_F(GraphicsFastPathsTest, PutImageLeavesWhatPixelByPixelLeaves) {
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    const int width = Between(1, trial % 4 == 0 ? 700 : 40);
    const int height = Between(1, trial % 4 == 0 ? 520 : 30);
    std::vector<uint8_t> image(4 + size_t(width) * height);
    image[0] = uint8_t(width), image[1] = uint8_t(width >> 8);
    image[2] = uint8_t(height), image[3] = uint8_t(height >> 8);
    // Bytes with their high bits set too: only the low four count.
    for (size_t i = 4; i < image.size(); ++i) image[i] = uint8_t(Between(0, 255));
    const int x = RandomX(width), y = RandomY(height), operation = Between(CopyPut, NotPut + 1);
    const Pixels before = RandomScreen();
    SetScreen(before);
    PutImageByPixels(x, y, image, operation);
    const Pixels expected = Screen();
    SetScreen(before);
    PutImage(int16_t(x), int16_t(y), image.data(), uint16_t(operation));
    ASSERT_EQ(Screen(), expected) << width << " x " << height << " at " << x << ", " << y
                                  << ", operation " << operation;
  }
}

TEST_F(GraphicsFastPathsTest, BarLeavesWhatPixelByPixelLeaves) {
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE(trial);
    RandomFillStyle();
    const int x1 = RandomX(100), y1 = RandomY(100), x2 = x1 + Between(-150, 150),
              y2 = y1 + Between(-150, 150);
    const Pixels before = RandomScreen();
    SetScreen(before);
    for (int y = std::max(std::min(y1, y2), 0); y <= std::min(std::max(y1, y2), ScreenHeight - 1);
         ++y) {
      for (int x = std::max(std::min(x1, x2), 0); x <= std::min(std::max(x1, x2), ScreenWidth - 1);
           ++x) {
        Video().pixels[y][x] = FillColorAt(x, y);
      }
    }
    const Pixels expected = Screen();
    SetScreen(before);
    Bar(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
    ASSERT_EQ(Screen(), expected) << x1 << ", " << y1 << " to " << x2 << ", " << y2;
  }
}

// The region found pixel by pixel: every pixel 4-connected to the seed that
// is not the border, painted with the fill style once it is all found.
void FloodFillByPixels(int x, int y, int border) {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
  auto& pixels = Video().pixels;
  if (pixels[y][x] == border) return;
  std::vector<bool> region(ScreenWidth * ScreenHeight);
  std::vector<std::pair<int, int>> pending{{x, y}};
  region[y * ScreenWidth + x] = true;
  while (!pending.empty()) {
    const auto [px, py] = pending.back();
    pending.pop_back();
    const std::pair<int, int> around[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (const auto& [nx, ny] : around) {
      if (nx < 0 || ny < 0 || nx >= ScreenWidth || ny >= ScreenHeight) continue;
      if (region[ny * ScreenWidth + nx] || pixels[ny][nx] == border) continue;
      region[ny * ScreenWidth + nx] = true;
      pending.push_back({nx, ny});
    }
  }
  for (int py = 0; py < ScreenHeight; ++py) {
    for (int px = 0; px < ScreenWidth; ++px) {
      if (region[py * ScreenWidth + px]) pixels[py][px] = FillColorAt(px, py);
    }
  }
}

TEST_F(GraphicsFastPathsTest, FloodFillLeavesWhatPixelByPixelLeaves) {
  for (int trial = 0; trial < 80; ++trial) {
    SCOPED_TRACE(trial);
    // Outlines of the border colour over a few colours, as the screens draw
    // them: rectangles, circles and lines, some open.
    const int border = Between(0, 15);
    Pixels before(ScreenWidth * ScreenHeight);
    for (size_t i = 0; i < before.size(); i += 8) {
      for (uint32_t bits = random(), k = 0; k < 8; ++k, bits >>= 5) {
        before[i + k] = (bits & 16) != 0 ? bits & 15 : 0;  // about half of them coloured
      }
    }
    SetScreen(before);
    SetColor(border);
    for (int shape = Between(1, 25); shape > 0; --shape) {
      const int x = RandomX(100), y = RandomY(100);
      switch (Between(0, 2)) {
        case 0:
          Rectangle(x, y, x + Between(0, 300), y + Between(0, 200));
          break;
        case 1:
          Circle(x, y, Between(0, 150));
          break;
        default:
          Line(x, y, RandomX(0), RandomY(0));
      }
    }
    before = Screen();
    RandomFillStyle();
    if (Between(0, 4) == 0) SetFillStyle(SolidFill, border);  // filling with the border colour
    const int x = Between(-2, ScreenWidth + 1), y = Between(-2, ScreenHeight + 1);
    const int fillBorder = Between(0, 9) == 0 ? Between(16, 300) : border;
    FloodFillByPixels(x, y, fillBorder);
    const Pixels expected = Screen();
    SetScreen(before);
    FloodFill(int16_t(x), int16_t(y), uint16_t(fillBorder));
    ASSERT_EQ(Screen(), expected) << "from " << x << ", " << y << ", border " << fillBorder;
  }
}

// Font 0 dot by dot: each set dot of the 8 x 8 glyphs n x n pixels, the
// text's box placed around (x, y) by the justification, vertical text turned
// a quarter turn anticlockwise about it.
void BitmapTextByPixels(int x, int y, const std::string& text, int n, int horiz, int vert,
                        bool vertical) {
  const int width = 8 * n * int(text.size()), height = 8 * n;
  const int u0 = horiz == CenterText ? -(width / 2) : horiz == RightText ? -width : 0;
  const int v0 = vert == CenterText ? -(height / 2) : vert == BottomText ? -height : 0;
  for (size_t k = 0; k < text.size(); ++k) {
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (!(Font8x8[uint8_t(text[k])][row] & (0x80 >> column))) continue;
        for (int i = 0; i < n; ++i) {
          for (int j = 0; j < n; ++j) {
            const int u = 8 * n * int(k) + column * n + j, v = row * n + i;
            const int px = vertical ? x + v0 + v : x + u0 + u;
            const int py = vertical ? y - u0 - u : y + v0 + v;
            if (px >= 0 && px < ScreenWidth && py >= 0 && py < ScreenHeight) {
              Video().pixels[py][px] = GetColor();
            }
          }
        }
      }
    }
  }
}

TEST_F(GraphicsFastPathsTest, BitmapTextLeavesWhatDotByDotLeaves) {
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE(trial);
    std::string text(size_t(Between(1, 12)), ' ');
    for (char& c : text) c = char(Between(0, 255));
    const int n = Between(1, 10), horiz = Between(LeftText, RightText),
              vert = Between(BottomText, TopText);
    const bool vertical = Between(0, 3) == 0;
    SetTextStyle(DefaultFont, vertical ? VertDir : HorizDir, n);
    SetTextJustify(horiz, vert);
    SetColor(Between(0, 15));
    const int x = RandomX(8 * n * int(text.size())), y = RandomY(8 * n);
    const Pixels before = RandomScreen();
    SetScreen(before);
    BitmapTextByPixels(x, y, text, n, horiz, vert, vertical);
    const Pixels expected = Screen();
    SetScreen(before);
    OutTextXY(int16_t(x), int16_t(y), text);
    ASSERT_EQ(Screen(), expected) << "size " << n << " at " << x << ", " << y;
  }
  SetTextJustify(LeftText, TopText);
}

// The screen's hash worked out afresh: XXH3 of the rows' XXH3 hashes, the
// palette and the mode.
uint64_t ScreenHashAfresh() {
  const VideoMemory& video = Video();
  std::vector<uint8_t> all;
  for (const auto& row : video.pixels) {
    const uint64_t hash = XXH3_64bits(row, ScreenWidth);
    for (int i = 0; i < 8; ++i) all.push_back(uint8_t(hash >> (8 * i)));
  }
  all.insert(all.end(), video.palette, video.palette + 16);
  all.push_back(video.graphicsMode);
  return XXH3_64bits(all.data(), all.size());
}

// The window takes what was written at moments of its own, between the
// hash's looks: each still sees every drawing since its own last look.
TEST_F(GraphicsFastPathsTest, TheScreenHashAndTheWindowEachSeeEveryDrawing) {
  TakeWritten(WrittenReader::Window);
  Pixels windowShows = Screen();
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    // Images as narrow as a pixel, so that a single pixel can be all a
    // drawing changes.
    const int width = Between(1, 30), height = Between(1, 20);
    std::vector<uint8_t> image(4 + width * height);
    image[0] = uint8_t(width), image[2] = uint8_t(height);
    for (size_t i = 4; i < image.size(); ++i) image[i] = uint8_t(Between(0, 15));
    const int x = RandomX(width), y = RandomY(height);
    SetColor(Between(0, 15));
    RandomFillStyle();
    switch (Between(0, 9)) {
      case 0:
        PutImage(x, y, image.data(), Between(CopyPut, NotPut));
        break;
      case 1:
        Bar(x, y, x + Between(-50, 50), y + Between(-50, 50));
        break;
      case 2:
        Line(x, y, RandomX(0), RandomY(0));
        break;
      case 3:
        Circle(x, y, Between(0, 60));
        break;
      case 4:
        FloodFill(x, y, Between(0, 15));
        break;
      case 5:
        OutTextXY(x, y, "QUENTARO");
        break;
      case 6:
        PutPixel(x, y, Between(0, 15));
        break;
      case 7:
        SetPalette(Between(0, 15), Between(0, 63));
        break;
      case 8:
        if (Between(0, 9) == 0) ClearDevice();
        break;
      default:
        break;  // nothing drawn since the last look
    }
    if (Between(0, 2) == 0) {
      const WrittenColumns& written = TakeWritten(WrittenReader::Window);
      const Pixels now = Screen();
      for (int row = 0; row < ScreenHeight; ++row) {
        for (int column = 0; column < ScreenWidth; ++column) {
          if (now[row * ScreenWidth + column] == windowShows[row * ScreenWidth + column]) continue;
          ASSERT_GE(column, written.first[row]) << "row " << row;
          ASSERT_LE(column, written.last[row]) << "row " << row;
        }
      }
      windowShows = now;
    }
    if (Between(0, 1) == 0) {
      ASSERT_EQ(ScreenHash(ScreenHashKind::Xxh3), ScreenHashAfresh());
    }
  }
}

}  // namespace
