// Where the graphics library finds its driver and font files: the directory
// it is given, then the current directory, then the program's data directory
// (beside the executable in a build, the installed data folder beside an
// installed one).
#pragma once

#include <optional>
#include <string>

// `file` in `directory`, which may end with "/" or "\"; an empty directory
// is the current one.
std::string DriverFilePath(const std::string& directory, const std::string& file);

// The path of `file` in the first of those places that holds it.
std::optional<std::string> FindDriverFile(const std::string& directory, const std::string& file);

// The program's own data directory.
std::string ProgramDataDirectory();
// Replaces it (tests and other hosts), until ResetProgramDataDirectory.
void SetProgramDataDirectory(const std::string& directory);
void ResetProgramDataDirectory();
