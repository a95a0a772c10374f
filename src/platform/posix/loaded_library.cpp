/*
 * Opens the library once and keeps the first failure's text.
 */
#include "platform/posix/loaded_library.h"

#include <dlfcn.h>

#include <cstring>

LoadedLibrary::LoadedLibrary(const char* soname) {
  // dlopen takes a name with a slash as a path and skips its search.
  if (std::strchr(soname, '/') != nullptr) {
    error_ = std::string(soname) + ": not a library's soname";
    return;
  }
  handle_ = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (handle_ == nullptr) error_ = dlerror();
}

void* LoadedLibrary::Address(const char* name) {
  if (handle_ == nullptr) return nullptr;
  // Clears any older error, so the message read below is this lookup's.
  dlerror();
  void* address = dlsym(handle_, name);
  if (address == nullptr && error_.empty()) {
    const char* why = dlerror();
    error_ = why != nullptr ? why : std::string(name) + ": a null symbol";
  }
  return address;
}
