#include "platform/windows/posix.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/windows/high_resolution_timer.h"

// Written after windows.h, whose own names would otherwise be renamed too.
#undef open
#undef access
#undef close
#undef chdir
#undef stat
#undef fstat
#undef rename
#undef unlink

namespace {

// The UTF-16 form of a UTF-8 path; empty (with errno set) when it is not UTF-8.
std::wstring Wide(const char* path) {
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (length <= 1) {
    errno = ENOENT;
    return {};
  }
  std::wstring wide(size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
  wide.pop_back();
  return wide;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NOT_SAME_DEVICE:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

int Failed() {
  errno = ErrnoOf(GetLastError());
  return -1;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Seconds and nanoseconds since 1970 of a time in 100 ns steps since 1601.
struct timespec UnixTime(FILETIME time) {
  constexpr int64_t From1601To1970 = 116444736000000000;
  const int64_t steps = (int64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) - From1601To1970;
  struct timespec unix {};
  unix.tv_sec = time_t(steps / 10000000);
  unix.tv_nsec = long(steps % 10000000) * 100;
  return unix;
}

int StatusOf(HANDLE handle, struct quentaro_stat* status) {
  *status = {};
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      status->st_mode = S_IFIFO | 0666;
      return 0;
    case FILE_TYPE_CHAR:
      status->st_mode = S_IFCHR | 0666;
      return 0;
    default:
      if (GetLastError() != NO_ERROR) return Failed();
      status->st_mode = S_IFCHR | 0666;
      return 0;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return Failed();
  const bool folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  const bool readOnly = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
  status->st_mode = (folder ? S_IFDIR | 0111 : S_IFREG) | (readOnly ? 0444 : 0666);
  status->st_dev = info.dwVolumeSerialNumber;
  status->st_ino = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  status->st_nlink = info.nNumberOfLinks;
  status->st_size = int64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  status->st_mtim = UnixTime(info.ftLastWriteTime);
  return 0;
}

// Every handle lets others read, write, rename and delete the file meanwhile,
// as a POSIX file does: a save replaces the table while someone reads it.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The folders that O_DIRECTORY opened, by their handle's number: where they
// are, and the lock that flock takes on them (a named mutex of this session,
// so that no file is left in the folder).
struct Folder {
  std::string path;
  HANDLE lock = nullptr;
  bool held = false;
};
std::mutex foldersLock;
std::map<int, Folder> folders;

bool IsFolder(int fd) {
  std::lock_guard<std::mutex> hold(foldersLock);
  return folders.count(fd) != 0;
}

// Lets go of a folder's lock and forgets it.
void Forget(int fd) {
  std::lock_guard<std::mutex> hold(foldersLock);
  auto found = folders.find(fd);
  if (found == folders.end()) return;
  if (found->second.held) ReleaseMutex(found->second.lock);
  if (found->second.lock) CloseHandle(found->second.lock);
  folders.erase(found);
}

// `name` in the folder `folder` stands for; empty (errno EBADF) for a handle
// that is no folder.
std::string InFolder(int folder, const char* name) {
  if (folder == AT_FDCWD || name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':')) {
    return name;
  }
  std::lock_guard<std::mutex> hold(foldersLock);
  auto found = folders.find(folder);
  if (found == folders.end()) {
    errno = EBADF;
    return {};
  }
  return found->second.path + "\\" + name;
}

// The names Windows keeps for its devices, in every folder and with any
// extension: CON, PRN, AUX, NUL, COM1..9, LPT1..9.
bool IsDeviceName(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
  }
  std::string stem;
  for (const char* c = name; *c && *c != '.'; ++c) stem += char(toupper((unsigned char)*c));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// A folder's handle: for names in it, and for the lock of saves in it.
int OpenFolder(const char* path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return -1;
  HANDLE handle = CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    errno = ENOTDIR;
    return -1;
  }
  const int fd = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    CloseHandle(handle);
    return -1;
  }
  Forget(fd);
  std::lock_guard<std::mutex> hold(foldersLock);
  folders[fd] = {path};
  return fd;
}

// The mutex that stands for the folder `handle` is: named after its full
// path, letters in one case, so every way to name the folder finds it.
HANDLE FolderMutex(HANDLE handle) {
  std::wstring path(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), 0);
  if (length == 0 || length >= path.size()) return nullptr;
  path.resize(length);
  CharUpperBuffW(path.data(), DWORD(path.size()));
  uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (wchar_t c : path) hash = (hash ^ uint16_t(c)) * 1099511628211u;
  wchar_t name[64];
  swprintf(name, 64, L"Local\\quentaro-saves-%016llx", (unsigned long long)hash);
  return CreateMutexW(nullptr, FALSE, name);
}

