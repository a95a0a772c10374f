// Writing what the player changed on the settings screen into the settings
// file the way a careful person edits it by hand: only the lines of the
// settings that changed are touched, the player's comments, blank lines,
// order and line ends stay, and what the file did not have yet is added at
// the end of its part.
#pragma once

#include <string>
#include <string_view>

#include "launcher/settings.h"

// `text` (a settings file) with the settings and [keys] remaps that differ
// between `before` and `after` written as `after` has them.
std::string UpdatedSettingsText(std::string_view text, const Settings& before,
                                const Settings& after);

// Updates the settings file at `path` (created, with its folder, when there
// is none) so: empty, or why it was kept as it was.
std::string UpdateSettingsFile(const std::string& path, const Settings& before,
                               const Settings& after);
