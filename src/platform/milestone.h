// The moments of a game worth checking in a recorded run besides its
// regular checkpoints: a ball lost, a board's end. Marking one changes
// nothing the game sees.
#pragma once

void MarkMilestone();
