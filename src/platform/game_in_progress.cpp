/*
 * Keeps one flag for the whole program, false at start.
 */
#include "platform/game_in_progress.h"

namespace {
bool inProgress = false;
}

void SetGameInProgress(bool value) { inProgress = value; }

bool GameInProgress() { return inProgress; }
