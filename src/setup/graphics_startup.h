// Graphics start-up and the screen's limits recorded by it.
#pragma once

#include <cstdint>

#include "platform/graph.h"

extern int16_t maxColor;
extern int16_t maxX;
extern int16_t maxY;
extern PaletteType defaultPalette;

// Puts the display into graphics mode, asking for the driver directory on
// the text screen for as long as the library cannot start; then records the
// screen.
void StartGraphics();

// Records the screen's limits and its palette as the graphics library reports
// them once started: maxColor, maxX, maxY and defaultPalette.
void RecordScreen();
