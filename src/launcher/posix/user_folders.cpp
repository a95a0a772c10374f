#include <cstdlib>
#include <sstream>

#include "launcher/folders.h"
#include "platform/safe_files.h"

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// $variable when it holds an absolute path, else ~/underHome.
std::string XdgBase(const char* variable, const char* underHome) {
  const char* base = std::getenv(variable);
  if (base && base[0] == '/') return base;
  if (Home().empty()) return "";
  return Home() + "/" + underHome;
}

// The value of XDG_PICTURES_DIR="$HOME/..." in user-dirs.dirs, or empty.
std::string PicturesFromUserDirs() {
  const std::string config = XdgBase("XDG_CONFIG_HOME", ".config");
  // A pipe, a device or a giant is no list of the desktop's folders.
  std::string text;
  if (ReadFileGuarded(config + "/user-dirs.dirs", 1 << 16, text) != 0) return "";
  std::istringstream dirs(text);
  const std::string key = "XDG_PICTURES_DIR=\"";
  std::string found;
  for (std::string line; std::getline(dirs, line);) {
    if (!line.starts_with(key) || !line.ends_with("\"")) continue;
    std::string path = line.substr(key.size(), line.size() - key.size() - 1);
    if (path.starts_with("$HOME")) path = Home() + path.substr(5);
    if (path.starts_with("/")) found = path;
  }
  return found;
}

}  // namespace

std::string SettingsFilePath() {
  const std::string config = XdgBase("XDG_CONFIG_HOME", ".config");
  return config.empty() ? "" : config + "/quentaro/quentaro.conf";
}

std::string StateFilePath() {
  const std::string state = XdgBase("XDG_STATE_HOME", ".local/state");
  return state.empty() ? "" : state + "/quentaro/state";
}

std::string UserDataDirectory() {
  const std::string data = XdgBase("XDG_DATA_HOME", ".local/share");
  return data.empty() ? "" : data + "/quentaro";
}

std::string PicturesDirectory() {
  const std::string pictures = PicturesFromUserDirs();
  if (!pictures.empty()) return pictures;
  return Home().empty() ? "" : Home() + "/Pictures";
}

std::string ShortPath(const std::string& path) {
  const std::string home = Home();
  if (home.size() > 1 && home[0] == '/' && path.starts_with(home + "/")) {
    return "~" + path.substr(home.size());
  }
  return path;
}
