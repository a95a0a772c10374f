/*
 * Checks which key presses HostKeyOf claims for the window and which it leaves alone. One test
 * sweeps every scancode and modifier mix against each screenshot chord the setting accepts; the
 * other pins the exact action for chosen presses. Both go through ApplySetting, so chords are
 * tested in the form the setting's text gives them.
 */
#include "platform/hosts/sdl/host_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every chord the screenshot_key setting takes.
std::vector<FunctionKeyChord> ScreenshotKeys() {
  // Builds 24 candidates, three key numbers by eight modifier mixes, and keeps those whose name
  // ApplySetting accepts, an empty string meaning no error. The bits of held set the three flags,
  // so 5 sets the first and third.
  std::vector<FunctionKeyChord> chords;
  for (int key : {0, 11, 12}) {
    for (int held = 0; held < 8; ++held) {
      Settings settings;
      const FunctionKeyChord chord{key, (held & 1) != 0, (held & 2) != 0, (held & 4) != 0};
      if (ApplySetting(settings, "screenshot_key", ChordName(chord)).empty()) {
        chords.push_back(chord);
      }
    }
  }
  return chords;
}

// The keys a PC program of the game's time never got from the BIOS: F11 and
// F12 with or without Shift, Ctrl or Alt, Alt+Enter, Pause and Print Screen.
bool NeverReachedTheGame(SDL_Scancode key, uint16_t mods) {
  // Modifiers matter only for the two Enter keys: KMOD_ALT covers left and right Alt, and Enter
  // without either counts as the game's.
  return key == SDL_SCANCODE_F11 || key == SDL_SCANCODE_F12 || key == SDL_SCANCODE_PAUSE ||
         key == SDL_SCANCODE_PRINTSCREEN ||
         ((key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) && (mods & KMOD_ALT));
}

TEST(HostKeys, TheWindowTakesOnlyKeysTheBiosNeverGaveTheGame) {
  const uint16_t modifiers[] = {KMOD_LSHIFT, KMOD_RSHIFT, KMOD_LCTRL, KMOD_RCTRL, KMOD_LALT,
                                KMOD_RALT,   KMOD_LGUI,   KMOD_NUM,   KMOD_CAPS,  KMOD_MODE};
  const std::vector<FunctionKeyChord> chords = ScreenshotKeys();
  // Without enough chords the sweep below would pass having checked little or nothing.
  ASSERT_GT(chords.size(), 10u);
  for (const FunctionKeyChord& chord : chords) {
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
      // Each bit of held picks one entry of modifiers, giving 1024 mixes; 17, bits 0 and 4, is
      // left Shift with left Alt.
      for (int held = 0; held < 1 << std::size(modifiers); ++held) {
        uint16_t mods = 0;
        for (size_t i = 0; i < std::size(modifiers); ++i) {
          if (held & (1 << i)) mods |= modifiers[i];
        }
        const auto scancode = static_cast<SDL_Scancode>(key);
        if (HostKeyOf(scancode, mods, chord) == HostKey::None) continue;
        ASSERT_TRUE(NeverReachedTheGame(scancode, mods))
            << SDL_GetScancodeName(scancode) << " with mods " << mods << ", screenshot key "
            << ChordName(chord);
      }
    }
  }
}

TEST(HostKeys, EachDoesItsOwnThing) {
  struct Case {
    SDL_Scancode key;
    uint16_t mods;
    const char* screenshotKey;
    HostKey expected;
  };
  // A screenshot chord must match its modifiers exactly and then wins over the key's usual action:
  // under "Shift+F12", adding Ctrl gives Mute, while "Ctrl+F11" turns Fullscreen into Screenshot.
  // Print Screen takes one even under "none".
  const Case cases[] = {
      {SDL_SCANCODE_PRINTSCREEN, 0, "Shift+F12", HostKey::Screenshot},
      {SDL_SCANCODE_PRINTSCREEN, KMOD_ALT, "none", HostKey::Screenshot},
      {SDL_SCANCODE_F12, KMOD_LSHIFT, "Shift+F12", HostKey::Screenshot},
      {SDL_SCANCODE_F12, KMOD_RSHIFT, "Shift+F12", HostKey::Screenshot},
      {SDL_SCANCODE_F12, KMOD_LSHIFT | KMOD_LCTRL, "Shift+F12", HostKey::Mute},
      {SDL_SCANCODE_F12, KMOD_LSHIFT, "none", HostKey::Mute},
      {SDL_SCANCODE_F12, KMOD_LSHIFT, "Ctrl+F11", HostKey::Mute},
      {SDL_SCANCODE_F11, KMOD_LCTRL, "Ctrl+F11", HostKey::Screenshot},
      {SDL_SCANCODE_F12, KMOD_NUM | KMOD_CAPS, "Shift+F12", HostKey::Mute},
      {SDL_SCANCODE_F12, 0, "Shift+F12", HostKey::Mute},
      {SDL_SCANCODE_F11, 0, "Shift+F12", HostKey::Fullscreen},
      {SDL_SCANCODE_F11, KMOD_LSHIFT, "Shift+F12", HostKey::Settings},
      {SDL_SCANCODE_F11, KMOD_LSHIFT | KMOD_LALT, "Shift+F12", HostKey::Fullscreen},
      {SDL_SCANCODE_RETURN, KMOD_LALT, "Shift+F12", HostKey::Fullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, "Shift+F12", HostKey::Fullscreen},
      {SDL_SCANCODE_RETURN, 0, "Shift+F12", HostKey::None},
      {SDL_SCANCODE_PAUSE, 0, "Shift+F12", HostKey::Pause},
      {SDL_SCANCODE_F10, KMOD_LSHIFT, "Shift+F12", HostKey::None},
      {SDL_SCANCODE_F1, 0, "Shift+F12", HostKey::None},
  };
  for (const Case& c : cases) {
    Settings settings;
    ASSERT_EQ(ApplySetting(settings, "screenshot_key", c.screenshotKey), "");
    EXPECT_EQ(HostKeyOf(c.key, c.mods, settings.screenshotKey), c.expected)
        << SDL_GetScancodeName(c.key) << " with mods " << c.mods << ", " << c.screenshotKey;
  }
}

}  // namespace
