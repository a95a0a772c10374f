/*
 * Sorts a key press into a window action by a chain of tests where the first match wins, so the
 * exact chords come before the plain F11 and F12 tests.
 */
#include "platform/hosts/sdl/host_keys.h"

namespace {

// Whether `key` with `mods` is F11 or F12 held with exactly the chord's
// Shift, Ctrl and Alt.
bool IsChord(SDL_Scancode key, uint16_t mods, const FunctionKeyChord& chord) {
  // Any number other than 11 or 12 becomes UNKNOWN, which the next test refuses, so such a chord
  // matches no key.
  const SDL_Scancode functionKey = chord.functionKey == 11   ? SDL_SCANCODE_F11
                                   : chord.functionKey == 12 ? SDL_SCANCODE_F12
                                                             : SDL_SCANCODE_UNKNOWN;
  return key != SDL_SCANCODE_UNKNOWN && key == functionKey &&
         ((mods & KMOD_CTRL) != 0) == chord.ctrl && ((mods & KMOD_ALT) != 0) == chord.alt &&
         ((mods & KMOD_SHIFT) != 0) == chord.shift;
}

}  // namespace

HostKey HostKeyOf(SDL_Scancode key, uint16_t mods, const FunctionKeyChord& screenshotKey) {
  if (key == SDL_SCANCODE_PRINTSCREEN || IsChord(key, mods, screenshotKey)) {
    return HostKey::Screenshot;
  }
  // Ctrl+Shift+F11 is not this chord and falls through to Fullscreen.
  if (IsChord(key, mods, {11, false, false, true})) return HostKey::Settings;
  if (key == SDL_SCANCODE_F11) return HostKey::Fullscreen;
  if ((key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) && (mods & KMOD_ALT)) {
    return HostKey::Fullscreen;
  }
  if (key == SDL_SCANCODE_F12) return HostKey::Mute;
  if (key == SDL_SCANCODE_PAUSE) return HostKey::Pause;
  return HostKey::None;
}
