/*
 * Feeds SDL's key, text and gamepad events to a PcKeyboard and compares what the game then reads
 * through ReadKey. The keystrokes wait in a queue outside the PcKeyboard, so a new object does not
 * empty it: ClearKeyboard does, and so does reading everything with Typed. Keys held down are the
 * object's own state, which ReleaseAll or the matching release ends. Times are passed in as
 * microseconds, so repeats are tested without waiting.
 */
#include "platform/hosts/sdl/pc_keyboard.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/crt.h"
#include "platform/keyboard.h"

namespace {

// What the game reads of the keystrokes waiting: ReadKey's characters, an
// extended key as 0 and its scan code.
std::string Typed() {
  std::string typed;
  // Reading empties the queue, so each call gives only what was typed since the last one.
  while (KeystrokesWaiting() > 0) {
    typed += ReadKey();
    // The scan code belongs to the keystroke already begun, so it is read without asking whether
    // another one waits.
    if (typed.back() == 0) typed += ReadKey();
  }
  return typed;
}

// The 0 is made by count because a literal starting with it would be taken as an empty C string.
// Extended('K') is the bytes 00 4B, the left arrow.
std::string Extended(char scan) { return std::string(1, '\0') + scan; }

struct Event {
  SDL_Scancode key;
  bool down;
  uint16_t mods;     // SDL's, with the key itself when it is a modifier
  const char* text;  // what the layout made of it
};

TEST(PcKeyboardTest, RemappedKeysTypeTheGamesKeys) {
  Settings settings;
  // The player's key comes first, the game's key second. The lower-case "d" names the D key as
  // well.
  settings.keyRemaps = {{"A", "Left"},  {"d", "Right"}, {"Left Shift", "Ctrl"},
                        {"Z", "Space"}, {"K", "Q"},     {"Right Ctrl", "Esc"}};
  PcKeyboard keys(settings);

  struct Case {
    const char* what;
    std::vector<Event> events;
    std::string typed;
  };
  // With Ctrl the arrows have other scan codes: Left is 's' instead of 'K', Right 't' instead of
  // 'M'. SDL's mask still reports a remapped modifier as what it was, KMOD_LSHIFT or KMOD_RCTRL,
  // and the expected keystrokes show that this bit must not count: Left Shift gives Ctrl alone,
  // and Right Ctrl gives no Ctrl.
  const Case cases[] = {
      {"A and D are the arrows",
       {{SDL_SCANCODE_A, true, 0, "a"}, {SDL_SCANCODE_D, true, 0, "d"}},
       Extended('K') + Extended('M')},
      {"with Ctrl, the turbo arrows", {{SDL_SCANCODE_D, true, KMOD_LCTRL, ""}}, Extended('t')},
      {"Left Shift is Ctrl",
       {{SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT, ""},
        {SDL_SCANCODE_RIGHT, true, KMOD_LSHIFT, ""},
        {SDL_SCANCODE_A, true, KMOD_LSHIFT, "A"}},
       Extended('t') + Extended('s')},
      {"and no Ctrl once up",
       {{SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT, ""},
        {SDL_SCANCODE_LSHIFT, false, 0, ""},
        {SDL_SCANCODE_RIGHT, true, 0, ""}},
       Extended('M')},
      {"the other Shift is still Shift", {{SDL_SCANCODE_B, true, KMOD_RSHIFT, "B"}}, "B"},
      {"a letter, in the case Shift and Caps Lock make",
       {{SDL_SCANCODE_K, true, 0, "k"},
        {SDL_SCANCODE_K, true, KMOD_RSHIFT, "K"},
        {SDL_SCANCODE_K, true, KMOD_CAPS, "K"}},
       "qQQ"},
      {"Right Ctrl is Esc, and no Ctrl",
       {{SDL_SCANCODE_RCTRL, true, KMOD_RCTRL, ""}, {SDL_SCANCODE_RIGHT, true, KMOD_RCTRL, ""}},
       "\x1B" + Extended('M')},
      {"keys not remapped are themselves", {{SDL_SCANCODE_UP, true, 0, ""}}, Extended('H')},
  };
  for (const Case& c : cases) {
    ClearKeyboard();
    // One PcKeyboard serves all the cases, and some end with keys still down, such as the Left
    // Shift that plays Ctrl. Without this the next case could start with Ctrl held.
    keys.ReleaseAll();
    for (const Event& e : c.events) {
      if (e.down) {
        keys.KeyDown(e.key, e.mods, e.text, 0);
      } else {
        keys.KeyUp(e.key);
      }
    }
    EXPECT_EQ(Typed(), c.typed) << c.what;
  }

  // The text the layout makes of a remapped key, coming after it, is not typed.
  ClearKeyboard();
  keys.KeyDown(SDL_SCANCODE_Z, 0, "", 0);
  keys.Text("z");
  EXPECT_EQ(Typed(), " ");
}

// Every game key the settings accept types what that key types on a PC, so a
// remap never silently types nothing.
TEST(PcKeyboardTest, EveryGameKeyARemapNamesTypesThatKey) {
  const struct {
    std::string_view name;
    std::vector<Event> events;  // A stands for the game key
    std::string typed;
  } cases[] = {
      {"Left", {{SDL_SCANCODE_A, true, 0, "a"}}, Extended('K')},
      {"Right", {{SDL_SCANCODE_A, true, 0, "a"}}, Extended('M')},
      {"Up", {{SDL_SCANCODE_A, true, 0, "a"}}, Extended('H')},
      {"Down", {{SDL_SCANCODE_A, true, 0, "a"}}, Extended('P')},
      {"Ctrl", {{SDL_SCANCODE_A, true, 0, "a"}, {SDL_SCANCODE_RIGHT, true, 0, ""}}, Extended('t')},
      {"Shift", {{SDL_SCANCODE_A, true, 0, "a"}, {SDL_SCANCODE_TAB, true, 0, ""}}, Extended(0x0F)},
      {"Alt", {{SDL_SCANCODE_A, true, 0, "a"}, {SDL_SCANCODE_B, true, 0, "b"}}, Extended('0')},
      {"Space", {{SDL_SCANCODE_A, true, 0, "a"}}, " "},
      {"Esc", {{SDL_SCANCODE_A, true, 0, "a"}}, "\x1B"},
      {"Enter", {{SDL_SCANCODE_A, true, 0, "a"}}, "\r"},
      {"Backspace", {{SDL_SCANCODE_A, true, 0, "a"}}, "\b"},
      {"Tab", {{SDL_SCANCODE_A, true, 0, "a"}}, "\t"},
  };
  std::vector<std::string_view> named;
  for (const auto& c : cases) {
    Settings settings;
    // The callback accepts whatever name it is given, so only the game key's name is put to the
    // test.
    ASSERT_EQ(ApplyKeyRemap(settings, "A", c.name, [](std::string_view) { return true; }), "")
        << c.name;
    PcKeyboard keys(settings);
    ClearKeyboard();
    for (const Event& e : c.events) keys.KeyDown(e.key, e.mods, e.text, 0);
    EXPECT_EQ(Typed(), c.typed) << c.name;
    named.push_back(c.name);
  }
  // The cases must name the same keys as GameKeyNames, in the same order, so a game key added
  // there fails here until it has a case.
  EXPECT_EQ(named, GameKeyNames());
}

TEST(PcKeyboardTest, AGamepadPlaysAsTheKeys) {
  PcKeyboard keys(Settings{});
  ClearKeyboard();
  const struct {
    SDL_GameControllerButton button;
    std::string typed;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Extended('K')},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Extended('M')},
      {SDL_CONTROLLER_BUTTON_A, " "},
      {SDL_CONTROLLER_BUTTON_START, "\x1B"},
      {SDL_CONTROLLER_BUTTON_B, ""},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, ""},
  };
  for (const auto& b : buttons) {
    keys.PadButton(b.button, true, 0, 0);
    // Letting a button go types nothing, and it leaves no button held for the next one.
    keys.PadButton(b.button, false, 0, 0);
    EXPECT_EQ(Typed(), b.typed) << SDL_GameControllerGetStringForButton(b.button);
  }

  // A shoulder button held is Ctrl.
  keys.PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true, 0, 0);
  // Right comes while the shoulder is held and gives 't'; Left comes after its release and must be
  // the plain 'K'.
  keys.PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, 0, 0);
  keys.PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, 0, 0);
  keys.PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false, 0, 0);
  keys.PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, 0, 0);
  EXPECT_EQ(Typed(), Extended('t') + Extended('K'));

  // The left stick past half way is an arrow, until it is back near the middle.
  const struct {
    int16_t x;
    std::string typed;
  } stick[] = {
      {-20000, Extended('K')}, {-12000, ""},           {-20000, ""}, {-4000, ""},
      {-20000, Extended('K')}, {30000, Extended('M')}, {0, ""},
  };
  // The stick's position carries over from one step to the next, so their order matters. -20000
  // presses Left, -12000 still holds it, and only -4000 lets it go, so the next -20000 types
  // again. From there 30000 goes straight to Right without a stop in the middle.
  for (const auto& s : stick) {
    keys.PadAxis(SDL_CONTROLLER_AXIS_LEFTX, s.x, 0, 0);
    EXPECT_EQ(Typed(), s.typed) << s.x;
  }
  keys.PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000, 0, 0);
  EXPECT_EQ(Typed(), "");
}

