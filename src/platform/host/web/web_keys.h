// What a key pressed in the page puts into the BIOS keyboard buffer. The page
// names a key by its place on a PC keyboard (its set-1 scan code) and by the
// character the player's layout makes with it.
#pragma once

#include <cstdint>
#include <optional>

struct PcKeystroke {
  uint8_t ascii, scan;  // ascii 0: an extended key
  bool operator==(const PcKeystroke&) const = default;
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
// letter), give none; Ctrl and Alt together with a character are AltGr.
std::optional<PcKeystroke> WebKeystroke(uint8_t scan, char character, bool shift, bool ctrl,
                                        bool alt);
