// The command line, over the settings file: every setting as an option, the
// folder the game runs in, recorded games, --help and --version.
#pragma once

#include <optional>
#include <ostream>

#include "launcher/settings.h"

// Applies the options of `argv` to `settings`. Returns the exit code when
// the program should end at once: 0 after printing --help or --version to
// `out`, 2 after one line on `err` naming an option or value it refuses
// (`isKeyName` says which physical keys --key may name).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Settings& settings,
                                    const KeyNameCheck& isKeyName, std::ostream& out,
                                    std::ostream& err);
