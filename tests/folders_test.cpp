/*
 * Checks how the launcher finds, makes and enters its folders, using real environment variables
 * and real files instead of mocks. Each test points HOME and the XDG variables at fixed paths or
 * at a scratch directory, then compares the returned paths, notes or exit codes. The environment,
 * the working directory and the effective user belong to the whole process, so the tests must put
 * back what they change. Bare file names resolve inside the scratch directory, which is the
 * working directory while a test runs.
 */
#include "launcher/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "scratch_directory.h"

namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts them back after it.
class Environment {
 public:
  // Records the value before every change, even for a name already set, so one variable can have
  // several entries.
  void Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    // The value is copied because setenv may invalidate the pointer getenv returned. An empty
    // optional means the variable was unset, which is not the same as set to "".
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    Put(name, value);
  }
  ~Environment() {
    // Newest first, so the oldest entry is written last. If HOME was /a and was set to /b and then
    // /c, the entries are /a, /b; undoing gives /b, then /a.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Put(it->first, it->second);
  }

 private:
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Folders, FollowTheXdgVariablesThenHome) {
  Environment environment;
  environment.Set("HOME", "/home/player");
  environment.Set("XDG_CONFIG_HOME", "/cfg");
  environment.Set("XDG_DATA_HOME", "/data");
  EXPECT_EQ(SettingsFilePath(), "/cfg/quentaro/quentaro.conf");
  EXPECT_EQ(UserDataDirectory(), "/data/quentaro");
  EXPECT_EQ(PicturesDirectory(), "/home/player/Pictures");  // no /cfg/user-dirs.dirs
  // Relative or empty XDG paths are not to be used.
  environment.Set("XDG_CONFIG_HOME", "relative");
  environment.Set("XDG_DATA_HOME", "");
  EXPECT_EQ(SettingsFilePath(), "/home/player/.config/quentaro/quentaro.conf");
  EXPECT_EQ(UserDataDirectory(), "/home/player/.local/share/quentaro");
  environment.Set("HOME", std::nullopt);
  environment.Set("XDG_CONFIG_HOME", std::nullopt);
  // An empty path is the answer when neither an XDG variable nor HOME gives a base.
  EXPECT_EQ(SettingsFilePath(), "");
  EXPECT_EQ(PicturesDirectory(), "");
}

