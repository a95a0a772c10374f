/*
 * Plays key presses and typed text into a SettingsScreen and compares the settings it ends up
 * with. Press tells whether the screen stays open, and Chosen gives the settings as changed so
 * far. What a case expects is its own start with one change made or none, so a key that also
 * alters another setting fails.
 */
#include "platform/hosts/sdl/settings_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(SettingsScreen, KeysStepTheChosenRowWithinItsValues) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> start;
    std::vector<SDL_Scancode> keys;
    std::function<void(Settings&)> chosen;  // what the keys make of the start
    const char* typed = "";                 // then, Backspace and Enter
  };
  // The screen opens on its top row, so n is the row counted from 0: 2 is the volume, 5 the repeat
  // rate, 7 the screenshot key, 8 the score server, 9 the key for Left. A row put in between
  // shifts these numbers.
  const auto down = [](int n, std::vector<SDL_Scancode> then) {
    std::vector<SDL_Scancode> keys(n, SDL_SCANCODE_DOWN);
    keys.insert(keys.end(), then.begin(), then.end());
    return keys;
  };
  // The volume goes in steps of 5 and stops at 100, its default. A value between steps goes to the
  // nearest step in the key's direction: 37 becomes 40, not 42.
  const Case cases[] = {
      {"scaling",
       [](Settings&) {},
       {SDL_SCANCODE_RIGHT},
       [](Settings& s) { s.scaling = Scaling::Integer; }},
      {"no step past the last", [](Settings&) {}, down(2, {SDL_SCANCODE_RIGHT}), [](Settings&) {}},
      {"the volume down", [](Settings&) {}, down(2, {SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT}),
       [](Settings& s) { s.volume = 90; }},
      {"a volume between steps goes to the next", [](Settings& s) { s.volume = 37; },
       down(2, {SDL_SCANCODE_RIGHT}), [](Settings& s) { s.volume = 40; }},
      {"a rate between steps goes to the next down",
       [](Settings& s) { s.typematicRepeatsPerTenSeconds = 105; }, down(5, {SDL_SCANCODE_LEFT}),
       [](Settings& s) { s.typematicRepeatsPerTenSeconds = 100; }},
      {"up from the top is the last row",
       [](Settings&) {},
       {SDL_SCANCODE_UP, SDL_SCANCODE_RETURN, SDL_SCANCODE_Q},
       [](Settings& s) {
         // Up from the top row wraps to the last, the key for Esc. Return then waits for a key,
         // and Q is bound.
         s.keyRemaps = {{"Q", "Esc"}};
       }},
      {"a key bound", [](Settings&) {}, down(9, {SDL_SCANCODE_RETURN, SDL_SCANCODE_J}),
       [](Settings& s) {
         s.keyRemaps = {{"J", "Left"}};
       }},
      {"a window's key is not bound", [](Settings&) {},
       down(9, {SDL_SCANCODE_RETURN, SDL_SCANCODE_F12, SDL_SCANCODE_RETURN, SDL_SCANCODE_PAUSE}),
       [](Settings&) {}},
      {"Esc leaves the binding", [](Settings&) {},
       down(9, {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}), [](Settings&) {}},
      {"Delete gives a key back",
       [](Settings& s) {
         // Delete on the row for Left removes A's remap and must leave B's alone.
         s.keyRemaps = {{"A", "Left"}, {"B", "Esc"}};
       },
       down(9, {SDL_SCANCODE_DELETE}),
       [](Settings& s) {
         s.keyRemaps = {{"B", "Esc"}};
       }},
      {"a server typed", [](Settings&) {}, down(8, {SDL_SCANCODE_RETURN}),
       [](Settings& s) { s.scoreServer = "https://scores.example/q"; },
       "https://scores.example/qX"},
      {"a server that is no address is not taken",
       [](Settings& s) { s.scoreServer = "http://old.example"; }, down(8, {SDL_SCANCODE_RETURN}),
       [](Settings&) {}, "ftp://x"},
      {"screenshot key", [](Settings&) {}, down(7, {SDL_SCANCODE_RIGHT}),
       [](Settings& s) {
         s.screenshotKey = {12, true, false, false};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings start;
    c.start(start);
    SettingsScreen screen(start);
    // The screen must stay open after every key, even the Esc that only ends a binding.
    for (SDL_Scancode key : c.keys) EXPECT_TRUE(screen.Press(key, 0));
    if (*c.typed) {
      // What the row held goes first.
      for (int i = 0; i < 30; ++i) screen.Press(SDL_SCANCODE_BACKSPACE, 0);
      screen.Type(c.typed);
      screen.Press(SDL_SCANCODE_BACKSPACE, 0);
      screen.Press(SDL_SCANCODE_RETURN, 0);
    }
    Settings expected = start;
    c.chosen(expected);
    EXPECT_EQ(screen.Chosen(), expected);
    for (const std::string& line : screen.Lines()) EXPECT_LE(line.size(), 56u) << line;
  }
}

TEST(SettingsScreen, EscAndShiftF11CloseIt) {
  Settings settings;
  // Press gives false when the screen is to close. Each check has a new screen, where no binding
  // is under way for Esc to end instead.
  EXPECT_FALSE(SettingsScreen(settings).Press(SDL_SCANCODE_ESCAPE, 0));
  EXPECT_FALSE(SettingsScreen(settings).Press(SDL_SCANCODE_F11, KMOD_LSHIFT));
  EXPECT_TRUE(SettingsScreen(settings).Press(SDL_SCANCODE_F11, 0));
  EXPECT_TRUE(SettingsScreen(settings).Press(SDL_SCANCODE_A, 0));
}

}  // namespace
