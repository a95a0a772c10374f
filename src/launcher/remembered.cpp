#include "launcher/remembered.h"

#include <filesystem>
#include <sstream>

#include "platform/safe_files.h"
#include "platform/utf8_path.h"

void ApplyRemembered(const std::string& path, Settings& settings) {
  if (path.empty()) return;
  // The state file is read as a settings file is, and only its three
  // settings are taken; what it cannot say is said nowhere.
  Settings remembered = settings;
  std::ostringstream unread;
  ReadSettingsFile(
      path, remembered, [](std::string_view) { return false; }, unread);
  settings.fullscreen = remembered.fullscreen;
  settings.mute = remembered.mute;
  settings.volume = remembered.volume;
}

bool Remember(const std::string& path, const Settings& settings) {
  if (path.empty()) return false;
  std::string text = "# What the game remembers between runs; the settings are in quentaro.conf.\n";
  for (const char* key : {"fullscreen", "mute", "volume"}) {
    text += std::string(key) + " = " + SettingValue(settings, key) + "\n";
  }
  std::error_code error;
  std::filesystem::create_directories(Utf8Path(path).parent_path(), error);
  return WriteFileSafely(AT_FDCWD, path, text) == 0;
}
