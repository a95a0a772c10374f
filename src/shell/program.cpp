/*
 * Runs the whole program: starts the graphics, then draws the menu and hands each choice to its
 * screen or to a game until '5' halts.
 */
#include "shell/program.h"

#include "platform/crt.h"
#include "platform/game_in_progress.h"
#include "platform/graph.h"
#include "platform/system.h"
#include "play/game.h"
#include "scores/show_high_scores.h"
#include "setup/graphics_startup.h"
#include "setup/settings.h"
#include "shell/difficulty.h"
#include "shell/instructions.h"
#include "shell/title_menu.h"
#include "sound/tone.h"

int16_t difficulty = 0;
bool difficultyChosen = false;
char menuKey;

void RunProgram() {
  StartGraphics();
  // Set again on each call, so that a later run in the same process does not begin with an earlier
  // one's level.
  difficulty = 0;
  difficultyChosen = false;
  for (;;) {
    ClearDevice();
    DrawTitleMenu();
    // Keys outside 1 to 5 come back here with the menu still showing; 1 to 4 leave this loop, so
    // the menu is drawn afresh.
    do {
      while (!KeyPressed()) {
      }
      PlayTone(5, 5, 4, 0);
      menuKey = ReadKey();
      switch (menuKey) {
        case '1':
          ShowInstructions();
          break;
        case '2':
          ChooseDifficulty(difficulty, difficultyChosen);
          break;
        case '3':
          ShowHighScores();
          break;
        case '4':
          SetGameInProgress(true);
          RunGame(difficulty);
          SetGameInProgress(false);
          break;
      }
    } while (menuKey < '1' || menuKey > '5');
    if (menuKey == '5') {
      CloseGraph();
      Halt(0);
    }
  }
}
