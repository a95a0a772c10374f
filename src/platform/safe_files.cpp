#include "platform/safe_files.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "platform/host.h"

namespace {

// Bytes read by one call; between two, the host may end the program.
constexpr size_t ReadChunk = size_t{1} << 16;
// Names tried for a new file before giving up.
constexpr int MostNewNames = 100;

// A new name beside `name`: six random letters and digits on, for a name no
// one can plant a file under beforehand.
std::string NewNameBeside(const std::string& name) {
  static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device source;
  std::string newName = name + ".";
  for (int i = 0; i < 6; ++i) newName += Letters[source() % (sizeof Letters - 1)];
  return newName;
}

}  // namespace

std::string FileErrorText(int error) {
  if (error == NotARegularFile) return "not a regular file";
  if (error == EFBIG) return "too large";
  return std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int OpenRegularFile(int folder, const std::string& name, bool followLinks, struct stat& status,
                    const FileCalls& calls) {
  const int fd =
      calls.openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW), 0);
  if (fd < 0) {
    // The link itself, when links are not followed.
    if (errno == ELOOP && !followLinks) errno = NotARegularFile;
    return -1;
  }
  int error = calls.fstat(fd, &status) != 0 ? errno : 0;
  // A pipe, a device or a folder could keep the program waiting for ever.
  if (error == 0 && !S_ISREG(status.st_mode)) error = NotARegularFile;
  if (error == 0) return fd;
  calls.close(fd);
  errno = error;
  return -1;
}

int ReadFileGuarded(int folder, const std::string& name, size_t limit, std::string& bytes,
                    bool followLinks, const FileCalls& calls) {
  bytes.clear();
  struct stat status;
  const int fd = OpenRegularFile(folder, name, followLinks, status, calls);
  if (fd < 0) return errno;
  int error = status.st_size >= 0 && static_cast<uint64_t>(status.st_size) > limit ? EFBIG : 0;
  // The size is only what the file had when opened: the read stops at the
  // bound whatever it meets. It sizes the first read (and one byte more meets
  // the end), so a small file costs no more memory than it holds; a file
  // that says nothing of its size, or grew, is read a chunk at a time. Its
  // room is made at once, so a large file is never copied as it is read.
  const size_t told = static_cast<size_t>(std::max<off_t>(status.st_size, 0));
  if (error == 0) bytes.reserve(told + 1);
  while (error == 0) {
    if (!bytes.empty() && HostChosen()) TheHost().StillReading();
    const size_t start = bytes.size();
    const size_t expected = told > 0 && start <= told ? told + 1 - start : ReadChunk;
    const size_t want = std::min({expected, ReadChunk, limit + 1 - start});
    bytes.resize(start + want);
    const ssize_t got = calls.read(fd, bytes.data() + start, want);
    if (got < 0 && errno == EINTR) {
      bytes.resize(start);
      continue;
    }
    if (got < 0) error = errno;
    bytes.resize(start + static_cast<size_t>(got > 0 ? got : 0));
    if (got <= 0) break;
    if (bytes.size() > limit) error = EFBIG;
  }
  calls.close(fd);
  if (error != 0) bytes.clear();
  return error;
}

int NewFile::Begin(int folder, const std::string& name, const WriteRules& rules) {
  Abandon();
  folder_ = folder;
  name_ = name;
  rules_ = rules;
  // A name nobody else made, never through a link someone planted; one left
  // by a run that crashed is never reused.
  for (int attempt = 0; attempt < MostNewNames; ++attempt) {
    newName_ = NewNameBeside(name);
    fd_ = calls_->openat(folder, newName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  return fd_ >= 0 ? 0 : errno;
}

int NewFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = calls_->write(fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int error = put == 0 ? ENOSPC : errno;
      Abandon();
      return error;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return 0;
}

int NewFile::Finish(const std::function<bool()>& unchanged) {
  if (rules_.looks) {
    // Where the system does not allow it, the new file keeps what it has.
    calls_->fchown(fd_, uid_t(-1), rules_.looks->group);
    calls_->fchmod(fd_, rules_.looks->permissions);
  }
  int error = calls_->fsync(fd_) != 0 ? errno : 0;
  const int fd = fd_;
  fd_ = -1;
  if (calls_->close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && unchanged && !unchanged()) error = FileReplaced;
  if (error == 0 &&
      calls_->renameat(folder_, newName_.c_str(), name_.c_str(), rules_.replace) != 0) {
    error = errno;
  }
  if (error != 0) {
    calls_->unlinkat(folder_, newName_.c_str());
    return error;
  }
  // The new name itself reaches the disk; a folder that cannot be flushed
  // (some file systems) still holds it.
  const int folderFd = calls_->openat(folder_, FolderOf(name_).c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (folderFd >= 0) {
    calls_->fsync(folderFd);
    calls_->close(folderFd);
  }
  return 0;
}

void NewFile::Abandon() {
  if (fd_ < 0) return;
  calls_->close(fd_);
  calls_->unlinkat(folder_, newName_.c_str());
  fd_ = -1;
}

bool LockWhileHolderLives(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (HostChosen() && !TheHost().KeepWaitingToSave()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

int WriteFileSafely(int folder, const std::string& name, std::string_view bytes,
                    const WriteRules& rules, const FileCalls& calls) {
  NewFile file(calls);
  int error = file.Begin(folder, name, rules);
  if (error == 0) error = file.Write(bytes);
  if (error == 0) error = file.Finish();
  return error;
}
