#pragma once

// Menu choice "1": the game's manual, until a key is pressed.
void ShowInstructions();
