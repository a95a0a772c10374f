#include "platform/hosts/sdl/window.h"

#include <SDL.h>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/bitmap_fonts.h"
#include "platform/hosts/sdl/note_layout.h"
#include "platform/hosts/sdl/note_lines.h"
#include "platform/video.h"

namespace {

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
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// A new surface takes its memory from the system as it is first drawn on, a
// page at a time: some 8 ms for the 7 MB of a 1536 x 1152 window here. Its
// pages are taken beforehand instead, in a few parts side by side, in 3 to
// 4 ms; where the system cannot, the first drawing takes them as before.
void TakePages(const SDL_Surface* surface) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(surface->pixels) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(surface->pixels) +
                        static_cast<uintptr_t>(surface->pitch) * surface->h;
  const uintptr_t parts = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  const uintptr_t part = std::max(((end - begin) / parts + page - 1) & ~(page - 1), page);
  auto take = [end, part](uintptr_t from) {
    madvise(reinterpret_cast<void*>(from), std::min(part, end - from), MADV_POPULATE_WRITE);
  };
  std::vector<std::thread> helpers;
  uintptr_t from = begin + part;
  try {
    for (; from < end; from += part) helpers.emplace_back(take, from);
  } catch (const std::system_error&) {
    for (; from < end; from += part) take(from);  // no thread to spare: this one takes the rest
  }
  take(begin);
  for (std::thread& helper : helpers) helper.join();
#else
  (void)surface;
#endif
}

// The height of the panel a Wayland shell puts along an edge of the screen
// (weston's is 32 pixels).
constexpr int WaylandPanel = 32;

}  // namespace

Window::~Window() { Close(); }

bool Window::Open(Scaling scaling, bool fullscreen) {
  if (window_) return true;
  scaling_ = scaling;
  SDL_Rect desktop{0, 0, Width, Height}, whole = desktop;
  SDL_GetDisplayUsableBounds(0, &desktop);
  SDL_GetDisplayBounds(0, &whole);
  // Room for the window's title bar and frame; and where a Wayland desktop
  // tells no work area (its X server has none), for its shell's panel too.
  const bool unknownPanels = SDL_getenv("WAYLAND_DISPLAY") && SDL_RectEquals(&desktop, &whole);
  const int room = 48 + (unknownPanels ? WaylandPanel : 0);
  const Rect size = PictureFrame(desktop.w, std::max(desktop.h - room, Height / 4), scaling);
  window_ =
      SDL_CreateWindow("QUENTARO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                       SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window_) return false;
  SDL_SetWindowMinimumSize(window_, Width / 4, Height / 4);
  SetIcon(window_);
  valid_ = false;
  return true;
}

bool Window::IsFullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  valid_ = false;
}

bool Window::Show(const uint8_t* pixels, int rows, const int8_t* palette,
                  const WrittenColumns* written) {
  if (!window_) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  std::vector<SDL_Rect> drawn;
  if (!surface) valid_ = false;  // what was written is not shown: all of it next time
  if (!surface || !ShowOn(surface, pixels, rows, palette, drawn, written)) return false;
  SDL_UpdateWindowSurfaceRects(window_, drawn.data(), static_cast<int>(drawn.size()));
  return true;
}

