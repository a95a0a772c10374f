// The game's window: the 640 x 480 picture (or the 640 x 400 text screen,
// stretched to the same 4:3 frame) at the largest size the window holds,
// scaled as the settings say, centred on black, with the host's note (if
// any) over it. Only what changed since the last picture is redrawn.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/settings.h"
#include "platform/hosts/common/scaler.h"
#include "platform/video.h"

class Window {
 public:
  ~Window();
  // Opens the window at the largest size that fits the usable desktop, or
  // on the full screen. False when no window can be made.
  bool Open(Scaling scaling, bool fullscreen);
  bool IsOpen() const { return window_ != nullptr; }
  uint32_t Id() const { return SDL_GetWindowID(window_); }

  void Close();
  // Shows `rows` rows (480 or 400) of 640 palette indices through `palette`
  // (6-bit EGA values). False when nothing needed drawing. When `written` is
  // given, the pixels differ from the last ones shown only in its columns
  // (and the last ones shown came with a record too), so only those are
  // looked at.
  bool Show(const uint8_t* pixels, int rows, const int8_t* palette,
            const WrittenColumns* written = nullptr);
  // The same on `surface`, of any size and depth (the window's, or a test's):
  // the parts of it drawn go to `updated`.
  bool ShowOn(SDL_Surface* surface, const uint8_t* pixels, int rows, const int8_t* palette,
              std::vector<SDL_Rect>& updated, const WrittenColumns* written = nullptr);
  // The SDL window, to wait on its display.
  SDL_Window* Handle() const { return window_; }
  // Redraw everything next time (the window was uncovered or resized).
  void Invalidate() { valid_ = false; }
  void ToggleFullscreen();
  bool IsFullscreen() const;
  // Code page 437 text over the bottom of the picture, never in it, on as
  // many lines as it takes to show it whole; empty for none.
  void SetNote(const std::string& note);
  // Code page 437 lines in a panel over the middle of the picture, line
  // `chosen` marked; no lines for none.
  void SetPanel(const std::vector<std::string>& lines, int chosen);
  void SetScaling(Scaling scaling);
  // Where the picture was last shown in the window, and the note over it
  // (the window's points are its surface's pixels: it asks for no more
  // pixels than points).
  Rect Frame() const { return scaledFrame_; }
  const std::string& ShownNote() const { return drawnNote_; }

 private:
  static constexpr int Width = 640, Height = 480;

  void DrawNote(SDL_Surface* canvas, const Rect& box);
  // Draws the panel over `frame`; where it went.
  SDL_Rect DrawPanel(SDL_Surface* canvas, const Rect& frame);

  Scaling scaling_ = Scaling::Sharp;
  Scaler scaler_;
  Rect scaledFrame_{0, 0, 0, 0};
  int scaledRows_ = 0;
  std::string note_, drawnNote_;
  std::vector<std::string> panel_;
  int panelChosen_ = -1;
  SDL_Window* window_ = nullptr;
  SDL_Surface* shadow_ = nullptr;  // the window in 32-bit colour, when it has another depth
  SDL_Surface* lastSurface_ = nullptr;
  int lastSurfaceW_ = 0, lastSurfaceH_ = 0;
  bool valid_ = false;    // shown_ is what the window shows
  bool tracked_ = false;  // and it came with a record of what was written
  uint8_t shown_[Height][Width] = {};
  int shownRows_ = 0;
  int8_t shownPalette_[16] = {};
};
