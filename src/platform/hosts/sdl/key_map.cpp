/*
 * Translates SDL scancodes into PC scan codes and SDL's modifier bits into KeyModifiers. Runs of
 * consecutive scancodes are looked up or computed by their offset, and the rest go through a
 * switch. The functions keep no state, so they may be called in any order.
 */
#include "platform/hosts/sdl/key_map.h"

#include "platform/hosts/sdl/key_names.h"

namespace {

// Letters in SDL's order, A..Z.
constexpr PcKey LetterKeys[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

PcKey ToPcKey(SDL_Scancode key) {
  // SDL numbers the letters consecutively, so the offset from A is the index: M is 12 and gives
  // 0x32.
  if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return LetterKeys[key - SDL_SCANCODE_A];
  // SDL puts 0 after 9, as the keyboard's top row does: 1 gives 0x02 and 0, nine places on, gives
  // 0x0B.
  if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0) {
    return static_cast<PcKey>(0x02 + (key - SDL_SCANCODE_1));
  }
  // F11 and F12 are left to the switch because their PC codes do not follow on from F10's.
  if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) {
    return static_cast<PcKey>(KeyF1 + (key - SDL_SCANCODE_F1));
  }
  switch (key) {
    case SDL_SCANCODE_RETURN:
      return KeyEnter;
    case SDL_SCANCODE_ESCAPE:
      return KeyEscape;
    case SDL_SCANCODE_BACKSPACE:
      return KeyBackspace;
    case SDL_SCANCODE_TAB:
      return KeyTab;
    case SDL_SCANCODE_SPACE:
      return KeySpace;
    case SDL_SCANCODE_MINUS:
      return 0x0C;
    case SDL_SCANCODE_EQUALS:
      return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET:
      return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 0x1B;
    case SDL_SCANCODE_BACKSLASH:
      return 0x2B;
    // The extra key of ISO keyboards shares its scan code with the backslash.
    case SDL_SCANCODE_NONUSHASH:
      return 0x2B;
    case SDL_SCANCODE_SEMICOLON:
      return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
      return 0x28;
    case SDL_SCANCODE_GRAVE:
      return 0x29;
    case SDL_SCANCODE_COMMA:
      return 0x33;
    case SDL_SCANCODE_PERIOD:
      return 0x34;
    case SDL_SCANCODE_SLASH:
      return 0x35;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 0x56;
    case SDL_SCANCODE_CAPSLOCK:
      return 0x3A;
    case SDL_SCANCODE_F11:
      return 0x57;
    case SDL_SCANCODE_F12:
      return 0x58;
    case SDL_SCANCODE_SCROLLLOCK:
      return 0x46;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return 0x45;
    // The keypad's digits and period give bare scan codes, while the separate cursor and editing
    // keys give the shared key map's own constants, so each pair needs two cases.
    case SDL_SCANCODE_KP_0:
      return 0x52;
    case SDL_SCANCODE_INSERT:
      return KeyInsert;
    case SDL_SCANCODE_KP_PERIOD:
      return 0x53;
    case SDL_SCANCODE_DELETE:
      return KeyDelete;
    case SDL_SCANCODE_KP_7:
      return 0x47;
    case SDL_SCANCODE_HOME:
      return KeyHome;
    case SDL_SCANCODE_KP_8:
      return 0x48;
    case SDL_SCANCODE_UP:
      return KeyUp;
    case SDL_SCANCODE_KP_9:
      return 0x49;
    case SDL_SCANCODE_PAGEUP:
      return KeyPageUp;
    case SDL_SCANCODE_KP_4:
      return 0x4B;
    case SDL_SCANCODE_LEFT:
      return KeyLeft;
    case SDL_SCANCODE_KP_5:
      return 0x4C;
    case SDL_SCANCODE_KP_6:
      return 0x4D;
    case SDL_SCANCODE_RIGHT:
      return KeyRight;
    case SDL_SCANCODE_KP_1:
      return 0x4F;
    case SDL_SCANCODE_END:
      return KeyEnd;
    case SDL_SCANCODE_KP_2:
      return 0x50;
    case SDL_SCANCODE_DOWN:
      return KeyDown;
    case SDL_SCANCODE_KP_3:
      return 0x51;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyPageDown;
    // The same code as the slash key's 0x35, told apart by the Extended mark; keypad Enter is
    // marked likewise.
    case SDL_SCANCODE_KP_DIVIDE:
      return Extended | 0x35;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x37;
    case SDL_SCANCODE_KP_MINUS:
      return 0x4A;
    case SDL_SCANCODE_KP_PLUS:
      return 0x4E;
    case SDL_SCANCODE_KP_ENTER:
      return Extended | 0x1C;
    case SDL_SCANCODE_LCTRL:
      return KeyLeftCtrl;
    // The right Ctrl is the left one's code with the Extended mark, and so is the right Alt; the
    // right Shift has a code of its own.
    case SDL_SCANCODE_RCTRL:
      return Extended | KeyLeftCtrl;
    case SDL_SCANCODE_LSHIFT:
      return KeyLeftShift;
    case SDL_SCANCODE_RSHIFT:
      return 0x36;
    case SDL_SCANCODE_LALT:
      return KeyLeftAlt;
    case SDL_SCANCODE_RALT:
      return Extended | KeyLeftAlt;
    default:
      return 0;
  }
}

// The values must stay in the order of KeyModifiers' fields: Shift, Ctrl, Alt, Num Lock. A
// modifier counts when either its left or its right bit is set.
KeyModifiers ToKeyModifiers(uint16_t mods) {
  // AltGr (KMOD_MODE) is a shift of the layout, not Alt.
  return {(mods & KMOD_SHIFT) != 0, (mods & KMOD_CTRL) != 0, (mods & KMOD_ALT) != 0,
          (mods & KMOD_NUM) != 0};
}

// ScancodeNamed returns UNKNOWN for a name it does not find, so that value cannot itself count as
// a key.
bool IsKeyName(std::string_view name) { return ScancodeNamed(name) != SDL_SCANCODE_UNKNOWN; }
