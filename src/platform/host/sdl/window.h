// The game's window: the 640 x 480 picture (or the 640 x 400 text screen,
// stretched to the same 4:3 frame) scaled up by the largest whole factor the
// window holds, nearest-neighbour, centred on black. Only what changed since
// the last picture is redrawn.
#pragma once

#include <SDL_video.h>

#include <cstdint>

class Window {
 public:
  ~Window();
  // Opens the window at the largest whole scale that fits the desktop with
  // room to spare. False when no window can be made.
  bool Open();
  bool IsOpen() const { return window_ != nullptr; }
  uint32_t Id() const { return SDL_GetWindowID(window_); }

  void Close();
  // Shows `rows` rows (480 or 400) of 640 palette indices through `palette`
  // (6-bit EGA values). False when nothing needed drawing.
  bool Show(const uint8_t* pixels, int rows, const int8_t* palette);
  // Redraw everything next time (the window was uncovered or resized).
  void Invalidate() { valid_ = false; }
  void ToggleFullscreen();

 private:
  static constexpr int Width = 640, Height = 480;

  SDL_Window* window_ = nullptr;
  SDL_Surface* shadow_ = nullptr;  // the window in 32-bit colour, when it has another depth
  SDL_Surface* lastSurface_ = nullptr;
  int lastSurfaceW_ = 0, lastSurfaceH_ = 0;
  bool valid_ = false;  // shown_ is what the window shows
  uint8_t shown_[Height][Width] = {};
  int shownRows_ = 0;
  int8_t shownPalette_[16] = {};
};
