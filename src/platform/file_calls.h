// The operating system's file calls, as POSIX defines them (-1 and errno on
// failure), in one table: everything the program reads or writes goes
// through it, so another system gives its own, and tests replace any one of
// them to make it fail. A `folder` is an open folder's handle, or AT_FDCWD
// for names relative to the current directory.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

struct FileCalls {
  int (*openat)(int folder, const char* name, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  // Gives `from` the name `to` in the same folder; when `replace` is false
  // and `to` is taken, fails with EEXIST and leaves both as they are.
  int (*renameat)(int folder, const char* from, const char* to, bool replace);
  int (*unlinkat)(int folder, const char* name);  // never a folder, never through a link
  int (*mkdirat)(int folder, const char* name, mode_t mode);
  int (*fstat)(int fd, struct stat* status);
  int (*stat)(const char* path, struct stat* status);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
};
extern const FileCalls SystemFileCalls;
// The calls the game's own files use, SystemFileCalls at start: a recorder
// of the run puts itself in between.
extern FileCalls fileCalls;
