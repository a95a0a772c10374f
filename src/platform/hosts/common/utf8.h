// The desktop's and the browser's text arrives as UTF-8: what the player's
// layout types, read as code points before the game's code page takes them.
#pragma once

#include <string>
#include <string_view>

// The code points of UTF-8 text; malformed bytes are skipped.
std::u32string DecodeUtf8(std::string_view text);
