/*
 * Draws the game's picture into an SDL window and repaints only what differs from the picture
 * before. Show compares the new pixels with shown_, gathers the differences into bands, scales
 * those into the frame and then records them in shown_. While valid_ is false that record counts
 * for nothing, and Show repaints the whole window, black borders included. Open, ToggleFullscreen,
 * Close and a changed window surface all clear valid_.
 */
#include "platform/host/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/video.h"

namespace {

// The frame that the picture fills in a window of w x h: a whole multiple of
// 640 x 480 when one fits, else the largest 4:3 frame.
SDL_Rect Frame(int w, int h) {
  // A 1000 x 700 window gives scale 1 and a 640 x 480 frame at (180, 110). A 600 x 600 one gives
  // scale 0, so the frame becomes 600 x 450 at (0, 75). The minimum of 1 keeps Show from dividing
  // by zero.
  int scale = std::min(w / 640, h / 480);
  if (scale >= 1) return {(w - 640 * scale) / 2, (h - 480 * scale) / 2, 640 * scale, 480 * scale};
  int fw = std::min(w, h * 4 / 3), fh = fw * 3 / 4;
  return {(w - fw) / 2, (h - fh) / 2, std::max(fw, 1), std::max(fh, 1)};
}

// The program's icon, as the installed one draws it: the Deflector, the ball
// and four rows of blocks.
void SetIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  auto fill = [icon](int x, int y, int w, int h, uint32_t colour) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(icon, &r, colour);
  };
  fill(0, 0, 32, 32, 0xFF000000);
  fill(11, 4, 10, 2, 0xFFFFFFFF);
  fill(18, 12, 3, 3, 0xFFFFFFFF);
  const uint32_t rows[] = {0xFFAA0000, 0xFFAA5500, 0xFF00AA00, 0xFF0000AA};
  for (int r = 0; r < 4; ++r) {
    for (int b = 0; b < 4; ++b) fill(2 + b * 7, 19 + r * 3, 6, 2, rows[r]);
  }
  // SDL makes its own copy of the icon, so the surface can be freed straight away.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

Window::~Window() { Close(); }

