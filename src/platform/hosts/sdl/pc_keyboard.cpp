/*
 * Turns key presses and controller changes into BIOS keystrokes and puts them into the keyboard
 * buffer. Every press ends in Stroke, which maps the key, starts the typematic and notes what it
 * is to repeat; remapped keys and controllers reach it through Press. Each input has its own
 * source number, so Release lets go of that one alone. A key whose character has not come leaves
 * its scan code for Text to use, and DeliverRepeats adds the repeats that fell due.
 */
#include "platform/hosts/sdl/pc_keyboard.h"

#include <SDL_keyboard.h>

#include <cctype>

#include "platform/code_page_437.h"
#include "platform/hosts/common/utf8.h"
#include "platform/hosts/sdl/key_map.h"
#include "platform/hosts/sdl/key_names.h"
#include "platform/keyboard.h"

namespace {

// What a controller's buttons and stick are, as typematic sources beside the
// keys' scancodes.
constexpr int PadSource = SDL_NUM_SCANCODES;
// Numbered past the scancodes and the buttons, so that all three kinds of source can share
// typematic_ and heldModifiers_ without clashing.
constexpr int StickSource = PadSource + SDL_CONTROLLER_BUTTON_MAX;  // + 0 left, + 1 right
// The left stick goes left or right past half way, and back to the middle
// within a quarter of the way.
constexpr int16_t StickPressed = 16384, StickReleased = 8192;

// Asked only of the key that a remap or a controller stands for; the modifiers of other keys come
// from SDL's own bits.
bool IsModifier(PcKey key) {
  return key == KeyLeftCtrl || key == KeyLeftShift || key == KeyLeftAlt;
}

// The modifiers that SDL reports for a modifier key while it is down.
uint16_t ModsOf(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LSHIFT:
      return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
      return KMOD_RSHIFT;
    case SDL_SCANCODE_LCTRL:
      return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL:
      return KMOD_RCTRL;
    case SDL_SCANCODE_LALT:
      return KMOD_LALT;
    case SDL_SCANCODE_RALT:
      return KMOD_RALT | KMOD_MODE;  // AltGr, on some layouts
    default:
      return 0;
  }
}

}  // namespace

// Reads the remaps once into a table by scancode. A physical key named twice keeps its last remap,
// and one whose name is unknown is passed over.
PcKeyboard::PcKeyboard(const Settings& settings)
    : typematic_(int64_t{settings.typematicDelayMs} * 1000,
                 settings.typematicRepeatsPerTenSeconds) {
  for (const KeyRemap& remap : settings.keyRemaps) {
    const SDL_Scancode physical = ScancodeNamed(remap.physical);
    if (physical == SDL_SCANCODE_UNKNOWN) continue;
    GameKey key{0, 0};
    for (const NamedGameKey& named : GameKeys) {
      if (named.name == remap.game) key = {named.key, named.character};
    }
    if (remap.game.size() == 1) {  // a letter or a digit
      const char character = static_cast<char>(std::tolower(remap.game[0]));
      key = {KeyLabelled(character), character};
    }
    remaps_[physical] = key;
    // A remapped modifier key must stop acting as itself, so Modifiers masks these bits out of
    // what SDL reports.
    remappedMods_ |= ModsOf(physical);
  }
}

// With the left Ctrl remapped to the left Shift, holding it sets KMOD_LCTRL: the mask drops that
// bit, and the entry in heldModifiers_ sets Shift instead.
KeyModifiers PcKeyboard::Modifiers(uint16_t mods) const {
  KeyModifiers held = ToKeyModifiers(mods & ~remappedMods_);
  for (const auto& [source, key] : heldModifiers_) {
    held.shift |= key == KeyLeftShift;
    held.ctrl |= key == KeyLeftCtrl;
    held.alt |= key == KeyLeftAlt;
  }
  return held;
}

std::optional<Keystroke> PcKeyboard::Stroke(int source, PcKey key, KeyModifiers mods,
                                            std::string_view text, int64_t now) {
  std::optional<Keystroke> keystroke = MapKey(key, mods, text);
  // Pressed even when the key makes no keystroke: the newest key takes over the typematic, and an
  // empty repeating_ keeps the key before it from repeating on.
  typematic_.Press(source, now);
  repeating_ = keystroke;
  if (keystroke) PushKeystroke(*keystroke);
  return keystroke;
}

void PcKeyboard::Press(int source, GameKey key, uint16_t mods, int64_t now) {
  // Entered before Modifiers is called, so that a modifier's own press already counts as held.
  if (IsModifier(key.key)) heldModifiers_[source] = key.key;
  const KeyModifiers held = Modifiers(mods);
  std::string text;
  if (key.character != 0) {
    // Shift and Caps Lock cancel out: 'a' becomes 'A' with either one, and stays 'a' with both.
    const bool upper = held.shift != ((mods & KMOD_CAPS) != 0);
    text = upper ? static_cast<char>(std::toupper(key.character)) : key.character;
  }
  Stroke(source, key.key, held, text, now);
}