// flock on a folder. A lock whose holder ended without letting go is free.
int LockFolder(int fd, int operation) {
  std::lock_guard<std::mutex> hold(foldersLock);
  Folder& folder = folders[fd];
  if (operation & LOCK_UN) {
    if (folder.held) ReleaseMutex(folder.lock);
    folder.held = false;
    return 0;
  }
  if (folder.held) return 0;
  if (!folder.lock) folder.lock = FolderMutex(HandleOf(fd));
  if (!folder.lock) return Failed();
  // A wait for another process's save never blocks: LOCK_NB or not, the
  // caller waits in steps of its own.
  switch (WaitForSingleObject(folder.lock, 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      folder.held = true;
      return 0;
    case WAIT_TIMEOUT:
      errno = EWOULDBLOCK;
      return -1;
    default:
      return Failed();
  }
}

// Every file the C run time opens is a binary one: no CR LF is turned into
// LF, no Ctrl-Z ends a file early.
const int binaryFiles = _fmode = _O_BINARY;

// The signal handlers the console's events call, by signal.
std::atomic<void (*)(int)> handlers[SIGHUP + SIGTERM + 1];

// Ctrl+C and Ctrl+Break are SIGINT; the console closing is SIGHUP; logging
// off and shutting down are SIGTERM.
int SignalOf(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return SIGINT;
  return event == CTRL_CLOSE_EVENT ? SIGHUP : SIGTERM;
}

BOOL WINAPI ConsoleEvent(DWORD event) {
  const int signal = SignalOf(event);
  void (*handler)(int) = handlers[signal].load();
  if (!handler || handler == SIG_DFL || handler == SIG_IGN) return handler == SIG_IGN;
  handler(signal);
  // Past a close, a log-off or a shut-down the system ends the process once
  // this returns: the program is given the time to end by itself first.
  if (signal != SIGINT) Sleep(5000);
  return TRUE;
}

constexpr int MoveAttempts = 100;
constexpr DWORD MoveRetryMillis = 10;

// A new name for a file; with `replace`, over a file that has it.
int Move(const std::string& from, const std::string& to, bool replace) {
  if (from.empty() || to.empty()) return -1;
  const std::wstring wideFrom = Wide(from.c_str()), wideTo = Wide(to.c_str());
  if (wideFrom.empty() || wideTo.empty()) return -1;
  // One step: the old file is there until the new one has taken its name.
  const DWORD how = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  // A file that is open cannot be replaced, whoever holds it: another game
  // reading the table holds it a moment, so the move is tried for a second.
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), how)) return 0;
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
        attempt == MoveAttempts) {
      return Failed();
    }
    Sleep(MoveRetryMillis);
    SetLastError(error);
  }
}

int64_t Nanoseconds(const struct timespec& time) {
  return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

int64_t NowNanoseconds(clockid_t clock) {
  struct timespec now {};
  clock_gettime(clock, &now);
  return Nanoseconds(now);
}

void SleepNanoseconds(int64_t nanoseconds) {
  if (const HANDLE timer = HighResolutionTimer()) {
    LARGE_INTEGER due;
    due.QuadPart = -std::max<int64_t>(nanoseconds / 100, 1);  // relative, in 100 ns
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(timer, INFINITE);
      return;
    }
  }
  Sleep(DWORD(std::min<int64_t>((nanoseconds + 999999) / 1000000, INFINITE - 1)));
}

}  // namespace