TEST(Folders, PicturesFolderFromTheDesktopsUserDirs) {
  ScratchDirectory scratch;
  Environment environment;
  environment.Set("HOME", "/home/player");
  environment.Set("XDG_CONFIG_HOME", scratch.path().string());
  WriteWholeFile("user-dirs.dirs",
                 "# written by the desktop\n"
                 "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                 "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(PicturesDirectory(), "/home/player/Bilder");
  WriteWholeFile("user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/shots\"\n");
  EXPECT_EQ(PicturesDirectory(), "/srv/shots");
  WriteWholeFile("user-dirs.dirs", "XDG_PICTURES_DIR=\"relative\"\n");
  EXPECT_EQ(PicturesDirectory(),
            "/home/player/Pictures");  // A pipe in its place keeps nothing waiting.
  // mkfifo fails if the name already exists, so the regular file has to go first.
  fs::remove("user-dirs.dirs");
  // A plain blocking open of a pipe for reading waits for a writer, and none ever comes here, so
  // such an open would hang the test.
  ASSERT_EQ(mkfifo("user-dirs.dirs", 0600), 0);
  EXPECT_EQ(PicturesDirectory(), "/home/player/Pictures");
}

TEST(Folders, ACacheFolderIsThePlayersOwnAndNoOneElsesToWrite) {
  ScratchDirectory scratch;
  Environment environment;
  environment.Set("XDG_CACHE_HOME", scratch.path().string());
  const fs::path folder = scratch.path() / "quentaro" / "compose";
  // Made, for the player alone.
  EXPECT_EQ(PrivateCacheFolder("compose"), folder.string());
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(PrivateCacheFolder("compose"), folder.string());  // and found again
  const auto refused = [&](const char* what, const std::function<void()>& plant) {
    // Clears whatever the previous case planted. On a symbolic link this removes the link, not its
    // target. The parent folder stays, so the next plant can create its entry there.
    fs::remove_all(folder);
    plant();
    EXPECT_EQ(PrivateCacheFolder("compose"), "") << what;
  };
  refused("a link to a folder", [&] {
    fs::create_directory("elsewhere");
    // The target is absolute because a relative one would be resolved from the link's own folder.
    fs::create_directory_symlink(scratch.path() / "elsewhere", folder);
  });
  refused("a file", [&] { WriteWholeFile(folder.string(), "x"); });
  refused("a folder others may write in", [&] {
    fs::create_directory(folder);
    // Set separately because the umask limits the mode a new directory gets.
    fs::permissions(folder, fs::perms::all);
  });
  // Giving a folder to another user normally takes root, so other users skip this case.
  if (geteuid() == 0) {
    refused("another's folder", [&] {
      fs::create_directory(folder);
      ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    });
  }
  environment.Set("XDG_CACHE_HOME", std::nullopt);
  environment.Set("HOME", std::nullopt);
  EXPECT_EQ(PrivateCacheFolder("compose"), "");
}

TEST(Folders, TheGameRunsInItsFolder) {
  ScratchDirectory scratch;
  Environment environment;
  environment.Set("HOME", scratch.path().string());
  environment.Set("XDG_DATA_HOME", std::nullopt);
  environment.Set("XDG_CONFIG_HOME", std::nullopt);
  std::ostringstream err;

  Settings stay;
  stay.dir = ".";
  EXPECT_EQ(EnterGameFolder(stay, err), std::nullopt);
  EXPECT_EQ(fs::current_path(), scratch.path());
  EXPECT_EQ(stay.pictureDir, "");

  // Created while the working directory is still the scratch one, since the call below looks up
  // "scores" from there.
  fs::create_directory("scores");
  Settings there;
  there.dir = "scores";
  EXPECT_EQ(EnterGameFolder(there, err), std::nullopt);
  EXPECT_EQ(fs::current_path(), scratch.path() / "scores");
  EXPECT_EQ(there.pictureDir, "");

  Settings player;  // by default: created on first start, pictures in the pictures folder
  EXPECT_EQ(EnterGameFolder(player, err), std::nullopt);
  EXPECT_EQ(fs::current_path(), scratch.path() / ".local/share/quentaro");
  EXPECT_EQ(player.pictureDir, (scratch.path() / "Pictures").string());
  EXPECT_EQ(err.str(), "");
}

TEST(Folders, AFolderTheGameCannotRunInIsOneLineAndAnExitCode) {
  ScratchDirectory scratch;
  Environment environment;
  // A regular file used as HOME makes creating folders beneath it fail, even for root.
  WriteWholeFile("file", "");
  struct Case {
    std::string dir, home;
    int exitCode;
    std::string said;
  };
  // A named folder that is absent gives 2; failing to get the default folder gives 1. The last
  // case has HOME set but empty, which counts as not set.
  const Case cases[] = {
      {"absent", "/home/player", 2, "quentaro: cannot run in absent: No such file"},
      {"", (scratch.path() / "file").string(), 1, "quentaro: cannot create "},
      {"", "", 1, "quentaro: no folder of the player's: neither XDG_DATA_HOME nor HOME is set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    environment.Set("HOME", c.home);
    environment.Set("XDG_DATA_HOME", std::nullopt);
    Settings settings;
    settings.dir = c.dir;
    std::ostringstream err;
    EXPECT_EQ(EnterGameFolder(settings, err), c.exitCode);
    EXPECT_TRUE(err.str().starts_with(c.said)) << err.str();
    // The first newline is also the last character, so exactly one line was written. Empty output
    // would pass here, as both sides would be npos, but it fails the prefix check above.
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1);
    EXPECT_EQ(fs::current_path(), scratch.path());
  }
}

TEST(Folders, AFolderThatCannotBeWrittenIsSaidBeforeAGame) {
  ScratchDirectory scratch;
  Environment environment;
  environment.Set("HOME", scratch.path().string());
  fs::create_directories("scores");
  fs::create_directories("shots");
  // Lets the unprivileged user chosen in the lambda below pass through the scratch directory to
  // the folders inside.
  fs::permissions(scratch.path(), fs::perms::all);
  const auto writable = [&](const char* folder, bool can) {
    fs::permissions(scratch.path() / folder, can ? fs::perms::all : fs::perms::none);
  };
  // Asked as a player, without root's rights over every folder.
  const auto note = [](const Settings& settings) {
    const bool root = geteuid() == 0;
    // Only the effective user changes, so root can be taken back afterwards. A failure returns
    // text that matches no expected note, so the test fails visibly.
    if (root && seteuid(65534) != 0) return std::string("cannot stop being root");
    std::string said = UnwritableFolderNote(settings);
    // Carrying on as the wrong user would upset every later test in this process.
    if (root && seteuid(0) != 0) std::abort();
    return said;
  };
  Settings settings;
  settings.pictureDir = (scratch.path() / "shots").string();
  writable("scores", true);
  writable("shots", true);
  // The settings name only the picture folder; the scores folder is judged as the working
  // directory.
  fs::current_path("scores");
  EXPECT_EQ(note(settings), "");
  writable("shots", false);
  EXPECT_EQ(note(settings), "Pictures cannot be saved: ~/shots is read-only");
  // Both folders are now closed, and the note about the scores takes precedence.
  writable("scores", false);
  EXPECT_EQ(note(settings), "The high scores cannot be saved: ~/scores is read-only");
  settings.pictureDir = "/nowhere/at/all";  // made when the first picture is saved
  writable("scores", true);
  EXPECT_EQ(note(settings), "");
  fs::current_path(scratch.path());
}

}  // namespace
