// Build-time converter: reads gzipped PSF1 console fonts and writes a C++
// source that defines them as 256-glyph tables in code page 437 order.
//
//   psf_to_cpp OUTPUT.cpp NAME HEIGHT FONT.psf.gz [NAME HEIGHT FONT.psf.gz ...]
//
// Each glyph is placed at the code page 437 position whose Unicode character
// the font's Unicode table lists for it; positions the font has no glyph for
// stay blank.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The Unicode character shown at each code page 437 position (0 = blank).
const uint16_t CodePage437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "psf_to_cpp: %s\n", message.c_str());
  std::exit(1);
}

std::vector<uint8_t> ReadGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) Fail("cannot open " + path);
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  bool failed = n < 0;
  gzclose(file);
  if (failed) Fail("cannot decompress " + path);
  return bytes;
}

// The font's glyphs, rearranged into code page 437 order.
std::vector<uint8_t> CodePage437Glyphs(const std::vector<uint8_t>& psf, unsigned height,
                                       const std::string& path) {
  if (psf.size() < 4 || psf[0] != 0x36 || psf[1] != 0x04) Fail(path + " is not a PSF1 font");
  unsigned mode = psf[2], charSize = psf[3];
  if (charSize != height) Fail(path + " has glyphs " + std::to_string(charSize) + " rows high");
  if (!(mode & 0x02)) Fail(path + " has no Unicode table");
  size_t glyphCount = (mode & 0x01) ? 512 : 256;
  size_t table = 4 + glyphCount * charSize;
  if (psf.size() < table) Fail(path + " is truncated");

  std::vector<uint8_t> out(256 * height, 0);
  std::vector<bool> placed(256, false);
  size_t at = table;
  for (size_t glyph = 0; glyph < glyphCount; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > psf.size()) Fail(path + ": Unicode table is truncated");
      uint16_t code = psf[at] | psf[at + 1] << 8;
      at += 2;
      if (code == 0xFFFF) break;
      if (code == 0xFFFE) inSequence = true;
      if (inSequence) continue;
      for (int position = 1; position < 256; ++position) {
        if (CodePage437[position] == code && !placed[position]) {
          placed[position] = true;
          for (unsigned row = 0; row < height; ++row) {
            out[position * height + row] = psf[4 + glyph * charSize + row];
          }
        }
      }
    }
  }
  // The console fonts lack a few of code page 437's pictures; those stay blank.
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    Fail("usage: psf_to_cpp OUTPUT.cpp NAME HEIGHT FONT.psf.gz [NAME HEIGHT FONT.psf.gz ...]");
  }
  std::string text =
      "// Generated at build time from the console fonts; do not edit.\n"
      "#include \"platform/bitmap_fonts.h\"\n";
  for (int i = 2; i < argc; i += 3) {
    std::string name = argv[i], path = argv[i + 2];
    unsigned height = std::atoi(argv[i + 1]);
    if (height == 0 || height > 32) Fail("bad height for " + name);
    std::vector<uint8_t> glyphs = CodePage437Glyphs(ReadGzip(path), height, path);
    text += "\nconst uint8_t " + name + "[256][" + std::to_string(height) + "] = {\n";
    for (int position = 0; position < 256; ++position) {
      text += "    {";
      for (unsigned row = 0; row < height; ++row) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", glyphs[position * height + row]);
        text += hex;
        if (row + 1 < height) text += ",";
      }
      text += "},\n";
    }
    text += "};\n";
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  if (!out.flush()) Fail(std::string("cannot write ") + argv[1]);
  return 0;
}