int quentaro_clock_nanosleep(clockid_t clock, int flags, const struct timespec* request,
                             struct timespec* remain) {
  if ((clock != CLOCK_MONOTONIC && clock != CLOCK_REALTIME) || request->tv_nsec < 0 ||
      request->tv_nsec >= 1000000000) {
    return EINVAL;
  }
  const int64_t end = Nanoseconds(*request) + (flags & TIMER_ABSTIME ? 0 : NowNanoseconds(clock));
  for (int64_t left; (left = end - NowNanoseconds(clock)) > 0;) SleepNanoseconds(left);
  if (remain) *remain = {};
  return 0;
}

int quentaro_open(const char* path, int flags, int) {
  if (flags & O_DIRECTORY) return OpenFolder(path);
  if (IsDeviceName(path)) {
    errno = EACCES;
    return -1;
  }
  const std::wstring wide = Wide(path);
  if (wide.empty()) return -1;
  DWORD access = 0;
  switch (flags & (_O_RDONLY | _O_WRONLY | _O_RDWR)) {
    case _O_WRONLY:
      access = GENERIC_WRITE;
      break;
    case _O_RDWR:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      access = GENERIC_READ;
  }
  DWORD creation = OPEN_EXISTING;
  if ((flags & _O_CREAT) && (flags & _O_EXCL)) {
    creation = CREATE_NEW;
  } else if ((flags & _O_CREAT) && (flags & _O_TRUNC)) {
    creation = CREATE_ALWAYS;
  } else if (flags & _O_CREAT) {
    creation = OPEN_ALWAYS;
  } else if (flags & _O_TRUNC) {
    creation = TRUNCATE_EXISTING;
  }
  // A folder is refused here (it needs FILE_FLAG_BACKUP_SEMANTICS to open).
  HANDLE handle = CreateFileW(wide.c_str(), access, ShareAll, nullptr, creation,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  // CON, NUL, COM1, a pipe: a name that is no file on a disk.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    errno = EACCES;
    return -1;
  }
  int crtFlags = _O_BINARY | (flags & (_O_RDONLY | _O_WRONLY | _O_RDWR | _O_APPEND));
  if (flags & O_NOINHERIT) crtFlags |= _O_NOINHERIT;
  const int fd = _open_osfhandle(intptr_t(handle), crtFlags);
  if (fd < 0) {
    CloseHandle(handle);
    return -1;
  }
  Forget(fd);  // a folder that had this number before is closed
  return fd;
}

int openat(int folder, const char* name, int flags, mode_t mode) {
  const std::string path = InFolder(folder, name);
  return path.empty() ? -1 : quentaro_open(path.c_str(), flags, mode);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  return Move(InFolder(fromFolder, from), InFolder(toFolder, to), true);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  return Move(InFolder(fromFolder, from), InFolder(toFolder, to), !(flags & RENAME_NOREPLACE));
}

int unlinkat(int folder, const char* name, int) {
  const std::string path = InFolder(folder, name);
  return path.empty() ? -1 : quentaro_unlink(path.c_str());
}

int mkdirat(int folder, const char* name, mode_t) {
  const std::string path = InFolder(folder, name);
  if (path.empty()) return -1;
  const std::wstring wide = Wide(path.c_str());
  if (wide.empty()) return -1;
  return CreateDirectoryW(wide.c_str(), nullptr) ? 0 : Failed();
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int) {
  const std::string fromPath = InFolder(fromFolder, from), toPath = InFolder(toFolder, to);
  if (fromPath.empty() || toPath.empty()) return -1;
  const std::wstring wideFrom = Wide(fromPath.c_str()), wideTo = Wide(toPath.c_str());
  if (wideFrom.empty() || wideTo.empty()) return -1;
  return CreateHardLinkW(wideTo.c_str(), wideFrom.c_str(), nullptr) ? 0 : Failed();
}

int link(const char* from, const char* to) { return linkat(AT_FDCWD, from, AT_FDCWD, to, 0); }

