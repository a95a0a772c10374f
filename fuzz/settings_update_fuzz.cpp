// Any bytes as the settings file the settings screen updates: the update
// always finishes, within bounds, and a change of nothing leaves every byte
// of the file as it was (a last line gets its end).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "launcher/settings_update.h"
#include "timed.h"

namespace {

Settings Read(const std::string& text) {
  Settings settings;
  std::ostringstream warnings;
  ReadSettingsText(
      text, "", settings, [](std::string_view) { return true; }, warnings);
  return settings;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 2) return;
  // The first two bytes choose what the screen changed; the rest is the file.
  const uint8_t volume = data[0], what = data[1];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const Settings before = Read(text);

  std::string same = UpdatedSettingsText(text, before, before);
  std::string ended = text;
  if (!ended.empty() && ended.back() != '\n')
    ended += text.find("\r\n") != text.npos ? "\r\n" : "\n";
  if (same != ended) std::abort();

  Settings after = before;
  after.volume = volume % 101;
  if (what & 1) after.mute = !after.mute;
  if (what & 2) after.scaling = after.scaling == Scaling::Smooth ? Scaling::Sharp : Scaling::Smooth;
  if (what & 4) ApplyKeyRemap(after, "Left Shift", "Ctrl", [](std::string_view) { return true; });
  if (what & 8) after.keyRemaps.clear();
  // Whatever the file, the update finishes and gives text; whether that
  // reads as chosen is checked before it is ever written.
  const std::string updated = UpdatedSettingsText(text, before, after);
  if (updated.size() > text.size() + 4096) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return timed::Run(data, size, FuzzOne);
}
