/*
 * Finds the player's folders from environment variables, read afresh on each call. XdgBase picks
 * the variable or a folder under HOME, and an empty string means that neither says where; the
 * public functions pass that on instead of building a path from it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "launcher/folders.h"
#include "platform/safe_files.h"
#include "platform/utf8_path.h"

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// $variable when it holds an absolute path, else ~/underHome.
std::string XdgBase(const char* variable, const char* underHome) {
  const char* base = std::getenv(variable);
  // A relative or empty value counts as unset, so the result does not depend on the current
  // directory.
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
    // The key ends with the opening quote, and the 1 taken off is the closing one. From
    // XDG_PICTURES_DIR="$HOME/Pics" this leaves $HOME/Pics, whose first five characters then give
    // way to the home folder.
    std::string path = line.substr(key.size(), line.size() - key.size() - 1);
    if (path.starts_with("$HOME")) path = Home() + path.substr(5);
    // Only absolute paths count, and a later line replaces an earlier one.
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

std::string PrivateCacheFolder(const std::string& name) {
  const std::string cache = XdgBase("XDG_CACHE_HOME", ".cache");
  if (cache.empty()) return "";
  const std::string folder = cache + "/quentaro/" + name;
  std::error_code error;
  std::filesystem::create_directories(Utf8Path(cache + "/quentaro"), error);
  // The result is not looked at: the folder may well exist already, and the check that follows
  // decides in either case.
  mkdir(folder.c_str(), 0700);
  struct stat status;
  // lstat does not follow a link, so a link to a folder fails S_ISDIR. Mode 0755 passes; 0775 does
  // not, as the group may write.
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "";
  }
  return folder;
}

std::string PicturesDirectory() {
  const std::string pictures = PicturesFromUserDirs();
  if (!pictures.empty()) return pictures;
  return Home().empty() ? "" : Home() + "/Pictures";
}

std::string ShortPath(const std::string& path) {
  const std::string home = Home();
  // The "/" after the home folder keeps neighbours apart: with the home /home/me, "/home/me/x"
  // becomes "~/x" but "/home/me2/x" stays. A home of just "/" is never shortened.
  if (home.size() > 1 && home[0] == '/' && path.starts_with(home + "/")) {
    return "~" + path.substr(home.size());
  }
  return path;
}
