#include "platform/host/web/web_keys.h"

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

std::optional<PcKeystroke> WebKeystroke(uint8_t scan, char character, bool shift, bool ctrl,
                                        bool alt) {
  auto c = static_cast<unsigned char>(character);
  const bool printable = c >= 32 && c < 127;
  if (ctrl && alt && printable) return PcKeystroke{c, scan};  // AltGr, as some systems report it
  if (alt) return std::nullopt;
  if (c == 0) {
    for (const ExtendedKey& key : ExtendedKeys) {
      if (key.scan != scan) continue;
      if (!ctrl) return PcKeystroke{0, scan};
      if (key.withCtrl == 0) return std::nullopt;
      return PcKeystroke{0, key.withCtrl};
    }
  }
  if (ctrl) return std::nullopt;
  switch (scan) {
    case ScanEscape:
      return PcKeystroke{27, scan};
    case ScanBackspace:
      return PcKeystroke{8, scan};
    case ScanTab:
      return shift ? PcKeystroke{0, scan} : PcKeystroke{9, scan};
    case ScanEnter:
      return PcKeystroke{13, scan};
  }
  if (printable) return PcKeystroke{c, scan};
  return std::nullopt;
}
