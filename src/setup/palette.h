#pragma once

// Remaps palette entries 1, 2, 3, 5, 6, 7 and 8 to the game's colours.
void SetGamePalette();
