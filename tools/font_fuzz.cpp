// Fuzz target for the stroked-font loader (libFuzzer): any bytes either fail
// to parse or parse into a font that writes back to exactly those bytes.
//
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DQUENTARO_FUZZ=ON
//   cmake --build build-fuzz --target font_fuzz
//   build-fuzz/font_fuzz -max_total_time=60 CORPUS_DIR build-fuzz/data
#include <algorithm>
#include <cstdlib>

#include "platform/stroked_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::optional<StrokedFont> font = ParseStrokedFont(bytes);
  if (!font) return 0;
  std::vector<uint8_t> again = SerializeStrokedFont(*font);
  if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
  for (int c = 0; c < 256; ++c) {
    if (const StrokedFont::Glyph* glyph = font->Find(uint8_t(c))) {
      if (glyph->right < glyph->left) std::abort();
    }
  }
  return 0;
}
