// The keys the desktop keeps for itself. The game reads its keys through the
// BIOS's original keyboard call, which drops what the enhanced keyboard
// added: F11 and F12, alone or with Shift, Ctrl or Alt, and Alt+Enter; the
// BIOS handles Pause and Print Screen itself. Those never reached the game
// on a PC, so they are the only keys the window may take. Every other key,
// F1 to F10 among them, is the game's.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

#include "launcher/settings.h"

enum class HostKey {
  None,        // the game's key
  Screenshot,  // Print Screen, or the screenshot_key setting's chord
  Fullscreen,  // F11, Alt+Enter
  Mute,        // F12
  Settings,    // Shift+F11: the settings screen
  Pause,
};

// What the key `key`, pressed with SDL's modifiers `mods`, does for the
// window.
HostKey HostKeyOf(SDL_Scancode key, uint16_t mods, const FunctionKeyChord& screenshotKey);
