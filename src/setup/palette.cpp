#include "setup/palette.h"

#include "platform/graph.h"

void SetGamePalette() {
  SetPalette(1, 2);   // green
  SetPalette(2, 14);  // grey-yellow
  SetPalette(3, 1);   // blue
  SetPalette(5, 7);   // light grey
  SetPalette(6, 3);   // cyan
  SetPalette(7, 5);   // magenta
  SetPalette(8, 6);   // dark yellow
}
