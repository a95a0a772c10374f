// The operating system's calls, as POSIX defines them, on Windows: the one
// place where the game's files, folders and signals meet Win32. The Windows
// build includes this header first in every source file, so the game and the
// platform are one code base.
//
// - Paths are UTF-8 strings, handed to Windows as UTF-16.
// - Renaming over a file replaces it in one step, written through to the disk.
// - Opening never gives a device (CON, NUL, COM1 ...) or a folder to a caller
//   that asked for a file to read or write: only regular files are opened,
//   anything else is refused with EACCES.
// - A file's identity (st_dev, st_ino) is the volume and the file index, and
//   st_mtim has the last write time to 100 ns.
// - A folder opened with O_DIRECTORY names the files of openat and the other
//   *at calls. flock on it takes a lock of this session's named after the
//   folder (no file is made in it), and never waits: LOCK_NB or not, a lock
//   held elsewhere is EWOULDBLOCK. flock on a file locks it whole
//   (LockFileEx). Closing lets go of either.
// - The signals the game ends on, SIGINT and SIGTERM, come from the console
//   and from the end of the session (below).
#pragma once

#include <errno.h>
// Before open and close are renamed below: the streams' own keep their names.
#include <fcntl.h>
#include <io.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <fstream>
#include <iostream>

#ifdef __cplusplus
extern "C++" {

typedef int uid_t;
typedef int gid_t;
// A file index has 64 bits (Windows's own ino_t has 16).
typedef uint64_t quentaro_ino_t;
#define ino_t quentaro_ino_t

#define O_CLOEXEC O_NOINHERIT
#define O_NONBLOCK 0
#define O_NOFOLLOW 0
#define O_DIRECTORY 0x10000000
// Errors Windows never gives, numbered apart from the C run time's own.
#ifndef EDQUOT
#define EDQUOT 150
#endif
#ifndef ESTALE
#define ESTALE 151
#endif
// No set-user-ID or set-group-ID bits on Windows.
#define S_ISUID 0
#define S_ISGID 0
#ifndef S_IFLNK
#define S_IFLNK 0xA000
#define S_ISLNK(mode) (((mode)&S_IFMT) == S_IFLNK)
#endif

// Binary always: the game's files keep their CR LF line ends as written.
#define open quentaro_open
int quentaro_open(const char* path, int flags, int mode = 0666);
// With counts of size_t, as POSIX has them.
ssize_t read(int fd, void* buffer, size_t count);
ssize_t write(int fd, const void* buffer, size_t count);

#undef stat
#undef fstat
#define access(path, mode) quentaro_access(path, mode)
int quentaro_access(const char* path, int mode);
#define close quentaro_close
extern "C" int quentaro_close(int fd);
#define chdir quentaro_chdir
extern "C" int quentaro_chdir(const char* path);
#define stat quentaro_stat
#define fstat quentaro_fstat
// The player's folders hold no links the game makes or follows: a look at a
// file itself is a look at the file.
#define lstat quentaro_stat
#define rename quentaro_rename
#define unlink quentaro_unlink
struct quentaro_stat {
  dev_t st_dev;
  ino_t st_ino;
  mode_t st_mode;
  unsigned st_nlink;
  uid_t st_uid;
  gid_t st_gid;
  off_t st_size;
  struct timespec st_mtim;
};
int quentaro_stat(const char* path, struct quentaro_stat* status);
int quentaro_fstat(int fd, struct quentaro_stat* status);
int quentaro_rename(const char* from, const char* to);
int quentaro_unlink(const char* path);
namespace std {
using ::quentaro_rename;
}

// Names relative to a folder: the current one (AT_FDCWD), or a folder opened
// with O_DIRECTORY.
#define AT_FDCWD (-100)
#define RENAME_NOREPLACE 1
int openat(int folder, const char* name, int flags, mode_t mode);
int renameat(int fromFolder, const char* from, int toFolder, const char* to);
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
int unlinkat(int folder, const char* name, int flags);
int mkdirat(int folder, const char* name, mode_t mode);
int link(const char* from, const char* to);
int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags);

// Sleeps until `clock` (CLOCK_MONOTONIC or CLOCK_REALTIME) reads `request`
// (TIMER_ABSTIME), or for `request`: on a high-resolution timer where Windows
// has one (10 since 2018), else on the system timer's whole milliseconds.
#define clock_nanosleep quentaro_clock_nanosleep
int quentaro_clock_nanosleep(clockid_t clock, int flags, const struct timespec* request,
                             struct timespec* remain);

inline struct tm* localtime_r(const time_t* time, struct tm* result) {
  return localtime_s(result, time) == 0 ? result : nullptr;
}

// Whether the file or folder may be written (W_OK): not marked read-only.
#define AT_EACCESS 0x200
int faccessat(int folder, const char* name, int mode, int flags);

// A new folder named `pattern` with its last six X's made unique.
char* mkdtemp(char* pattern);
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);

int fsync(int fd);
int fchmod(int fd, mode_t mode);
int fchown(int fd, uid_t owner, gid_t group);
ssize_t readlink(const char* path, char* buffer, size_t size);

#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8
int flock(int fd, int operation);

// SIGINT is Ctrl+C and Ctrl+Break in the console the game was started from,
// SIGHUP that console closing, SIGTERM the player logging off and the system
// shutting down (to a program with a window, the session's end comes as a
// window message: the desktop host passes it on as SIGTERM). A handler runs on a thread of its own,
// and the program has a few seconds after it to end by itself.
#ifndef SIGHUP
#define SIGHUP 1
#endif
typedef _sigset_t sigset_t;
struct sigaction {
  void (*sa_handler)(int);
  sigset_t sa_mask;
  int sa_flags;
};
int sigaction(int signal, const struct sigaction* action, struct sigaction* old);
inline int sigemptyset(sigset_t* set) { return *set = 0, 0; }
inline int sigaddset(sigset_t* set, int signal) { return *set |= sigset_t(1) << signal, 0; }
// Console events come on a thread of their own: no thread has signals to mask.
#undef pthread_sigmask
inline int pthread_sigmask(int, const sigset_t*, sigset_t* old) { return old ? *old = 0, 0 : 0; }
#ifndef SIG_BLOCK
#define SIG_BLOCK 0
#define SIG_SETMASK 2
#endif

}  // extern "C++"
#endif
