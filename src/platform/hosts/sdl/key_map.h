// The desktop's keys on the PC keyboard: SDL names a key by its place and
// reports the modifiers held; the BIOS keystroke they make is the shared key
// map's.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>

#include "platform/hosts/common/key_map.h"

// The PC key at `key`'s place on the keyboard, 0 for keys a PC keyboard of
// the time lacks.
PcKey ToPcKey(SDL_Scancode key);

// The modifiers of SDL's `mods` as the BIOS counts them.
KeyModifiers ToKeyModifiers(uint16_t mods);

// Whether the desktop has a key named `name` ("A", "Left Shift"; the case
// aside). It loads no SDL, so a run without a window can ask.
bool IsKeyName(std::string_view name);
