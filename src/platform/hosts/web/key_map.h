// The page's keys on the PC keyboard: the browser names a key by its place
// (its code, which the browser's key numbers give as the PC key) and by what
// the player's layout makes of it (its key: a character, or the name of a
// key that types none); the BIOS keystroke they make is the shared key map's.
#pragma once

#include <optional>
#include <string_view>

#include "platform/hosts/common/key_map.h"

// The keystroke of the page's key `code` with `key`, nullopt when it makes
// none or the browser keeps it: with Ctrl or Alt held only the cursor keys
// and AltGr's characters reach the game, the rest are the browser's own
// shortcuts.
std::optional<Keystroke> PageKeystroke(PcKey code, std::string_view key, bool shift, bool ctrl,
                                       bool alt);
