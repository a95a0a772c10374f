#include "launcher/folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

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
  std::ifstream dirs(config + "/user-dirs.dirs");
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

std::optional<int> EnterGameFolder(Settings& settings, std::ostream& err) {
  const bool userDir = settings.dir.empty();
  std::string folder = settings.dir;
  if (userDir) {
    folder = UserDataDirectory();
    if (folder.empty()) {
      err << "quentaro: no folder of the player's: neither XDG_DATA_HOME nor HOME is set (--dir "
             "DIR runs in DIR)\n";
      return 1;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
      err << "quentaro: cannot create " << folder << ": " << error.message() << "\n";
      return 1;
    }
    settings.pictureDir = PicturesDirectory();
  }
  if (chdir(folder.c_str()) != 0) {
    err << "quentaro: cannot run in " << folder << ": " << std::strerror(errno) << "\n";
    return userDir ? 1 : 2;
  }
  return std::nullopt;
}

std::string ShortPath(const std::string& path) {
  const std::string home = Home();
  if (home.size() > 1 && home[0] == '/' && path.starts_with(home + "/")) {
    return "~" + path.substr(home.size());
  }
  return path;
}

std::string UnwritableFolderNote(const Settings& settings) {
  std::error_code error;
  const std::string here = fs::current_path(error).string();
  if (faccessat(AT_FDCWD, ".", W_OK, AT_EACCESS) != 0) {
    return "The high scores cannot be saved: " + ShortPath(here) + " is read-only";
  }
  const std::string& pictures = settings.pictureDir;
  if (!pictures.empty() && fs::is_directory(pictures, error) &&
      faccessat(AT_FDCWD, pictures.c_str(), W_OK, AT_EACCESS) != 0) {
    return "Pictures cannot be saved: " + ShortPath(pictures) + " is read-only";
  }
  return "";
}
