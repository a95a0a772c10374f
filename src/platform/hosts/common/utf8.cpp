/*
 * Decodes UTF-8 in one pass, stepping a single byte past whatever does not form a sequence so that
 * decoding picks up again at the next lead byte.
 */
#include "platform/hosts/common/utf8.h"

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    // The mask keeps the lead's payload: E2 82 AC starts with 0xE2 & 0x0F = 2 and grows to 0x82,
    // then 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (ok) out.push_back(c);
    i += ok ? length : 1;
  }
  return out;
}
