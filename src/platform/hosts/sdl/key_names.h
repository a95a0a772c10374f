// The names of the keys as SDL gives them, for the settings to name keys by
// without loading SDL: a run that opens no window (--verify, --version)
// reads a settings file that remaps keys as the window does.
#pragma once

#include <SDL_scancode.h>

#include <string_view>

// The key named `name` ("A", "Left Shift", "left shift"), as
// SDL_GetScancodeFromName finds it: the first of SDL's keys of that name, the
// case of ASCII letters aside; SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode ScancodeNamed(std::string_view name);
