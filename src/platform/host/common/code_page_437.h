// The PC's character set and the desktop's text: what the player's layout
// types arrives as UTF-8, and the game knows only code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page_437.h"

// The code points of UTF-8 text; malformed bytes are skipped.
std::u32string DecodeUtf8(std::string_view text);
