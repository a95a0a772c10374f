// The PC keyboard as the BIOS sees it: what a key puts into the keyboard
// buffer, and the typematic repeat of a held key. Pure logic shared by the
// hosts, which translate their own key events into PC scan codes.
#pragma once

#include <cstdint>
#include <optional>

struct Keystroke {
  uint8_t ascii, scan;  // ascii 0: an extended key
  bool operator==(const Keystroke&) const = default;
};

// Set-1 scan codes of the keys that need one (extended keys without E0).
enum : uint8_t {
  ScanEscape = 0x01,
  ScanBackspace = 0x0E,
  ScanTab = 0x0F,
  ScanEnter = 0x1C,
  ScanHome = 0x47,
  ScanUp = 0x48,
  ScanPageUp = 0x49,
  ScanLeft = 0x4B,
  ScanRight = 0x4D,
  ScanEnd = 0x4F,
  ScanDown = 0x50,
  ScanPageDown = 0x51,
  ScanInsert = 0x52,
  ScanDelete = 0x53,
};

// The keystroke of the key with scan code `scan`, given the character the
// player's layout makes with it (0 for none: arrows, Enter ...). Keys the
// BIOS does not buffer, or that the host keeps for itself (Alt, Ctrl with a
// letter), give none.
std::optional<Keystroke> BiosKeystroke(uint8_t scan, char character, bool shift, bool ctrl,
                                       bool alt);

// Typematic repeat at its power-on setting: a held key first repeats 500 ms
// after it went down, then 10.9 times a second. Only the key pressed last
// repeats; pressing any other key, even Shift, ends the repeat.
class Typematic {
 public:
  static constexpr int64_t FirstRepeat = 500'000;                // microseconds
  static constexpr int64_t RepeatPeriod = 1'000'000 * 10 / 109;  // 10.9 a second

  // `key` (any number that names the physical key) went down at `now`;
  // `stroke` is what it types, none for a modifier.
  void Press(int key, std::optional<Keystroke> stroke, int64_t now);
  void Release(int key);
  void ReleaseAll() { held_.reset(); }
  // The next repeat due at or before `now`, each one once, oldest first.
  std::optional<Keystroke> NextRepeat(int64_t now);

 private:
  struct Held {
    int key;
    std::optional<Keystroke> stroke;
    int64_t nextAt;
  };
  std::optional<Held> held_;
};
