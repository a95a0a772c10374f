// Whether ending the program now would lose a game's score. The game's shell
// sets it from a game's first serve until the game's end has been saved, or
// the game has ended without a place in the table; the hosts read it, so
// that closing the window during a game ends the game first.
#pragma once

void SetGameInProgress(bool inProgress);
bool GameInProgress();
