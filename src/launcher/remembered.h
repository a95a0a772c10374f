// What the game remembers between runs without the player writing it down:
// full screen, mute and the volume as they were last left. It is kept in a
// state file of its own, never in the player's settings file.
#pragma once

#include <string>

#include "launcher/settings.h"

// Sets full screen, mute and volume from the state file at `path`, where it
// holds them; the rest of `settings` stays. A missing, unreadable or
// damaged file is nothing remembered.
void ApplyRemembered(const std::string& path, Settings& settings);

// Keeps full screen, mute and volume of `settings` in the state file at
// `path`, creating its folder. False when it cannot be written.
bool Remember(const std::string& path, const Settings& settings);
