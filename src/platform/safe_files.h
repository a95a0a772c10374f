// Reading and writing the program's files so that no file can hang it or
// exhaust its memory, and no crash, full disk or planted link can cost a
// file its contents.
//
// Reading: only regular files are read (a pipe, a device or a folder is
// refused before a byte is read, and opening never waits), never more than
// a bound that fits the kind of file, and a long read gives the host its
// chance to end the program (a close, a signal).
//
// Writing: the new contents go to a new file beside the old one, created
// exclusively under a name no one could plant beforehand and never through a
// link; it takes the permissions and group it is told to, is flushed to the
// disk and only then renamed over the old name, and the folder is flushed
// after it. A failure removes the new file and leaves the old one as it was.
#pragma once

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_calls.h"

// The errno for a file that is not a regular one.
constexpr int NotARegularFile = EINVAL;
// The errno for a new file dropped because the old one changed meanwhile.
constexpr int FileReplaced = ESTALE;
// What `error` (an errno) means, for a message.
std::string FileErrorText(int error);

// The folder part of `path` ("." when it has none).
std::string FolderOf(const std::string& path);

// Opens the regular file `name` in `folder` for reading: its handle, or -1
// with errno (NotARegularFile for anything else). `status` gets what it is.
// With `followLinks` false, a name that is a symbolic link is refused.
int OpenRegularFile(int folder, const std::string& name, bool followLinks, struct stat& status,
                    const FileCalls& calls = SystemFileCalls);

// The whole of the regular file `name` in `folder` into `bytes`: 0, or the
// errno (EFBIG when it holds more than `limit` bytes).
int ReadFileGuarded(int folder, const std::string& name, size_t limit, std::string& bytes,
                    bool followLinks = true, const FileCalls& calls = SystemFileCalls);
inline int ReadFileGuarded(const std::string& path, size_t limit, std::string& bytes) {
  return ReadFileGuarded(AT_FDCWD, path, limit, bytes);
}

// Permissions and group for a new file.
struct FileLooks {
  mode_t permissions = 0;
  gid_t group = 0;
};
inline FileLooks LooksOf(const struct stat& status) {
  return {static_cast<mode_t>(status.st_mode & 0777), status.st_gid};
}

struct WriteRules {
  // False: a file that already has the name keeps it, and the write fails
  // with EEXIST.
  bool replace = true;
  // Where the system allows; without them, 0666 less the umask and the
  // folder's usual group.
  std::optional<FileLooks> looks;
};

// A new file on its way to its name.
class NewFile {
 public:
  explicit NewFile(const FileCalls& calls = SystemFileCalls) : calls_(&calls) {}
  ~NewFile() { Abandon(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the file that Finish names `name` in `folder`: 0 or the errno.
  int Begin(int folder, const std::string& name, const WriteRules& rules = {});
  int Write(std::string_view bytes);
  // Flushes it to the disk and gives it its name: 0 or the errno (and the
  // new file is gone). With `unchanged`, asked right before the new file
  // takes the name: false drops it, and the result is FileReplaced.
  int Finish(const std::function<bool()>& unchanged = nullptr);
  // Removes the unfinished file.
  void Abandon();
  bool Begun() const { return fd_ >= 0; }
  // The new file's handle, for a writer that goes back over what it wrote (a
  // video fills in its lengths at the end); -1 when not begun.
  int Handle() const { return fd_; }

 private:
  const FileCalls* calls_;
  int folder_ = AT_FDCWD;
  int fd_ = -1;
  std::string name_, newName_;
  WriteRules rules_;
};

// Takes the advisory lock on the open file or folder `fd`, waiting for as
// long as another program holds it, unless the host ends the wait (the
// program is being ended). False without the lock: the file system has no
// locks, or the wait was ended.
bool LockWhileHolderLives(int fd);

// `bytes` as the file `name` in `folder`, by way of a NewFile: 0 or the errno.
int WriteFileSafely(int folder, const std::string& name, std::string_view bytes,
                    const WriteRules& rules = {}, const FileCalls& calls = SystemFileCalls);
