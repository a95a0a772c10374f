/*
 * Resets the state that would otherwise carry over from one run to the next in the same process,
 * leaving the installed tap alone.
 */
#include "platform/run_afresh.h"

#include <cstring>

#include "platform/game_in_progress.h"
#include "platform/graph_state.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "platform/video.h"

void StartRunAfresh() {
  ClearKeyboard();
  RandSeed = 0;
  Graph() = GraphState{};
  SetGameInProgress(false);
  VideoMemory& video = Video();
  BlankScreen();
  std::memcpy(video.palette, DefaultEgaPalette, sizeof video.palette);
  video.graphicsMode = false;
}