// No more than a CRT call takes at once.
constexpr size_t LargestTransfer = 1 << 30;

ssize_t read(int fd, void* buffer, size_t count) {
  return _read(fd, buffer, unsigned(count < LargestTransfer ? count : LargestTransfer));
}

ssize_t write(int fd, const void* buffer, size_t count) {
  return _write(fd, buffer, unsigned(count < LargestTransfer ? count : LargestTransfer));
}

int quentaro_stat(const char* path, struct quentaro_stat* status) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return -1;
  HANDLE handle = CreateFileW(wide.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  const int result = StatusOf(handle, status);
  CloseHandle(handle);
  return result;
}

int quentaro_fstat(int fd, struct quentaro_stat* status) {
  HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  return StatusOf(handle, status);
}

int quentaro_rename(const char* from, const char* to) { return Move(from, to, true); }

int quentaro_access(const char* path, int mode) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return -1;
  return _waccess(wide.c_str(), mode & (R_OK | W_OK));
}

extern "C" int quentaro_chdir(const char* path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return -1;
  return SetCurrentDirectoryW(wide.c_str()) ? 0 : Failed();
}

int quentaro_unlink(const char* path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return -1;
  return DeleteFileW(wide.c_str()) ? 0 : Failed();
}

int faccessat(int folder, const char* name, int mode, int) {
  const std::string path = InFolder(folder, name);
  if (path.empty()) return -1;
  return quentaro_access(path.c_str(), mode);
}

char* mkdtemp(char* pattern) {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const size_t length = strlen(pattern);
  if (length < 6 || strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = length - 6; i < length; ++i) {
      unsigned int random = 0;
      rand_s(&random);
      pattern[i] = Letters[random % (sizeof Letters - 1)];
    }
    const std::wstring wide = Wide(pattern);
    if (wide.empty()) return nullptr;
    if (CreateDirectoryW(wide.c_str(), nullptr)) return pattern;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      Failed();
      return nullptr;
    }
  }
  errno = EEXIST;
  return nullptr;
}

int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _putenv_s(name, value) == 0 ? 0 : (errno = EINVAL, -1);
}

int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : (errno = EINVAL, -1); }

extern "C" int quentaro_close(int fd) {
  Forget(fd);
  return _close(fd);
}

// A folder's names reach the disk with the rename that gave them
// (MOVEFILE_WRITE_THROUGH): there is nothing more to flush.
int fsync(int fd) {
  if (IsFolder(fd)) return 0;
  return FlushFileBuffers(HandleOf(fd)) ? 0 : Failed();
}

// A file on Windows takes its access from its folder: there is nothing to copy.
int fchmod(int, mode_t) { return 0; }
int fchown(int, uid_t, gid_t) { return 0; }

// Links are not followed on Windows: a name is its own file.
ssize_t readlink(const char*, char*, size_t) {
  errno = EINVAL;
  return -1;
}

int flock(int fd, int operation) {
  if (IsFolder(fd)) return LockFolder(fd, operation);
  HANDLE handle = HandleOf(fd);
  OVERLAPPED whole{};
  if (operation & LOCK_UN)
    return UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole) ? 0 : Failed();
  DWORD how = 0;
  if (operation & LOCK_EX) how |= LOCKFILE_EXCLUSIVE_LOCK;
  if (operation & LOCK_NB) how |= LOCKFILE_FAIL_IMMEDIATELY;
  if (LockFileEx(handle, how, 0, MAXDWORD, MAXDWORD, &whole)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
    errno = EWOULDBLOCK;
    return -1;
  }
  return Failed();
}

int sigaction(int signal, const struct sigaction* action, struct sigaction* old) {
  if (signal != SIGINT && signal != SIGTERM && signal != SIGHUP) {
    errno = EINVAL;
    return -1;
  }
  if (old) *old = {handlers[signal].load(), 0, 0};
  if (action) {
    handlers[signal].store(action->sa_handler);
    static const bool installed = SetConsoleCtrlHandler(ConsoleEvent, TRUE);
    (void)installed;
  }
  return 0;
}
