/*
 * Defines the menu's globals with nothing chosen yet: level 0.
 */
#include "setup/settings.h"

int16_t difficulty = 0;
bool difficultyChosen = false;
char menuKey;
