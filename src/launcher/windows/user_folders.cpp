#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

#include "launcher/folders.h"

namespace {

std::string Utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return "";
  std::string utf8(size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  utf8.pop_back();
  return utf8;
}

std::string KnownFolder(REFKNOWNFOLDERID which) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(which, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = Utf8(path);
  CoTaskMemFree(path);
  return folder;
}

// %APPDATA% when it holds an absolute path (C:\... or \\server\...), else the
// folder Windows keeps for it.
std::string ApplicationData() {
  const wchar_t* variable = _wgetenv(L"APPDATA");
  if (variable &&
      ((variable[0] && variable[1] == L':' && (variable[2] == L'\\' || variable[2] == L'/')) ||
       (variable[0] == L'\\' && variable[1] == L'\\'))) {
    return Utf8(variable);
  }
  return KnownFolder(FOLDERID_RoamingAppData);
}

}  // namespace

std::string SettingsFilePath() {
  const std::string folder = UserDataDirectory();
  return folder.empty() ? "" : folder + "\\quentaro.conf";
}

// What the program remembers of this machine's screen and sound stays on it.
std::string StateFilePath() {
  const std::string local = KnownFolder(FOLDERID_LocalAppData);
  return local.empty() ? "" : local + "\\quentaro\\state";
}

std::string UserDataDirectory() {
  const std::string data = ApplicationData();
  return data.empty() ? "" : data + "\\quentaro";
}

// Nothing the game starts with on Windows is cached.
std::string PrivateCacheFolder(const std::string&) { return ""; }

std::string PicturesDirectory() { return KnownFolder(FOLDERID_Pictures); }

// Windows players know their folders by their full names.
std::string ShortPath(const std::string& path) { return path; }
