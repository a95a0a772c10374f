// A file layer in memory for the fuzz targets: one file "QNTRHIGH.TXT" whose
// bytes are handed out in reads of a chosen size, and whatever is written,
// kept in `written` once it has been renamed over the file.
#pragma once

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/textfile.h"

namespace memory_files {

inline std::string contents;  // the file
inline bool exists = true;
inline size_t readSize = 128;  // the most one read hands out
inline size_t position = 0;
inline std::string written;  // the new file, until it is renamed
inline int openFiles = 0;
inline ino_t generation = 1;  // a new one with every rename, as a save makes

constexpr int ReadFd = 100, WriteFd = 101;

inline int OpenAt(int, const char* path, int flags, mode_t) {
  if ((flags & O_DIRECTORY) != 0) {  // the folder, to flush it after a save
    errno = ENOTDIR;
    return -1;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    if (!exists || std::strcmp(path, "QNTRHIGH.TXT") != 0) {
      errno = ENOENT;
      return -1;
    }
    position = 0;
    ++openFiles;
    return ReadFd;
  }
  if ((flags & O_CREAT) == 0) {  // the check that an existing file may be written
    ++openFiles;
    return WriteFd + 1;
  }
  written.clear();
  ++openFiles;
  return WriteFd;
}

inline ssize_t Read(int fd, void* buffer, size_t count) {
  if (fd != ReadFd) {
    errno = EBADF;
    return -1;
  }
  size_t n = std::min({count, readSize, contents.size() - position});
  std::memcpy(buffer, contents.data() + position, n);
  position += n;
  return static_cast<ssize_t>(n);
}

inline ssize_t Write(int fd, const void* buffer, size_t count) {
  if (fd != WriteFd) {
    errno = EBADF;
    return -1;
  }
  written.append(static_cast<const char*>(buffer), count);
  return static_cast<ssize_t>(count);
}

inline int Fsync(int) { return 0; }
inline int Close(int) {
  --openFiles;
  return 0;
}
inline int RenameAt(int, const char*, const char*, bool) {
  contents = written;
  ++generation;
  exists = true;
  return 0;
}
inline int UnlinkAt(int, const char*) { return 0; }
inline int MkdirAt(int, const char*, mode_t) { return 0; }
inline int Stat(const char*, struct stat* status) {
  if (!exists) {
    errno = ENOENT;
    return -1;
  }
  *status = {};
  status->st_mode = S_IFREG | 0644;
  status->st_ino = generation;
  status->st_size = static_cast<off_t>(contents.size());
  return 0;
}
inline int Fstat(int, struct stat* status) { return Stat("QNTRHIGH.TXT", status); }
inline int Fchmod(int, mode_t) { return 0; }
inline int Fchown(int, uid_t, gid_t) { return 0; }
inline ssize_t Readlink(const char*, char*, size_t) {
  errno = EINVAL;  // no links here
  return -1;
}

constexpr FileCalls Calls = {OpenAt,  Read,  Write, Fsync,  Close,  RenameAt, UnlinkAt,
                             MkdirAt, Fstat, Stat,  Fchmod, Fchown, Readlink};

}  // namespace memory_files
