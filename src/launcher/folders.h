// The player's folders: where the settings are, where the game runs (and so
// where its high-score file is) and where its pictures go.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "launcher/settings.h"

// $XDG_CONFIG_HOME/quentaro/quentaro.conf, or ~/.config/quentaro/quentaro.conf;
// empty when neither variable says where.
std::string SettingsFilePath();
// $XDG_STATE_HOME/quentaro/state, or ~/.local/state/quentaro/state; empty
// likewise.
std::string StateFilePath();
// $XDG_DATA_HOME/quentaro, or ~/.local/share/quentaro; empty likewise.
std::string UserDataDirectory();
// $XDG_CACHE_HOME/quentaro/NAME, or ~/.cache/quentaro/NAME, made if missing:
// a folder for what the program keeps to start faster. Empty when there is
// none, or when it is a link, not the player's own, or others may write in it.
std::string PrivateCacheFolder(const std::string& name);
// The desktop's pictures folder ($XDG_PICTURES_DIR in the user-dirs.dirs of
// the config folder), or ~/Pictures.
std::string PicturesDirectory();

// Moves into the folder the game runs in: settings.dir, or when that is
// empty the player's data folder (created if missing, and pictures then go
// to the pictures folder). Returns the exit code after one line on `err`
// saying why it cannot.
std::optional<int> EnterGameFolder(Settings& settings, std::ostream& err);

// `path` with the player's home folder written "~".
std::string ShortPath(const std::string& path);

// What a player should know before a game is played: that the folder the
// game runs in (where the high scores are saved) or the pictures folder
// cannot be written; empty when both can.
std::string UnwritableFolderNote(const Settings& settings);