void PcKeyboard::Release(int source) {
  typematic_.Release(source);
  heldModifiers_.erase(source);
}

void PcKeyboard::KeyDown(SDL_Scancode key, uint16_t mods, std::string_view text, int64_t now) {
  // Text still awaited or to be dropped belonged to the key before this one.
  awaitingText_ = droppingText_ = false;
  if (auto remap = remaps_.find(key); remap != remaps_.end()) {
    Press(key, remap->second, mods, now);
    // If the layout's text came along with the key it is already ignored here; if not, the next
    // call of Text swallows it.
    droppingText_ = text.empty();
    return;
  }
  const PcKey pcKey = ToPcKey(key);
  const KeyModifiers held = Modifiers(mods);
  if (Stroke(key, pcKey, held, text, now)) {
    const std::u32string characters = DecodeUtf8(text);
    // The keystroke stands for the first character; the others of a longer text follow without a
    // scan code.
    if (characters.size() > 1) Deliver(std::u32string_view(characters).substr(1));
  } else if (text.empty() && CharacterFromText(pcKey, held)) {
    // The key should type a character but its text is not here yet, so the scan code is kept for
    // Text.
    awaitingText_ = true;
    awaitingScan_ = static_cast<uint8_t>(pcKey);
  }
}

void PcKeyboard::KeyUp(SDL_Scancode key) { Release(key); }

void PcKeyboard::Text(std::string_view text) {
  if (droppingText_) {
    droppingText_ = false;
    return;
  }
  // It goes with the scan code of the key that awaited it.
  const std::u32string characters = DecodeUtf8(text);
  if (characters.empty()) return;
  const uint8_t scan = awaitingText_ ? awaitingScan_ : 0;
  if (const uint8_t ascii = ToCodePage437(characters[0]); ascii != 0) {
    PushKeystroke({ascii, scan});
    // The repeat takes on the late character only while the typematic still has a repeat to come,
    // as it has not once the key is up.
    if (awaitingText_ && typematic_.NextRepeat() != Typematic::Never) {
      repeating_ = Keystroke{ascii, scan};
    }
  }
  awaitingText_ = false;
  Deliver(std::u32string_view(characters).substr(1));
}

void PcKeyboard::Deliver(std::u32string_view characters) {
  for (char32_t c : characters) {
    // A character that code page 437 lacks converts to 0 and is left out.
    if (const uint8_t ascii = ToCodePage437(c)) PushKeystroke({ascii, 0});
  }
}

void PcKeyboard::PadButton(SDL_GameControllerButton button, bool down, uint16_t mods, int64_t now) {
  GameKey key{0, 0};
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      key = {KeyLeft, 0};
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      key = {KeyRight, 0};
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    // Both shoulders stand for Ctrl, but as separate sources: letting one go keeps Ctrl held while
    // the other is down.
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      key = {KeyLeftCtrl, 0};
      break;
    case SDL_CONTROLLER_BUTTON_A:
      key = {KeySpace, ' '};
      break;
    case SDL_CONTROLLER_BUTTON_START:
      key = {KeyEscape, 0};
      break;
    default:
      return;
  }
  const int source = PadSource + button;
  if (down) {
    Press(source, key, mods, now);
  } else {
    Release(source);
  }
}

// Treats the stick as two keys with a dead band between press and release, so that a wavering
// stick does not chatter: 20000 presses right, 10000 keeps it held and 8000 lets it go.
void PcKeyboard::PadAxis(SDL_GameControllerAxis axis, int16_t value, uint16_t mods, int64_t now) {
  if (axis != SDL_CONTROLLER_AXIS_LEFTX) return;
  int direction = stickDirection_;
  if (value <= -StickPressed) {
    direction = -1;
  } else if (value >= StickPressed) {
    direction = 1;
  } else if (value > -StickReleased && value < StickReleased) {
    direction = 0;
  }
  if (direction == stickDirection_) return;
  // The old direction is released first, since a fast flick can go from left to right with no
  // event in the middle.
  if (stickDirection_ != 0) Release(StickSource + (stickDirection_ > 0));
  stickDirection_ = direction;
  if (direction != 0) {
    Press(StickSource + (direction > 0), {direction > 0 ? KeyRight : KeyLeft, 0}, mods, now);
  }
}

void PcKeyboard::ReleaseAll() {
  typematic_.ReleaseAll();
  heldModifiers_.clear();
  // A stick still pushed over counts as a new press at its next event past half way.
  stickDirection_ = 0;
}

void PcKeyboard::DeliverRepeats(int64_t now) {
  // Taken even when there is nothing to repeat, so that repeats already due are not left for a
  // later keystroke.
  const int repeats = typematic_.TakeRepeats(now);
  for (int i = 0; repeating_ && i < repeats; ++i) PushKeystroke(*repeating_);
}
