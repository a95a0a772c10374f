/*
 * Asks Windows for the running executable's path; failure gives an empty path and sets `error`.
 */
#include "platform/program_file.h"

#include <windows.h>

#include <string>

std::filesystem::path ProgramFile(std::error_code& error) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (length == 0) {
      error.assign(int(GetLastError()), std::system_category());
      return {};
    }
    // A truncated name returns the full buffer size, so 260 of 260 retries with 520.
    if (length < name.size()) {
      name.resize(length);
      error.clear();
      return name;
    }
    name.resize(name.size() * 2);
  }
}
