// Drawing helpers shared by the graphics library's source files.
#pragma once

#include <cstdint>

// The colour the current fill style gives the screen pixel (x, y): the fill
// colour where the pattern's bit is set, the background 0 where it is clear.
// Patterns repeat every 8 pixels from the screen's top-left corner.
uint8_t FillColorAt(int x, int y);

// Paints the pixels x1..x2 of row y with the fill style; clipped.
void FillSpan(int x1, int x2, int y);

// A line from (x1, y1) to (x2, y2) in the current colour, line style and
// thickness.
void DrawLine(int x1, int y1, int x2, int y2);
