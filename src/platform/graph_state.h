// The graphics library's global drawing state, shared by its source files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/graph.h"
#include "platform/video.h"

struct GraphState {
  bool active = false;
  int16_t result = grOk;
  std::string driverDirectory;  // as given to InitGraph; fonts are looked up from it

  uint8_t color = 15;
  uint16_t fillPattern = SolidFill;
  uint8_t fillColor = 15;
  uint16_t lineStyle = SolidLn;
  uint16_t linePattern = 0xFFFF;
  uint16_t thickness = NormWidth;

  uint16_t font = DefaultFont;
  uint16_t direction = HorizDir;
  uint16_t charSize = 1;
  uint16_t multX = 1, divX = 1, multY = 1, divY = 1;
  uint16_t horizJustify = LeftText;
  uint16_t vertJustify = TopText;

  int16_t cpX = 0, cpY = 0;  // the current position
};

// The one drawing state, reached without a call. (Not constinit: the
// browser's C++ library has no constant-initialised std::string.)
inline GraphState graphState{};
inline GraphState& Graph() { return graphState; }

// Sets one pixel of the screen to `color`; nothing outside the screen.
inline void PlotPixel(int x, int y, uint8_t color) {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
  Video().pixels[y][x] = color & 15;
  NoteWritten(x, x, y);
}

// Sets the pixels x1..x2 of row y, all on the screen, to `color`.
inline void PlotSpan(int x1, int x2, int y, uint8_t color) {
  std::memset(&Video().pixels[y][x1], color & 15, size_t(x2 - x1 + 1));
  NoteWritten(x1, x2, y);
}
