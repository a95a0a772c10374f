// The window redraws only what changed: whatever was shown before, with or
// without a note, it ends up showing what a whole redraw of the same picture
// shows, on a display of any depth. Run on SDL's in-memory display and on
// surfaces of the test's own, at every scaling.
#include "platform/hosts/sdl/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/video.h"

namespace {

class WindowTest : public ::testing::TestWithParam<Scaling> {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  // What the window's surface holds.
  static std::vector<uint32_t> Shown(Window& window) {
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window.Id()));
    std::vector<uint32_t> pixels(static_cast<size_t>(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y) {
      std::memcpy(&pixels[static_cast<size_t>(y) * surface->w],
                  static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, surface->w * 4);
    }
    return pixels;
  }

  // The same picture drawn whole in a window of its own.
  std::vector<uint32_t> WholeRedraw(const std::vector<uint8_t>& picture) {
    Window fresh;
    EXPECT_TRUE(fresh.Open(GetParam(), false));
    fresh.Show(picture.data(), 480, DefaultEgaPalette);
    return Shown(fresh);
  }

  std::mt19937 random{7};
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
};

// The pictures a window is given: it finds what changed by comparing every
// row with the one shown, or is told by a record of the columns written
// (which may hold pixels written back as they were).
struct Pictures {
  bool told = false;
  WrittenColumns written = NoneWritten;

  void Write(std::vector<uint8_t>& picture, int x, int y, uint8_t flip) {
    picture[y * 640 + x] ^= flip;
    written.first[y] = std::min<int16_t>(written.first[y], int16_t(x));
    written.last[y] = std::max<int16_t>(written.last[y], int16_t(x));
  }
  bool Show(Window& window, const std::vector<uint8_t>& picture) {
    const bool shown =
        window.Show(picture.data(), 480, DefaultEgaPalette, told ? &written : nullptr);
    written = NoneWritten;
    return shown;
  }
};

TEST_P(WindowTest, WhatChangedIsRedrawnAsAWholeRedrawWouldDrawIt) {
  for (const bool told : {false, true}) {
    SCOPED_TRACE(told ? "told what was written" : "comparing every row");
    Pictures changes{told};
    Window window;
    ASSERT_TRUE(window.Open(GetParam(), false));
    std::vector<uint8_t> picture(640 * 480);
    for (uint8_t& pixel : picture) pixel = static_cast<uint8_t>(Uniform(0, 15));
    EXPECT_TRUE(changes.Show(window, picture));
    EXPECT_FALSE(changes.Show(window, picture));  // nothing changed

    const struct {
      const char* what;
      int changes, height, width;  // small patches here and there
      bool corners;                // and the screen's corner pixels
      const char* noteBefore;
      const char* noteAfter;
    } steps[] = {
        {"single pixels far apart", 20, 1, 1, false, "", ""},
        {"a ball's patches, rows close together", 6, 11, 11, false, "", ""},
        {"the corners of the screen", 0, 0, 0, true, "", ""},
        {"under a note that stays", 30, 3, 40, false, "A note over the picture",
         "A note over the picture"},
        {"a note taken away", 0, 0, 0, false, "A note over the picture", ""},
        {"a long note shortened", 5, 2, 2, false,
         "A long note, long enough to take two lines at this size", "Short"},
        {"patches drawn twice, back as they were", 8, 4, 30, false, "", ""},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      window.SetNote(step.noteBefore);
      changes.Show(window, picture);
      const bool twice = std::strstr(step.what, "twice") != nullptr;
      for (int i = 0; i < step.changes; ++i) {
        const int x = Uniform(0, 640 - step.width), y = Uniform(0, 480 - step.height);
        for (int dy = 0; dy < step.height; ++dy) {
          for (int dx = 0; dx < step.width; ++dx) {
            changes.Write(picture, x + dx, y + dy, 9);
            if (twice && i % 2 == 0) changes.Write(picture, x + dx, y + dy, 9);
          }
        }
      }
      if (step.corners) {
        for (int corner : {0, 639, 479 * 640, 480 * 640 - 1}) {
          changes.Write(picture, corner % 640, corner / 640, 5);
        }
      }
      window.SetNote(step.noteAfter);
      changes.Show(window, picture);
      Window whole;
      ASSERT_TRUE(whole.Open(GetParam(), false));
      whole.SetNote(step.noteAfter);
      whole.Show(picture.data(), 480, DefaultEgaPalette);
      EXPECT_TRUE(Shown(window) == Shown(whole));
    }
    window.SetNote("");
    changes.Show(window, picture);
    EXPECT_TRUE(Shown(window) == WholeRedraw(picture));
  }
}

// What was written is news only about the last picture shown with a record:
// after another picture (the text screen's), the next one is looked at whole.
TEST_P(WindowTest, ARecordTellsNothingAfterAPictureShownWithout) {
  Window window;
  ASSERT_TRUE(window.Open(GetParam(), false));
  std::vector<uint8_t> picture(640 * 480), other(640 * 480);
  for (uint8_t& pixel : picture) pixel = static_cast<uint8_t>(Uniform(0, 15));
  for (uint8_t& pixel : other) pixel = static_cast<uint8_t>(Uniform(0, 15));
  window.Show(picture.data(), 480, DefaultEgaPalette, &NoneWritten);
  window.Show(other.data(), 480, DefaultEgaPalette);
  EXPECT_TRUE(window.Show(picture.data(), 480, DefaultEgaPalette, &NoneWritten));
  EXPECT_TRUE(Shown(window) == WholeRedraw(picture));
}

