// The PC keyboard the game reads, made from the desktop's keys and its game
// controllers: each press is the BIOS keystroke of a PC key, a held key
// repeats as the keyboard's typematic does, and the player may have a key
// stand for another.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/settings.h"
#include "platform/hosts/common/key_map.h"
#include "platform/hosts/common/typematic.h"

class PcKeyboard {
 public:
  // Takes the typematic delay and rate and the remaps of `settings`, whose
  // keys the launcher found named (IsKeyName).
  explicit PcKeyboard(const Settings& settings);

  // A key went down at `now` with SDL's modifiers `mods`; `text` is what the
  // layout made of it, empty when that has not come (yet).
  void KeyDown(SDL_Scancode key, uint16_t mods, std::string_view text, int64_t now);
  void KeyUp(SDL_Scancode key);
  // Text that came apart from its key (an input method's, a compose
  // sequence's).
  void Text(std::string_view text);
  // A game controller's button or axis changed.
  void PadButton(SDL_GameControllerButton button, bool down, uint16_t mods, int64_t now);
  void PadAxis(SDL_GameControllerAxis axis, int16_t value, uint16_t mods, int64_t now);
  // The window lost the keyboard: every key counts as up.
  void ReleaseAll();

  // Puts the repeats of the held key that fell due up to `now` into the buffer.
  void DeliverRepeats(int64_t now);
  int64_t NextRepeat() const { return typematic_.NextRepeat(); }

 private:
  // A key of the game's as a remap or a controller names it.
  struct GameKey {
    PcKey key;
    char character;  // what it types, 0 for none
  };

  // `source` (a key, a button) went down and makes the keystroke of `key`
  // with `mods` and `text`; nullopt when that makes none.
  std::optional<Keystroke> Stroke(int source, PcKey key, KeyModifiers mods, std::string_view text,
                                  int64_t now);
  // `source` stands for the game's `key`, with SDL's modifiers `mods`.
  void Press(int source, GameKey key, uint16_t mods, int64_t now);
  void Release(int source);
  KeyModifiers Modifiers(uint16_t mods) const;
  void Deliver(std::u32string_view characters);

  Typematic typematic_;
  std::optional<Keystroke> repeating_;  // what the typematic key repeats
  bool awaitingText_ = false;           // a key went down whose character is on its way
  uint8_t awaitingScan_ = 0;
  bool droppingText_ = false;  // a remapped key went down: its own text is not the game's

  std::map<SDL_Scancode, GameKey> remaps_;
  uint16_t remappedMods_ = 0;           // SDL's modifiers of remapped modifier keys
  std::map<int, PcKey> heldModifiers_;  // sources held that stand for Shift, Ctrl or Alt
  int stickDirection_ = 0;              // the left stick: -1 left, 1 right
};
