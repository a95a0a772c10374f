// Any bytes as the triplex font file in the driver directory, loaded the way
// a screen loads it, by selecting the font. A file the loader refuses leaves
// the bitmap font in force and GraphResult grInvalidFont; a font it takes
// draws all its characters at a size, in a direction and with a justification
// the input picks, without a fault.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/datadir.h"
#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "platform/stroked_font.h"
#include "timed.h"

namespace {

TestHost host;
std::string root;     // holds the driver file, and a directory for each input
uint64_t inputs = 0;  // each in a directory of its own: the loader keeps a font by its path

void Require(bool condition) {
  if (!condition) std::abort();
}

void WriteFile(const std::string& path, const void* bytes, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  Require(f != nullptr && std::fwrite(bytes, 1, size, f) == size && std::fclose(f) == 0);
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (root.empty()) {
    char pattern[] = "/tmp/quentaro-font-fuzz-XXXXXX";
    Require(mkdtemp(pattern) != nullptr);
    root = pattern;
    const std::string driver = "QUENTARO VIDEO DRIVER\nwidth 640\nheight 480\ncolors 16\n";
    WriteFile(root + "/VGA.DRV", driver.data(), driver.size());
    std::atexit([] {
      unlink((root + "/VGA.DRV").c_str());
      rmdir(root.c_str());
    });
  }
  const std::string directory = root + "/" + std::to_string(inputs++);
  const std::string file = directory + "/TRIP.FNT";
  Require(mkdir(directory.c_str(), 0700) == 0);
  WriteFile(file, data, size);

  ResetPlatform(host);
  SetProgramDataDirectory(root);
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, directory);
  Require(GraphResult() == grOk);
  SetTextStyle(TriplexFont, HorizDir, 1);
  const bool wellFormed = ParseStrokedFont({data, size}).has_value();
  const int16_t result = GraphResult();
  if (!wellFormed) {
    Require(result == grInvalidFont && TextWidth("ABC") == 24);
  } else {
    Require(result == grOk);
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const uint16_t charSize = size % 11;  // 0: the user size
    SetUserCharSize(1 + size % 7, 1 + size % 3, 1 + size % 5, 1 + size % 2);
    SetTextStyle(TriplexFont, size / 11 % 2 ? VertDir : HorizDir, charSize);
    SetTextJustify(size / 22 % 3, size / 66 % 2 ? TopText : BottomText);
    OutTextXY(320, 240, all);
    TextHeight(all);
    OutText(all.substr(size % 255));
  }
  CloseGraph();
  Require(unlink(file.c_str()) == 0 && rmdir(directory.c_str()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return timed::Run(data, size, FuzzOne);
}
