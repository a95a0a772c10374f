/*
 * Candidate paths are tried in turn until one names a regular file this process may read. The last
 * place follows from where the executable lies, unless an override is set; the override is looked
 * up at each search, so a change counts from the next one.
 */
#include "platform/datadir.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/program_file.h"
#include "platform/utf8_path.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> overridden;

bool IsReadableFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(Utf8Path(path), error) && access(path.c_str(), R_OK) == 0;
}

}  // namespace

std::string DriverFilePath(const std::string& directory, const std::string& file) {
  if (directory.empty()) return file;
  const char last = directory.back();
  // One trailing separator of either kind becomes "/": "fonts\" and "a.chr" give "fonts/a.chr",
  // and "/" alone still gives "/a.chr".
  if (last == '/' || last == '\\') return directory.substr(0, directory.size() - 1) + "/" + file;
  return directory + "/" + file;
}

std::string ProgramDataDirectory() {
  if (overridden) return *overridden;
  std::error_code error;
  fs::path exe = ProgramFile(error);
  if (error) return QUENTARO_INSTALLED_DATA_DIR;
  fs::path beside = exe.parent_path() / "data";
  // A failed check counts as no folder here, and the path relative to the executable is used.
  if (fs::is_directory(beside, error)) return Utf8String(beside);
  return Utf8String((exe.parent_path() / QUENTARO_DATA_FROM_PROGRAM).lexically_normal());
}

void SetProgramDataDirectory(const std::string& directory) { overridden = directory; }

void ResetProgramDataDirectory() { overridden.reset(); }

std::optional<std::string> FindDriverFile(const std::string& directory, const std::string& file) {
  for (const std::string& place : {directory, std::string(), ProgramDataDirectory()}) {
    std::string path = DriverFilePath(place, file);
    if (IsReadableFile(path)) return path;
  }
  return std::nullopt;
}