TEST(PcKeyboardTest, HeldKeysAndButtonsRepeatAtThePlayersRate) {
  Settings settings;
  // 300 repeats in ten seconds are 30 a second, one every 33333 microseconds after the first delay
  // of 250 ms.
  settings.typematicDelayMs = 250;
  settings.typematicRepeatsPerTenSeconds = 300;
  PcKeyboard keys(settings);
  ClearKeyboard();
  keys.KeyDown(SDL_SCANCODE_RIGHT, 0, "", 1000000);
  // One microsecond before the first repeat is due, only the press itself has typed.
  keys.DeliverRepeats(1249999);
  EXPECT_EQ(Typed(), Extended('M'));
  // Two repeats are due by now, at 1250000 and 1283333, and one call delivers both.
  keys.DeliverRepeats(1250000 + 33333);
  EXPECT_EQ(Typed(), Extended('M') + Extended('M'));
  keys.KeyUp(SDL_SCANCODE_RIGHT);

  keys.PadButton(SDL_CONTROLLER_BUTTON_A, true, 0, 2000000);
  keys.DeliverRepeats(2250000);
  keys.PadButton(SDL_CONTROLLER_BUTTON_A, false, 0, 2250000);
  // The button typed at its press and once at 2250000. Let go then, it types no more, however late
  // the next call comes.
  keys.DeliverRepeats(3000000);
  EXPECT_EQ(Typed(), "  ");
}

}  // namespace
