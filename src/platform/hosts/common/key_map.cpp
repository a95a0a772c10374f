#include "platform/hosts/common/key_map.h"

#include <string>
#include <string_view>

#include "platform/code_page_437.h"
#include "platform/hosts/common/utf8.h"

namespace {

uint8_t ScanOf(PcKey key) { return static_cast<uint8_t>(key & 0xFF); }
bool IsExtended(PcKey key) { return (key & Extended) == Extended; }

// The main block's character keys by scan code, as a US keyboard labels
// them (blank: no character key); what they type is the layout's.
constexpr std::string_view Legends = "  1234567890-=  qwertyuiop[]  asdfghjkl;'` \\zxcvbnm,./";
constexpr PcKey IsoKey = 0x56;  // the extra key beside the left Shift

char Legend(PcKey key) { return key < Legends.size() ? Legends[key] : ' '; }
bool IsLetter(PcKey key) { return Legend(key) >= 'a' && Legend(key) <= 'z'; }
bool IsDigitRow(PcKey key) { return key >= 0x02 && key <= 0x0B; }
bool IsCharacterKey(PcKey key) { return Legend(key) != ' ' || key == IsoKey; }
bool IsFunctionKey(PcKey key) { return key >= KeyF1 && key <= KeyF10; }

// The keypad's digit keys, 7 8 9 / 4 5 6 / 1 2 3 / 0 and its full stop: the
// character with Num Lock, otherwise the cursor key on the same key. The grey
// cursor keys have the same scan codes, with the E0 prefix.
constexpr PcKey KeypadMinus = 0x4A, KeypadFive = 0x4C, KeypadPlus = 0x4E;
constexpr PcKey KeypadEnter = Extended | KeyEnter;
constexpr PcKey KeypadMultiply = 0x37, KeypadDivide = Extended | 0x35;
bool IsKeypadDigit(PcKey key) {
  return key >= KeypadHome && key <= KeypadDelete && key != KeypadMinus && key != KeypadPlus;
}
char KeypadCharacter(PcKey key) { return "789-456+1230."[key - KeypadHome]; }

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
      return std::nullopt;
  }
}

std::optional<Keystroke> CursorKey(uint8_t scan, bool ctrl, bool alt) {
  if (alt) return std::nullopt;
  if (!ctrl) return Keystroke{0, scan};
  if (auto ctrlScan = CtrlCursorScan(scan)) return Keystroke{0, *ctrlScan};
  return std::nullopt;
}

// Ctrl and Alt with the character keys, where the layout's text does not count.
std::optional<Keystroke> CharacterKeyWithCtrlOrAlt(PcKey key, bool alt) {
  const uint8_t scan = ScanOf(key);
  if (IsLetter(key)) {
    if (alt) return Keystroke{0, scan};
    return Keystroke{static_cast<uint8_t>(1 + (Legend(key) - 'a')), scan};
  }
  if (alt) {
    if (IsDigitRow(key)) return Keystroke{0, static_cast<uint8_t>(0x78 + (key - 0x02))};
    if (Legend(key) == '-') return Keystroke{0, 0x82};
    if (Legend(key) == '=') return Keystroke{0, 0x83};
    return std::nullopt;
  }
  switch (Legend(key)) {  // Ctrl
    case '2':
      return Keystroke{0, 0x03};
    case '6':
      return Keystroke{0x1E, scan};
    case '-':
      return Keystroke{0x1F, scan};
    case '[':
      return Keystroke{0x1B, scan};
    case ']':
      return Keystroke{0x1D, scan};
    case '\\':
      return Keystroke{0x1C, scan};
    default:
      return std::nullopt;
  }
}

// The first character of the layout's text, in code page 437.
std::optional<Keystroke> LayoutCharacter(std::string_view text, uint8_t scan) {
  std::u32string characters = DecodeUtf8(text);
  if (characters.empty()) return std::nullopt;  // a dead key, or nothing the layout makes
  uint8_t ascii = ToCodePage437(characters[0]);
  if (ascii == 0) return std::nullopt;
  return Keystroke{ascii, scan};
}

}  // namespace

bool CharacterFromText(PcKey key, KeyModifiers mods) {
  return IsCharacterKey(key) && !mods.ctrl && !mods.alt;
}

PcKey KeyLabelled(char legend) {
  const size_t at = legend == ' ' ? std::string_view::npos : Legends.find(legend);
  return at == std::string_view::npos ? 0 : static_cast<PcKey>(at);
}

bool IsCursorKey(PcKey key) { return IsKeypadDigit(ScanOf(key)) && ScanOf(key) != KeypadFive; }

std::optional<Keystroke> MapKey(PcKey key, KeyModifiers mods, std::string_view text) {
  const bool shift = mods.shift, ctrl = mods.ctrl, alt = mods.alt;
  const uint8_t scan = ScanOf(key);

  if (IsCharacterKey(key) || (key == 0 && !text.empty())) {
    const bool altGr = ctrl && alt && !text.empty();
    if ((ctrl || alt) && !altGr) return CharacterKeyWithCtrlOrAlt(key, alt);
    return LayoutCharacter(text, scan);
  }
  if (IsFunctionKey(key)) {
    uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return Keystroke{0, static_cast<uint8_t>(base + (key - KeyF1))};
  }
  if (IsExtended(key) && IsCursorKey(key)) return CursorKey(scan, ctrl, alt);
  if (IsKeypadDigit(key)) {
    // Ctrl and Alt see the cursor keys; otherwise Shift inverts Num Lock.
    bool digits = !ctrl && !alt && mods.numLock != shift;
    if (digits) return Keystroke{static_cast<uint8_t>(KeypadCharacter(key)), scan};
    if (key == KeypadFive) return std::nullopt;
    return CursorKey(scan, ctrl, alt);
  }
  switch (key) {
    case KeyEscape:
      if (alt) return std::nullopt;
      return Keystroke{27, scan};
    case KeyEnter:
    case KeypadEnter:
      if (alt) return std::nullopt;
      return Keystroke{static_cast<uint8_t>(ctrl ? 10 : 13), scan};
    case KeyBackspace:
      if (alt) return std::nullopt;
      return Keystroke{static_cast<uint8_t>(ctrl ? 127 : 8), scan};
    case KeyTab:
      if (ctrl || alt) return std::nullopt;
      return Keystroke{static_cast<uint8_t>(shift ? 0 : 9), scan};
    case KeySpace:
      return Keystroke{' ', scan};
    case KeypadDivide:
    case KeypadMultiply:
    case KeypadMinus:
    case KeypadPlus: {
      if (ctrl || alt) return std::nullopt;
      const char character = key == KeypadDivide     ? '/'
                             : key == KeypadMultiply ? '*'
                             : key == KeypadMinus    ? '-'
                                                     : '+';
      return Keystroke{static_cast<uint8_t>(character), scan};
    }
    default:
      return std::nullopt;
  }
}
