/*
 * Moves the process into the folder the game runs in, and words a note when that folder or the
 * pictures folder cannot be written. UnwritableFolderNote looks at the current directory, so it
 * speaks of the game's folder only after EnterGameFolder has succeeded.
 */
#include "launcher/folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/utf8_path.h"

namespace fs = std::filesystem;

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
    fs::create_directories(Utf8Path(folder), error);
    if (error) {
      err << "quentaro: cannot create " << folder << ": " << error.message() << "\n";
      return 1;
    }
    settings.pictureDir = PicturesDirectory();
  }
  if (chdir(folder.c_str()) != 0) {
    err << "quentaro: cannot run in " << folder << ": " << std::strerror(errno) << "\n";
    // A DIR that cannot be entered gives 2, as other refused arguments do; trouble with the
    // player's own folder gives 1.
    return userDir ? 1 : 2;
  }
  return std::nullopt;
}

std::string UnwritableFolderNote(const Settings& settings) {
  std::error_code error;
  const std::string here = Utf8String(fs::current_path(error));
  // AT_EACCESS asks with the effective user and group, the ones that count when a file is really
  // opened for writing.
  if (faccessat(AT_FDCWD, ".", W_OK, AT_EACCESS) != 0) {
    return "The high scores cannot be saved: " + ShortPath(here) + " is read-only";
  }
  const std::string& pictures = settings.pictureDir;
  if (!pictures.empty() && fs::is_directory(Utf8Path(pictures), error) &&
      faccessat(AT_FDCWD, pictures.c_str(), W_OK, AT_EACCESS) != 0) {
    return "Pictures cannot be saved: " + ShortPath(pictures) + " is read-only";
  }
  return "";
}
