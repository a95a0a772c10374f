// Any bytes as the settings file: whatever it holds, every setting stays in
// the range the game's host accepts, each warning names a line of the file,
// no line is warned about twice, and the same bytes read again give the same
// settings.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "launcher/settings.h"
#include "timed.h"

namespace {

Settings Read(const std::string& path, std::string& warnings) {
  Settings settings;
  std::ostringstream out;
  // Half the key names are keys, so that both answers are taken.
  ReadSettingsFile(
      path, settings, [](std::string_view name) { return name.size() % 2 == 0; }, out);
  warnings = out.str();
  return settings;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("quentaro.conf", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  std::string warnings;
  const Settings settings = Read(path, warnings);
  if (settings.volume < 0 || settings.volume > 100) std::abort();
  const int delay = settings.typematicDelayMs;
  if (delay != 250 && delay != 500 && delay != 750 && delay != 1000) std::abort();
  const int rate = settings.typematicRepeatsPerTenSeconds;
  if (rate < 20 || rate > 300) std::abort();

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const long lines = std::count(bytes.begin(), bytes.end(), '\n') + 1;
  const std::string prefix = "quentaro: " + path + ":";
  std::set<long> warned;
  std::istringstream each(warnings);
  for (std::string warning; std::getline(each, warning);) {
    if (!warning.starts_with(prefix)) std::abort();
    const long line = std::strtol(warning.c_str() + prefix.size(), nullptr, 10);
    if (line < 1 || line > lines || !warned.insert(line).second) std::abort();
  }

  std::string again;
  if (!(Read(path, again) == settings) || again != warnings) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return timed::Run(data, size, FuzzOne);
}