// A surface of `format`, as a window on a display of that depth has, filled
// with what no picture draws.
SDL_Surface* Surface(int w, int h, uint32_t format) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
  if (surface) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x12, 0x34, 0x56));
  return surface;
}

// The surface's pixels in `format`, row after row.
std::vector<uint8_t> PixelsIn(SDL_Surface* surface, uint32_t format) {
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0);
  std::vector<uint8_t> bytes;
  if (!converted) return bytes;
  const int row = converted->w * converted->format->BytesPerPixel;
  for (int y = 0; y < converted->h; ++y) {
    const uint8_t* at = static_cast<uint8_t*>(converted->pixels) + y * converted->pitch;
    bytes.insert(bytes.end(), at, at + row);
  }
  SDL_FreeSurface(converted);
  return bytes;
}

// On a display of 16 or 24 bits a pixel, the window draws in 32-bit colour
// and copies what it drew: it shows what a window of 32 bits shows, in its
// own colours, through every kind of change and when its surface changes.
TEST_P(WindowTest, OnADisplayOfAnotherDepthItShowsWhatThirtyTwoBitsShow) {
  for (uint32_t format : {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    Window deep, shallow;
    deep.SetScaling(GetParam());
    shallow.SetScaling(GetParam());
    SDL_Surface* reference = Surface(800, 600, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* display = Surface(800, 600, format);
    ASSERT_TRUE(reference && display) << SDL_GetError();
    std::vector<uint8_t> picture(640 * 480);
    for (uint8_t& pixel : picture) pixel = static_cast<uint8_t>(Uniform(0, 15));
    std::vector<SDL_Rect> drawn;
    const struct {
      const char* what;
      int changes;  // patches of a ball's size
      const char* note;
      std::vector<std::string> panel;
    } steps[] = {
        {"the first picture", 0, "", {}},
        {"a ball's patches", 8, "", {}},
        {"a note over changes", 30, "A note over the picture", {}},
        {"the note taken away", 0, "", {}},
        {"a panel", 4, "", {"Scaling", "Full screen"}},
        {"the panel taken away", 0, "", {}},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      for (int i = 0; i < step.changes; ++i) {
        const int x = Uniform(0, 629), y = Uniform(0, 469);
        for (int dy = 0; dy < 11; ++dy) {
          for (int dx = 0; dx < 11; ++dx) picture[(y + dy) * 640 + x + dx] ^= 9;
        }
      }
      for (Window* window : {&deep, &shallow}) {
        window->SetNote(step.note);
        window->SetPanel(step.panel, 0);
      }
      deep.ShowOn(reference, picture.data(), 480, DefaultEgaPalette, drawn);
      EXPECT_TRUE(shallow.ShowOn(display, picture.data(), 480, DefaultEgaPalette, drawn));
      EXPECT_TRUE(PixelsIn(display, format) == PixelsIn(reference, format));
    }
    // The window moved to another display: another size, 32 bits a pixel.
    SDL_Surface* larger = Surface(1024, 768, SDL_PIXELFORMAT_RGB888);
    Window fresh;
    fresh.SetScaling(GetParam());
    SDL_Surface* freshReference = Surface(1024, 768, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(larger && freshReference);
    shallow.ShowOn(larger, picture.data(), 480, DefaultEgaPalette, drawn);
    fresh.ShowOn(freshReference, picture.data(), 480, DefaultEgaPalette, drawn);
    EXPECT_TRUE(PixelsIn(larger, format) == PixelsIn(freshReference, format));
    for (SDL_Surface* surface : {reference, display, larger, freshReference}) {
      SDL_FreeSurface(surface);
    }
  }
}

// A window another program shrank to a few pixels, or to none, is drawn
// within its surface, and as much as fits: nothing is written around it.
TEST_P(WindowTest, ASurfaceOfAFewPixelsIsDrawnWithinItself) {
  const std::vector<uint8_t> picture(640 * 480, 14);
  constexpr uint32_t Unpainted = 0x123456;
  for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {3, 2}, {1, 1200}, {2000, 1}, {4, 3}, {160, 120}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const size_t margin = 64 * 1024, size = size_t(w) * h;
    std::vector<uint32_t> memory(margin + size + margin, Unpainted);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(memory.data() + margin, w, h, 32,
                                                              w * 4, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(surface) << SDL_GetError();
    Window window;
    window.SetScaling(GetParam());
    std::vector<SDL_Rect> drawn;
    const bool shown = window.ShowOn(surface, picture.data(), 480, DefaultEgaPalette, drawn);
    SDL_FreeSurface(surface);
    EXPECT_EQ(shown, w >= 4 && h >= 3);
    for (size_t i = 0; i < memory.size(); ++i) {
      if (i >= margin && i < margin + size) continue;
      ASSERT_EQ(memory[i], Unpainted) << (i < margin ? "before" : "after") << " the surface";
    }
    if (shown) {
      EXPECT_NE(memory[margin + size / 2], Unpainted);
    }
  }
}

std::string ScalingName(const ::testing::TestParamInfo<Scaling>& info) {
  const char* names[] = {"Sharp", "Integer", "Smooth"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryScaling, WindowTest,
                         ::testing::Values(Scaling::Sharp, Scaling::Integer, Scaling::Smooth),
                         ScalingName);

}  // namespace
