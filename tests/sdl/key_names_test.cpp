#include "platform/hosts/sdl/key_names.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

std::string Cased(std::string name, int (*change)(int)) {
  for (char& c : name) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return name;
}

// The settings name keys without loading SDL: every name finds the key SDL
// finds for it, whatever the case, and a name SDL knows not finds none.
TEST(KeyNamesTest, EveryNameFindsTheKeySdlFinds) {
  std::vector<std::string> names = {"",         "Bogus", "Left Shif", "Left Shift ",         " A",
                                    "\xc3\xa9", "\xc9",  "Keypad",    std::string("A\0B", 3)};
  for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
    const std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(i));
    if (name.empty()) continue;
    names.insert(names.end(), {name, Cased(name, std::tolower), Cased(name, std::toupper)});
  }
  ASSERT_GT(names.size(), 600u);
  for (const std::string& name : names) {
    EXPECT_EQ(ScancodeNamed(name), SDL_GetScancodeFromName(name.c_str())) << name;
  }
}

}  // namespace
