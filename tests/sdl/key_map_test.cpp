/*
 * Checks the two translations from SDL's keyboard to the PC's: a scancode to the PC key at the
 * same place, and SDL's mask of modifiers to separate flags for Shift, Ctrl, Alt and Num Lock.
 */
#include "platform/hosts/sdl/key_map.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlKeyMapTest, EachKeyIsThePcKeyAtItsPlace) {
  struct Case {
    SDL_Scancode key;
    PcKey expected;
  };
  // The second column is a PC scan code, joined with Extended for a key that sends E0 first.
  // Application has no PC key here and gives 0.
  const Case cases[] = {
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_F1, KeyF1},
      {SDL_SCANCODE_F10, KeyF10},
      {SDL_SCANCODE_SEMICOLON, 0x27},
      {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
      {SDL_SCANCODE_NONUSHASH, 0x2B},
      // The grey keys send E0; the keypad's keys of the same scan code do not.
      {SDL_SCANCODE_LEFT, KeyLeft},
      {SDL_SCANCODE_KP_4, KeypadLeft},
      {SDL_SCANCODE_DELETE, KeyDelete},
      {SDL_SCANCODE_KP_PERIOD, KeypadDelete},
      {SDL_SCANCODE_KP_ENTER, Extended | KeyEnter},
      {SDL_SCANCODE_RETURN, KeyEnter},
      {SDL_SCANCODE_KP_DIVIDE, Extended | 0x35},
      {SDL_SCANCODE_SLASH, 0x35},
      {SDL_SCANCODE_RCTRL, Extended | 0x1D},
      {SDL_SCANCODE_APPLICATION, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ToPcKey(c.key), c.expected) << SDL_GetScancodeName(c.key);
}

TEST(SdlKeyMapTest, AltGrIsNoAlt) {
  // KMOD_MODE is AltGr's own bit; KMOD_RALT, below, does count as Alt.
  const KeyModifiers altGr = ToKeyModifiers(KMOD_MODE | KMOD_NUM);
  EXPECT_FALSE(altGr.alt || altGr.ctrl || altGr.shift);
  EXPECT_TRUE(altGr.numLock);
  const KeyModifiers held = ToKeyModifiers(KMOD_RSHIFT | KMOD_LCTRL | KMOD_RALT);
  EXPECT_TRUE(held.shift && held.ctrl && held.alt && !held.numLock);
}

}  // namespace