bool Window::Open() {
  if (window_) return true;
  SDL_Rect desktop{0, 0, Width, Height};
  SDL_GetDisplayUsableBounds(0, &desktop);
  // Leave room for the window's title bar and frame.
  int scale = std::max(1, std::min(desktop.w / Width, (desktop.h - 48) / Height));
  window_ = SDL_CreateWindow("QUENTARO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             Width * scale, Height * scale, SDL_WINDOW_RESIZABLE);
  if (!window_) return false;
  SDL_SetWindowMinimumSize(window_, Width / 4, Height / 4);
  SetIcon(window_);
  valid_ = false;
  return true;
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  valid_ = false;
}

bool Window::Show(const uint8_t* pixels, int rows, const int8_t* palette) {
  if (!window_) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  // The size is compared as well as the pointer, since a new surface may be allocated at the old
  // one's address.
  if (surface != lastSurface_ || surface->w != lastSurfaceW_ || surface->h != lastSurfaceH_) {
    lastSurface_ = surface;
    lastSurfaceW_ = surface->w;
    lastSurfaceH_ = surface->h;
    valid_ = false;
    // Drawn in 32-bit colour, and converted when the window has another depth.
    if (shadow_) SDL_FreeSurface(shadow_);
    shadow_ =
        surface->format->BytesPerPixel == 4
            ? nullptr
            : SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
    if (surface->format->BytesPerPixel != 4 && !shadow_) return false;
  }
  SDL_Surface* canvas = shadow_ ? shadow_ : surface;

  // The bands of rows that changed, each with the columns that changed in it.
  const bool whole = !valid_ || rows != shownRows_ || std::memcmp(palette, shownPalette_, 16) != 0;
  std::vector<SDL_Rect> bands;
  if (whole) {
    bands.push_back({0, 0, Width, rows});
  } else {
    for (int y = 0; y < rows; ++y) {
      const uint8_t* row = pixels + y * Width;
      if (std::memcmp(row, shown_[y], Width) == 0) continue;
      // The row is known to differ somewhere, so both scans below stop inside it.
      int left = 0, right = Width - 1;
      while (row[left] == shown_[y][left]) ++left;
      while (row[right] == shown_[y][right]) --right;
      // Rows close to the last band join it.
      if (!bands.empty() && y - (bands.back().y + bands.back().h) < 8) {
        SDL_Rect& band = bands.back();
        int x0 = std::min(band.x, left), x1 = std::max(band.x + band.w - 1, right);
        // The band grows to span the unchanged rows between: one covering rows 10 to 12 takes in
        // row 20, but row 21 would start a new band.
        band = {x0, band.y, x1 - x0 + 1, y - band.y + 1};
      } else {
        bands.push_back({left, y, right - left + 1, 1});
      }
    }
    if (bands.empty()) return false;
  }

  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    uint32_t rgb = EgaToRgb(palette[i]);
    colours[i] = SDL_MapRGB(canvas->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  const SDL_Rect frame = Frame(surface->w, surface->h);
  std::vector<SDL_Rect> updated;
  SDL_LockSurface(canvas);
  if (!valid_) {
    SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
    updated.push_back({0, 0, surface->w, surface->h});
  }
  // Nearest neighbour: window column X shows picture column X * 640 / w of
  // the frame, row Y shows row Y * rows / h.
  std::vector<int> columnOf(frame.w);
  for (int x = 0; x < frame.w; ++x) columnOf[x] = x * Width / frame.w;
  for (const SDL_Rect& band : bands) {
    // Rounding up finds the first window column that shows the band's first picture column. In a
    // frame 1280 wide, a band at column 10 with width 3 covers window columns 20 to 25. In a
    // smaller frame the range may be empty, as some picture columns are not shown at all.
    const int x0 = (band.x * frame.w + Width - 1) / Width;
    const int x1 = ((band.x + band.w) * frame.w + Width - 1) / Width;
    const int y0 = (band.y * frame.h + rows - 1) / rows;
    const int y1 = ((band.y + band.h) * frame.h + rows - 1) / rows;
    // Starts afresh for each band, because the row copied below holds only that band's columns; -1
    // matches no source row, so lastRow is set before it is used.
    int lastSource = -1;
    uint32_t* lastRow = nullptr;
    for (int y = y0; y < y1; ++y) {
      // The pitch counts bytes, so the row is found through a byte pointer before the cast to
      // pixels.
      uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas->pixels) +
                                                  (frame.y + y) * canvas->pitch) +
                      frame.x;
      const int source = y * rows / frame.h;
      if (source == lastSource) {
        std::memcpy(out + x0, lastRow + x0, sizeof(uint32_t) * (x1 - x0));
      } else {
        const uint8_t* in = pixels + source * Width;
        for (int x = x0; x < x1; ++x) out[x] = colours[in[columnOf[x]] & 15];
      }
      lastSource = source;
      lastRow = out;
    }
    if (valid_) updated.push_back({frame.x + x0, frame.y + y0, x1 - x0, y1 - y0});
  }
  SDL_UnlockSurface(canvas);
  if (shadow_) {
    // `r` is a copy because SDL_BlitSurface writes the clipped rectangle back, and `updated` is
    // still needed below.
    for (SDL_Rect r : updated) SDL_BlitSurface(shadow_, &r, surface, &r);
  }
  SDL_UpdateWindowSurfaceRects(window_, updated.data(), static_cast<int>(updated.size()));

  // Pixels outside the bands already equal shown_, so copying the bands makes the record complete.
  for (const SDL_Rect& band : bands) {
    for (int y = band.y; y < band.y + band.h; ++y) {
      std::memcpy(&shown_[y][band.x], pixels + y * Width + band.x, band.w);
    }
  }
  shownRows_ = rows;
  std::memcpy(shownPalette_, palette, 16);
  valid_ = true;
  return true;
}

void Window::Close() {
  if (shadow_) SDL_FreeSurface(shadow_);
  if (window_) SDL_DestroyWindow(window_);
  shadow_ = nullptr;
  window_ = nullptr;
  // The surface belonged to the window and went with it; forgetting it makes Show set up again
  // after a reopening.
  lastSurface_ = nullptr;
  valid_ = false;
}