bool Window::ShowOn(SDL_Surface* surface, const uint8_t* pixels, int rows, const int8_t* palette,
                    std::vector<SDL_Rect>& updated, const WrittenColumns* written) {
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
    if (surface->format->BytesPerPixel != 4 && !shadow_) {
      valid_ = false;
      return false;
    }
    TakePages(surface);
    if (shadow_) TakePages(shadow_);
  }
  SDL_Surface* canvas = shadow_ ? shadow_ : surface;

  const Rect frame = PictureFrame(surface->w, surface->h, scaling_);
  // A window shrunk below the smallest picture (any program on the display
  // may resize it, to a pixel or to none) shows nothing until it grows again.
  if (frame.w > surface->w || frame.h > surface->h) {
    valid_ = false;
    return false;
  }
  if (frame != scaledFrame_ || rows != scaledRows_) {
    scaler_.Configure(Width, rows, frame.w, frame.h, scaling_);
    scaledFrame_ = frame;
    scaledRows_ = rows;
    valid_ = false;
  }

  // The bands of rows that changed, each with the columns that changed in it.
  const bool whole = !valid_ || rows != shownRows_ || std::memcmp(palette, shownPalette_, 16) != 0;
  // Where the pixels may differ from those shown.
  const bool recorded = written && tracked_;
  tracked_ = written != nullptr;
  std::vector<SDL_Rect> bands;
  if (whole) {
    bands.push_back({0, 0, Width, rows});
  } else {
    for (int y = 0; y < rows; ++y) {
      const int from = recorded ? written->first[y] : 0,
                to = recorded ? written->last[y] : Width - 1;
      const uint8_t* row = pixels + y * Width;
      if (from > to || std::memcmp(row + from, &shown_[y][from], to - from + 1) == 0) continue;
      int left = from, right = to;
      while (row[left] == shown_[y][left]) ++left;
      while (row[right] == shown_[y][right]) --right;
      // Rows close to the last band join it.
      if (!bands.empty() && y - (bands.back().y + bands.back().h) < 8) {
        SDL_Rect& band = bands.back();
        int x0 = std::min(band.x, left), x1 = std::max(band.x + band.w - 1, right);
        band = {x0, band.y, x1 - x0 + 1, y - band.y + 1};
      } else {
        bands.push_back({left, y, right - left + 1, 1});
      }
    }
  }
  if (note_ != drawnNote_ && valid_) {
    // What the old note covered is drawn again.
    const Rect old = NoteBox(frame, drawnNote_);
    if (old.w > 0) {
      const int x0 = std::max(0, (old.x - frame.x) * Width / frame.w - 1);
      const int x1 = std::min(Width, (old.x + old.w - frame.x) * Width / frame.w + 2);
      const int y0 = std::max(0, (old.y - frame.y) * rows / frame.h - 1);
      const int y1 = std::min(rows, (old.y + old.h - frame.y) * rows / frame.h + 2);
      bands.push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }
  if (bands.empty() && note_ == drawnNote_) return false;

  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    uint32_t rgb = EgaToRgb(palette[i]);
    colours[i] = SDL_MapRGB(canvas->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  updated.clear();
  SDL_LockSurface(canvas);
  if (!valid_) {
    SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
    updated.push_back({0, 0, surface->w, surface->h});
  }
  uint32_t* origin =
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas->pixels) + frame.y * canvas->pitch) +
      frame.x;
  bool underNote = !valid_ || note_ != drawnNote_;
  const Rect note = NoteBox(frame, note_);
  for (const SDL_Rect& band : bands) {
    const Rect r =
        scaler_.Draw(pixels, colours, {band.x, band.y, band.w, band.h}, origin, canvas->pitch / 4);
    const SDL_Rect drawn{frame.x + r.x, frame.y + r.y, r.w, r.h};
    if (valid_) updated.push_back(drawn);
    const SDL_Rect box{note.x, note.y, note.w, note.h};
    underNote = underNote || SDL_HasIntersection(&drawn, &box);
  }
  if (!note_.empty() && underNote) {
    DrawNote(canvas, note);
    if (valid_) updated.push_back({note.x, note.y, note.w, note.h});
  }
  if (!panel_.empty()) {
    const SDL_Rect panel = DrawPanel(canvas, frame);
    if (valid_) updated.push_back(panel);
  }
  drawnNote_ = note_;
  SDL_UnlockSurface(canvas);
  if (shadow_) {
    for (SDL_Rect r : updated) SDL_BlitSurface(shadow_, &r, surface, &r);
  }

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

void Window::SetNote(const std::string& note) { note_ = note; }

void Window::SetPanel(const std::vector<std::string>& lines, int chosen) {
  if (lines == panel_ && chosen == panelChosen_) return;
  panel_ = lines;
  panelChosen_ = chosen;
  valid_ = false;  // what a smaller panel or none uncovers is drawn again
}

