// A click on a recorded game's progress line: at every scaling and window
// size, full screen and with black bars beside or above the picture, the
// points of the window that send the run along are exactly the letters of
// its bar as the window draws them, from 0 at the bar's left edge rising to
// its right; the line's text, the picture and the bars send it nowhere.
// Run on SDL's in-memory display.
#include "platform/hosts/sdl/progress_line.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosts/sdl/note_layout.h"
#include "platform/hosts/sdl/window.h"
#include "platform/video.h"

namespace {

class ProgressLineTest : public ::testing::TestWithParam<Scaling> {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

constexpr const char* Line = "1x  0:05  level 1  score 30";

// How many pixels of `window`'s surface are the note's yellow.
int Ink(Window& window, const std::vector<uint8_t>& picture, const std::string& note) {
  window.SetNote(note);
  window.Show(picture.data(), 480, DefaultEgaPalette);
  SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window.Id()));
  const uint32_t yellow = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0x55);
  int ink = 0;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                        y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) ink += row[x] == yellow;
  }
  return ink;
}

TEST_P(ProgressLineTest, TheBarAsDrawnIsWhereAClickSendsTheRunAlong) {
  struct Case {
    const char* what;
    int w, h;
    bool fullscreen, wrapped;
  };
  const Case cases[] = {
      {"the picture's own size", 640, 480, false, false},
      {"bars beside the picture", 1000, 600, false, false},
      {"bars above and below", 700, 1000, false, false},
      {"full screen", 0, 0, true, false},
      {"so small that the bar takes two lines", 160, 120, false, true},
  };
  const std::vector<uint8_t> picture(640 * 480, 1);  // blue, no yellow in it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window window;
    ASSERT_TRUE(window.Open(GetParam(), c.fullscreen));
    SDL_Window* sdlWindow = SDL_GetWindowFromID(window.Id());
    if (!c.fullscreen) SDL_SetWindowSize(sdlWindow, c.w, c.h);
    const std::string note = ProgressNote(Line, 0.5);
    const int textInk = Ink(window, picture, Line);
    const int allInk = Ink(window, picture, note);
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
    if (!c.fullscreen) {
      ASSERT_EQ(surface->w, c.w);
    }
    const uint32_t yellow = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0x55);
    const Rect frame = window.Frame();
    const int scale = NoteScale(frame), letter = 8 * scale * 16 * scale;

    int filled = 0, filledInk = 0, toCome = 0, barInk = 0;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                          y * surface->pitch);
      // Rows with none of the note's ink are looked at here and there.
      const bool inked = std::find(row, row + surface->w, yellow) != row + surface->w;
      double last = -1, first = -1;
      for (int x = 0; x < surface->w; x += inked ? 1 : 5) {
        const std::optional<double> done = ProgressBarAt(frame, note, x, y);
        if (!done) continue;
        ASSERT_TRUE(x >= frame.x && x < frame.x + frame.w && y >= frame.y && y < frame.y + frame.h);
        ASSERT_GE(*done, 0);
        ASSERT_LT(*done, 1);
        ASSERT_GT(*done, last) << "at " << x << ", " << y;  // rising left to right
        if (first < 0) first = *done;
        last = *done;
        const bool ink = row[x] == yellow;
        barInk += ink;
        if (*done < 0.5) {
          ++filled;
          filledInk += ink;
        } else {
          ++toCome;
        }
      }
      if (first >= 0 && !c.wrapped) {
        EXPECT_EQ(first, 0);
        EXPECT_DOUBLE_EQ(last, 1 - 1.0 / (20 * 8 * scale));
      }
    }
    // Ten full blocks, every pixel of them ink, and ten lightly shaded.
    EXPECT_EQ(filled, 10 * letter);
    EXPECT_EQ(filledInk, filled);
    EXPECT_EQ(toCome, 10 * letter);
    // Every pixel of the bar's ink is on it, and none of the text's.
    EXPECT_EQ(barInk, allInk - textInk);
  }
}

std::string ScalingName(const ::testing::TestParamInfo<Scaling>& info) {
  const char* names[] = {"Sharp", "Integer", "Smooth"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryScaling, ProgressLineTest,
                         ::testing::Values(Scaling::Sharp, Scaling::Integer, Scaling::Smooth),
                         ScalingName);

}  // namespace
