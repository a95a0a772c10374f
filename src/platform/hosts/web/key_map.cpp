#include "platform/hosts/web/key_map.h"

#include "platform/hosts/common/utf8.h"

std::optional<Keystroke> PageKeystroke(PcKey code, std::string_view key, bool shift, bool ctrl,
                                       bool alt) {
  // A key's name ("Enter", "ArrowLeft", "Dead") is more than one character.
  const std::string_view text = DecodeUtf8(key).size() == 1 ? key : std::string_view{};
  if ((ctrl || alt) && !(ctrl && alt && !text.empty()) && !IsCursorKey(code)) return std::nullopt;
  // The page does not say whether Num Lock is on; a keypad key's character does.
  KeyModifiers mods{shift, ctrl, alt, !text.empty() != shift};
  return MapKey(code, mods, text);
}
