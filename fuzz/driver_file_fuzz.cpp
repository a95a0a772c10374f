// Any bytes as the video driver file: the parser accepts them or refuses
// them, and what it accepts is a whole mode, every value from 1 to 65535,
// that reads the same when written out again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/driver_file.h"
#include "timed.h"

void FuzzOne(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::optional<DriverMode> mode = ParseDriverFile(bytes);
  if (!mode) return;
  for (int value : {mode->width, mode->height, mode->colors}) {
    if (value < 1 || value > 65535) std::abort();
  }
  if (!bytes.starts_with("QUENTARO VIDEO DRIVER")) std::abort();
  std::string again = "QUENTARO VIDEO DRIVER\r\ncolors " + std::to_string(mode->colors) +
                      "\n\nheight " + std::to_string(mode->height) + "\nwidth " +
                      std::to_string(mode->width);
  std::optional<DriverMode> same = ParseDriverFile(again);
  if (!same || same->width != mode->width || same->height != mode->height ||
      same->colors != mode->colors) {
    std::abort();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return timed::Run(data, size, FuzzOne);
}
