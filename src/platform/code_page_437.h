// The PC's character set: what the keyboard and the text screen deal in,
// and the Unicode characters it stands for on today's systems.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The code page 437 character of a Unicode code point, 0 when it has none.
uint8_t ToCodePage437(char32_t c);

// Code page 437 text as UTF-8, the encoding of the file system's names: a
// path typed on the text screen becomes the name of the folder it means.
std::string CodePage437ToUtf8(std::string_view text);
