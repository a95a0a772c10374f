#pragma once

// The ten best as a pyramid of cards, until a key is pressed.
void ShowHighScores();
