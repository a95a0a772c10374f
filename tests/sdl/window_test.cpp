// The window redraws only what changed: whatever was shown before, with or
// without a note, it ends up showing what a whole redraw of the same picture
// shows. Run on SDL's in-memory display, at every scaling.
#include "platform/host/sdl/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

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

TEST_P(WindowTest, WhatChangedIsRedrawnAsAWholeRedrawWouldDrawIt) {
  Window window;
  ASSERT_TRUE(window.Open(GetParam(), false));
  std::vector<uint8_t> picture(640 * 480);
  for (uint8_t& pixel : picture) pixel = static_cast<uint8_t>(Uniform(0, 15));
  EXPECT_TRUE(window.Show(picture.data(), 480, DefaultEgaPalette));
  EXPECT_FALSE(window.Show(picture.data(), 480, DefaultEgaPalette));  // nothing changed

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
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    window.SetNote(step.noteBefore);
    window.Show(picture.data(), 480, DefaultEgaPalette);
    for (int i = 0; i < step.changes; ++i) {
      const int x = Uniform(0, 640 - step.width), y = Uniform(0, 480 - step.height);
      for (int dy = 0; dy < step.height; ++dy) {
        for (int dx = 0; dx < step.width; ++dx) picture[(y + dy) * 640 + x + dx] ^= 9;
      }
    }
    if (step.corners) {
      for (int corner : {0, 639, 479 * 640, 480 * 640 - 1}) picture[corner] ^= 5;
    }
    window.SetNote(step.noteAfter);
    window.Show(picture.data(), 480, DefaultEgaPalette);
    Window whole;
    ASSERT_TRUE(whole.Open(GetParam(), false));
    whole.SetNote(step.noteAfter);
    whole.Show(picture.data(), 480, DefaultEgaPalette);
    EXPECT_TRUE(Shown(window) == Shown(whole));
  }
  window.SetNote("");
  window.Show(picture.data(), 480, DefaultEgaPalette);
  EXPECT_TRUE(Shown(window) == WholeRedraw(picture));
}

std::string ScalingName(const ::testing::TestParamInfo<Scaling>& info) {
  const char* names[] = {"Sharp", "Integer", "Smooth"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryScaling, WindowTest,
                         ::testing::Values(Scaling::Sharp, Scaling::Integer, Scaling::Smooth),
                         ScalingName);

}  // namespace
