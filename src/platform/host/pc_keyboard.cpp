/*
 * Turns a key press into what a BIOS would buffer and times the repeats of a held key. The two
 * halves share no state: BiosKeystroke works from its arguments alone, and its result has the type
 * that Typematic::Press takes and NextRepeat hands out again.
 */
#include "platform/host/pc_keyboard.h"

namespace {

struct ExtendedKey {
  uint8_t scan, withCtrl;  // withCtrl 0: Ctrl with this key gives nothing
};

// The grey keys and the keypad without NumLock: character 0 and the scan
// code, or the scan code the BIOS gives them with Ctrl.
constexpr ExtendedKey ExtendedKeys[] = {
    {ScanHome, 0x77}, {ScanUp, 0},   {ScanPageUp, 0x84},   {ScanLeft, 0x73}, {ScanRight, 0x74},
    {ScanEnd, 0x75},  {ScanDown, 0}, {ScanPageDown, 0x76}, {ScanInsert, 0},  {ScanDelete, 0},
};

}  // namespace

std::optional<Keystroke> BiosKeystroke(uint8_t scan, char character, bool shift, bool ctrl,
                                       bool alt) {
  if (alt) return std::nullopt;
  auto c = static_cast<unsigned char>(character);
  if (c == 0) {
    // A keypad key that arrives with a character skips this table and is judged as printable
    // below.
    for (const ExtendedKey& key : ExtendedKeys) {
      if (key.scan != scan) continue;
      if (!ctrl) return Keystroke{0, scan};
      if (key.withCtrl == 0) return std::nullopt;
      return Keystroke{0, key.withCtrl};
    }
  }
  if (ctrl) return std::nullopt;
  switch (scan) {
    case ScanEscape:
      return Keystroke{27, scan};
    case ScanBackspace:
      return Keystroke{8, scan};
    case ScanTab:
      return shift ? Keystroke{0, scan} : Keystroke{9, scan};
    case ScanEnter:
      return Keystroke{13, scan};
  }
  if (c >= 32 && c < 127) return Keystroke{c, scan};
  return std::nullopt;
}

void Typematic::Press(int key, std::optional<Keystroke> stroke, int64_t now) {
  held_ = Held{key, stroke, now + FirstRepeat};
}

void Typematic::Release(int key) {
  if (held_ && held_->key == key) held_.reset();
}

std::optional<Keystroke> Typematic::NextRepeat(int64_t now) {
  if (!held_ || !held_->stroke || held_->nextAt > now) return std::nullopt;
  // Counting from the due time, not from `now`, lets a late caller collect each missed repeat by
  // calling until none comes: pressed at 0 and asked at 600,000, it gives those due at 500,000 and
  // 591,743.
  held_->nextAt += RepeatPeriod;
  return held_->stroke;
}
