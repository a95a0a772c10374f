// The menu's settings that outlive a game.
#pragma once

#include <cstdint>

extern int16_t difficulty;     // starting level chosen by the player, 0 until chosen
extern bool difficultyChosen;  // whether `difficulty` holds for the next game
extern char menuKey;           // the key the menu read last
