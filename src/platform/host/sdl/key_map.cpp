/*
 * Translates SDL key events into the character and scan code pairs of a PC BIOS, and Unicode text
 * into code page 437. MapKey is the centre: it finds the scan code with PcScanCode, then treats
 * the key by its group, in turn character keys, function keys, the keypad's digits and the
 * remaining single keys. For character keys the layout's text decides, going through DecodeUtf8
 * and ToCodePage437, unless Ctrl or Alt is down. The functions keep no state, and an empty result
 * means that the key types nothing.
 */
#include "platform/host/sdl/key_map.h"

#include <array>
#include <string>

namespace {

// Scan codes: letters in SDL's order (A..Z), then the digit row 1..0.
constexpr uint8_t LetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

bool IsLetter(SDL_Scancode key) { return key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z; }
// SDL numbers the digit row 1 to 9 and then 0, as the PC does, so one range covers it with 0 as
// the last key.
bool IsDigitRow(SDL_Scancode key) { return key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0; }
// F11 and F12 stay out: their PC scan codes, 0x57 and 0x58, do not follow on from F10's 0x44, so
// the arithmetic on F1 would be wrong for them.
bool IsFunctionKey(SDL_Scancode key) { return key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10; }

// The keypad's digit keys, 7 8 9 / 4 5 6 / 1 2 3 / 0 and its full stop: the
// character with Num Lock, otherwise the cursor key on the same key.
bool IsKeypadDigit(SDL_Scancode key) {
  // SDL's order here is 1 to 9, 0, full stop, without gaps.
  return key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_PERIOD;
}
char KeypadCharacter(SDL_Scancode key) {
  // Zero and the full stop come after 9 in SDL's order, so they are picked out before the digit is
  // counted up from '1'.
  return key == SDL_SCANCODE_KP_PERIOD ? '.'
         : key == SDL_SCANCODE_KP_0    ? '0'
                                       : static_cast<char>('1' + (key - SDL_SCANCODE_KP_1));
}

// Keys whose character comes from the layout's text.
bool IsCharacterKey(SDL_Scancode key) {
  // The run from minus to slash also takes in equals, the brackets, backslash, semicolon,
  // apostrophe, grave, comma and full stop. The extra key of non-US keyboards lies outside it and
  // is named separately.
  return IsLetter(key) || IsDigitRow(key) ||
         (key >= SDL_SCANCODE_MINUS && key <= SDL_SCANCODE_SLASH) ||
         key == SDL_SCANCODE_NONUSBACKSLASH;
}

// Ctrl with a cursor key: the few that the BIOS reports.
std::optional<uint8_t> CtrlCursorScan(uint8_t scan) {
  switch (scan) {
    case 0x4B:
      return 0x73;  // Left
    case 0x4D:
      return 0x74;  // Right
    case 0x4F:
      return 0x75;  // End
    case 0x51:
      return 0x76;  // PgDn
    case 0x47:
      return 0x77;  // Home
    case 0x49:
      return 0x84;  // PgUp
    default:
      // Up, Down, Insert and Delete end here, so with Ctrl they type nothing.
      return std::nullopt;
  }
}

std::optional<BiosKeystroke> CursorKey(uint8_t scan, bool ctrl, bool alt) {
  // Alt is tested first, so Ctrl and Alt together also give nothing.
  if (alt) return std::nullopt;
  if (!ctrl) return BiosKeystroke{0, scan};
  if (auto ctrlScan = CtrlCursorScan(scan)) return BiosKeystroke{0, *ctrlScan};
  return std::nullopt;
}

// Ctrl and Alt with the character keys, where the layout's text does not count.
std::optional<BiosKeystroke> CharacterKeyWithCtrlOrAlt(SDL_Scancode key, uint8_t scan, bool alt) {
  // Alt wins over Ctrl when both are down. With Ctrl alone a letter becomes its place in the
  // alphabet: Ctrl+C gives 1 + 2 = 3, whatever the layout prints on that key.
  if (IsLetter(key)) {
    if (alt) return BiosKeystroke{0, scan};
    return BiosKeystroke{static_cast<uint8_t>(1 + (key - SDL_SCANCODE_A)), scan};
  }
  if (alt) {
    if (IsDigitRow(key)) {
      // These are codes of their own, not the keys' scan codes: Alt+1 gives 0x78 and Alt+0 gives
      // 0x78 + 9 = 0x81, after which minus and equals carry on with 0x82 and 0x83.
      return BiosKeystroke{0, static_cast<uint8_t>(0x78 + (key - SDL_SCANCODE_1))};
    }
    if (key == SDL_SCANCODE_MINUS) return BiosKeystroke{0, 0x82};
    if (key == SDL_SCANCODE_EQUALS) return BiosKeystroke{0, 0x83};
    return std::nullopt;
  }
  // Alt has returned by now, so only Ctrl is left. Just these few keys have a control character;
  // the others type nothing.
  switch (key) {  // Ctrl
    case SDL_SCANCODE_2:
      // Ctrl+2 is the NUL character, so the scan code 0x03 is what tells it from other keystrokes
      // with character 0.
      return BiosKeystroke{0, 0x03};
    case SDL_SCANCODE_6:
      return BiosKeystroke{0x1E, scan};
    case SDL_SCANCODE_MINUS:
      return BiosKeystroke{0x1F, scan};
    case SDL_SCANCODE_LEFTBRACKET:
      return BiosKeystroke{0x1B, scan};
    case SDL_SCANCODE_RIGHTBRACKET:
      return BiosKeystroke{0x1D, scan};
    case SDL_SCANCODE_BACKSLASH:
      return BiosKeystroke{0x1C, scan};
    default:
      return std::nullopt;
  }
}

// Code page 437's characters 128..255 as Unicode code points.
constexpr std::array<char16_t, 128> UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

// Ctrl or Alt takes a character key away from the layout, which matches the branch in MapKey that
// ignores the text. AltGr does not count as either.
bool CharacterFromText(SDL_Scancode key, uint16_t mods) {
  return IsCharacterKey(key) && !(mods & (KMOD_CTRL | KMOD_ALT));
}

uint8_t PcScanCode(SDL_Scancode key) {
  if (IsLetter(key)) return LetterScans[key - SDL_SCANCODE_A];
  // 1 gives 0x02 and 0, the tenth key, gives 0x0B.
  if (IsDigitRow(key)) return static_cast<uint8_t>(0x02 + (key - SDL_SCANCODE_1));
  if (IsFunctionKey(key)) return static_cast<uint8_t>(0x3B + (key - SDL_SCANCODE_F1));
  switch (key) {
    case SDL_SCANCODE_RETURN:
      return 0x1C;
    case SDL_SCANCODE_ESCAPE:
      return 0x01;
    case SDL_SCANCODE_BACKSPACE:
      return 0x0E;
    case SDL_SCANCODE_TAB:
      return 0x0F;
    case SDL_SCANCODE_SPACE:
      return 0x39;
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
    // A keypad key shares its scan code with the grey key of the same function, which lets MapKey
    // pass both to CursorKey.
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_KP_0:
      return 0x52;
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_KP_PERIOD:
      return 0x53;
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_KP_7:
      return 0x47;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8:
      return 0x48;
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_KP_9:
      return 0x49;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_KP_4:
      return 0x4B;
    case SDL_SCANCODE_KP_5:
      return 0x4C;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6:
      return 0x4D;
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_KP_1:
      return 0x4F;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2:
      return 0x50;
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_KP_3:
      return 0x51;
    case SDL_SCANCODE_KP_DIVIDE:
      return 0x35;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x37;
    case SDL_SCANCODE_KP_MINUS:
      return 0x4A;
    case SDL_SCANCODE_KP_PLUS:
      return 0x4E;
    case SDL_SCANCODE_KP_ENTER:
      return 0x1C;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return 0x1D;
    case SDL_SCANCODE_LSHIFT:
      return 0x2A;
    case SDL_SCANCODE_RSHIFT:
      return 0x36;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return 0x38;
    default:
      // 0 stands for a key without a PC code. MapKey then still accepts the key if it came with
      // text.
      return 0;
  }
}

std::optional<BiosKeystroke> MapKey(SDL_Scancode key, uint16_t mods, std::string_view text) {
  const bool shift = mods & KMOD_SHIFT;
  const bool ctrl = mods & KMOD_CTRL;
  const bool alt = mods & KMOD_ALT;  // AltGr (KMOD_MODE) is a shift of the layout, not Alt
  const uint8_t scan = PcScanCode(key);

  if (IsCharacterKey(key) || (scan == 0 && !text.empty())) {
    if (ctrl || alt) return CharacterKeyWithCtrlOrAlt(key, scan, alt);
    std::u32string characters = DecodeUtf8(text);
    if (characters.empty()) return std::nullopt;  // a dead key, or nothing the layout makes
    // Only the first character counts. An é arrives as the bytes C3 A9, decodes to 0xE9 and
    // becomes 0x82; a character that code page 437 lacks gives 0, and the key is dropped.
    uint8_t ascii = ToCodePage437(characters[0]);
    if (ascii == 0) return std::nullopt;
    return BiosKeystroke{ascii, scan};
  }
  if (IsFunctionKey(key)) {
    int n = key - SDL_SCANCODE_F1;
    // Each modifier has its own block of ten codes, with Alt before Ctrl before Shift: Shift+F3
    // gives 0x54 + 2 = 0x56.
    uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return BiosKeystroke{0, static_cast<uint8_t>(base + n)};
  }
  // With Num Lock on, keypad 7 types '7' with scan code 0x47; adding Shift makes it Home,
  // character 0 with the same scan code.
  if (IsKeypadDigit(key)) {
    // Ctrl and Alt see the cursor keys; otherwise Shift inverts Num Lock.
    bool digits = !ctrl && !alt && (static_cast<bool>(mods & KMOD_NUM) != shift);
    if (digits) return BiosKeystroke{static_cast<uint8_t>(KeypadCharacter(key)), scan};
    // The middle key has no cursor function to fall back on.
    if (key == SDL_SCANCODE_KP_5) return std::nullopt;
    return CursorKey(scan, ctrl, alt);
  }
  switch (key) {
    case SDL_SCANCODE_ESCAPE:
      if (alt) return std::nullopt;
      return BiosKeystroke{27, scan};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      if (alt) return std::nullopt;
      return BiosKeystroke{static_cast<uint8_t>(ctrl ? 10 : 13), scan};
    case SDL_SCANCODE_BACKSPACE:
      if (alt) return std::nullopt;
      return BiosKeystroke{static_cast<uint8_t>(ctrl ? 127 : 8), scan};
    case SDL_SCANCODE_TAB:
      if (ctrl || alt) return std::nullopt;
      // Shift+Tab has character 0, so only its scan code 0x0F identifies it.
      return BiosKeystroke{static_cast<uint8_t>(shift ? 0 : 9), scan};
    case SDL_SCANCODE_SPACE:
      // Space is not among the character keys, so it types a blank under every modifier and
      // without looking at the text.
      return BiosKeystroke{' ', scan};
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_KP_MULTIPLY:
    case SDL_SCANCODE_KP_MINUS:
    case SDL_SCANCODE_KP_PLUS: {
      if (ctrl || alt) return std::nullopt;
      static constexpr char Operators[] = "/*-+";
      // The string follows SDL's order of these four keys, so the two must stay in step: minus is
      // third in both.
      return BiosKeystroke{static_cast<uint8_t>(Operators[key - SDL_SCANCODE_KP_DIVIDE]), scan};
    }
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
      return CursorKey(scan, ctrl, alt);
    // Shift, Ctrl, Alt, the lock keys, F11 and F12 have scan codes but end here, typing nothing.
    default:
      return std::nullopt;
  }
}

uint8_t ToCodePage437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  // Control characters and 0x7F are refused, which keeps 0 free to mean that there is no such
  // character.
  if (c < 0x80) return 0;
  for (size_t i = 0; i < UpperHalf.size(); ++i) {
    // The position in the table is the code less 0x80: the last entry, 0x00A0, is number 127 and
    // gives 0xFF.
    if (UpperHalf[i] == c) return static_cast<uint8_t>(0x80 + i);
  }
  return 0;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // A stray continuation byte, an impossible lead byte or a sequence cut off by the end of the
    // text costs one byte, and decoding tries again at the next.
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    // The mask strips the length marker from the lead byte, leaving five, four or three bits for
    // lengths two, three and four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (ok) out.push_back(c);
    // A broken sequence gives up only its lead byte, so a good character right behind it survives:
    // C3 41 still yields 'A'.
    i += ok ? length : 1;
  }
  return out;
}
