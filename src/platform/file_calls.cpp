#include "platform/file_calls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

int SystemOpenAt(int folder, const char* name, int flags, mode_t mode) {
  return ::openat(folder, name, flags | O_CLOEXEC, mode);
}

int SystemRenameAt(int folder, const char* from, const char* to, bool replace) {
  if (replace) return ::renameat(folder, from, folder, to);
#ifdef __EMSCRIPTEN__
  // The page's files are in memory and its own (it has no hard links), and
  // the program has one thread: a name that is free now is free at the rename.
  struct stat status;
  if (::fstatat(folder, to, &status, AT_SYMLINK_NOFOLLOW) == 0) errno = EEXIST;
  if (errno != ENOENT) return -1;
  return ::renameat(folder, from, folder, to);
#else
#ifdef RENAME_NOREPLACE
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
#endif
  // A file system without that: a second name, then the first one removed.
  if (::linkat(folder, from, folder, to, 0) != 0) return -1;
  ::unlinkat(folder, from, 0);
  return 0;
#endif
}

int SystemUnlinkAt(int folder, const char* name) { return ::unlinkat(folder, name, 0); }

int SystemStat(const char* path, struct stat* status) { return ::stat(path, status); }

}  // namespace

const FileCalls SystemFileCalls = {SystemOpenAt,   ::read,         ::write,   ::fsync, ::close,
                                   SystemRenameAt, SystemUnlinkAt, ::mkdirat, ::fstat, SystemStat,
                                   ::fchmod,       ::fchown,       ::readlink};
FileCalls fileCalls = SystemFileCalls;