void Window::SetScaling(Scaling scaling) {
  scaling_ = scaling;
  scaledFrame_ = {0, 0, 0, 0};
  valid_ = false;
}

SDL_Rect Window::DrawPanel(SDL_Surface* canvas, const Rect& frame) {
  size_t longest = 0;
  for (const std::string& line : panel_) longest = std::max(longest, line.size());
  const int columns = static_cast<int>(longest) + 4, rows = static_cast<int>(panel_.size()) + 2;
  // As large as the note's letters, smaller where the panel would not fit.
  int scale = NoteScale(frame);
  while (scale > 1 && (columns * 8 * scale > frame.w || rows * 16 * scale > frame.h)) --scale;
  const int w = std::min(frame.w, columns * 8 * scale), h = std::min(frame.h, rows * 16 * scale);
  const SDL_Rect box{frame.x + (frame.w - w) / 2, frame.y + (frame.h - h) / 2, w, h};
  SDL_FillRect(canvas, &box, SDL_MapRGB(canvas->format, 0, 0, 0xAA));  // blue
  const uint32_t ink = SDL_MapRGB(canvas->format, 0xFF, 0xFF, 0xFF);
  const uint32_t chosenInk = SDL_MapRGB(canvas->format, 0, 0, 0);
  const uint32_t chosenPaper = SDL_MapRGB(canvas->format, 0x55, 0xFF, 0xFF);  // light cyan
  for (size_t row = 0; row < panel_.size(); ++row) {
    const int top = box.y + (1 + static_cast<int>(row)) * 16 * scale;
    if (top + 16 * scale > box.y + box.h) break;
    const bool chosen = static_cast<int>(row) == panelChosen_;
    if (chosen) {
      const SDL_Rect band{box.x + scale * 8, top, w - scale * 16, 16 * scale};
      SDL_FillRect(canvas, &band, chosenPaper);
    }
    const std::string& line = panel_[row];
    for (size_t i = 0; i < line.size() && (3 + static_cast<int>(i)) * 8 * scale <= w; ++i) {
      const uint8_t* glyph = Font8x16[static_cast<uint8_t>(line[i])];
      for (int gy = 0; gy < 16; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          if (!(glyph[gy] & (0x80 >> gx))) continue;
          const SDL_Rect dot{box.x + (16 + 8 * static_cast<int>(i) + gx) * scale, top + gy * scale,
                             scale, scale};
          SDL_FillRect(canvas, &dot, chosen ? chosenInk : ink);
        }
      }
    }
  }
  return box;
}

void Window::DrawNote(SDL_Surface* canvas, const Rect& box) {
  const int scale = NoteScale(scaledFrame_);
  const SDL_Rect band{box.x, box.y, box.w, box.h};
  SDL_FillRect(canvas, &band, SDL_MapRGB(canvas->format, 0, 0, 0));
  const uint32_t ink = SDL_MapRGB(canvas->format, 0xFF, 0xFF, 0x55);  // yellow
  const std::vector<std::string> lines = NoteLines(note_, NoteColumns(scaledFrame_));
  for (size_t row = 0; row < lines.size(); ++row) {
    for (size_t i = 0; i < lines[row].size(); ++i) {
      const Rect letter = NoteLetter(scaledFrame_, box, static_cast<int>(row), static_cast<int>(i));
      if (letter.y + letter.h > box.y + box.h) return;  // a frame too small for the whole note
      const uint8_t* glyph = Font8x16[static_cast<uint8_t>(lines[row][i])];
      for (int gy = 0; gy < 16; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          if (!(glyph[gy] & (0x80 >> gx))) continue;
          const SDL_Rect dot{letter.x + gx * scale, letter.y + gy * scale, scale, scale};
          SDL_FillRect(canvas, &dot, ink);
        }
      }
    }
  }
}

void Window::Close() {
  if (shadow_) SDL_FreeSurface(shadow_);
  if (window_) SDL_DestroyWindow(window_);
  shadow_ = nullptr;
  window_ = nullptr;
  lastSurface_ = nullptr;
  valid_ = false;
}
