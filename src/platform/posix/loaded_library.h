// A shared library that only some runs need, loaded by its soname when one of
// them first does, so that every other run starts without it and what it
// loads in turn.
#pragma once

#include <string>

class LoadedLibrary {
 public:
  // The soname is a bare file name: the system's loader finds it where it
  // finds the libraries a program is linked with, never in the current
  // folder. The library's own calls are bound as a linked library's are, at
  // their first use (binding all of them and of the libraries it brings at
  // once would add milliseconds to SDL's start); it stays for the run.
  explicit LoadedLibrary(const char* soname);
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Why the library or a symbol could not be had; empty while all is well.
  const std::string& Error() const { return error_; }

  // The function `name` as type F, or null with Error() set.
  template <typename F>
  F Find(const char* name) {
    return reinterpret_cast<F>(Address(name));
  }

 private:
  void* Address(const char* name);

  void* handle_ = nullptr;
  std::string error_;
};
