#include "platform/textfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/format.h"
#include "platform/host.h"
#include "platform/system.h"

namespace {

constexpr int EndOfFileMark = 26;     // Ctrl-Z
constexpr size_t BufferSize = 128;    // bytes read or written by one call
constexpr size_t IntegerLength = 32;  // characters of a number that count
constexpr size_t RealLength = 64;

// Symbolic links followed from a name to its file before giving up.
constexpr int MostLinks = 40;

FileVersion VersionFrom(const struct stat& status) {
  return {true, status.st_dev, status.st_ino, status.st_size,
          int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// The file `path` leads to through symbolic links; `path` itself when it is
// no link.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < MostLinks; ++hop) {
    char link[4096];
    ssize_t length = fileCalls.readlink(path.c_str(), link, sizeof link);
    if (length <= 0 || size_t(length) == sizeof link) return path;
    std::string to(link, size_t(length));
    path =
        to.front() == '/' || path.find('/') == std::string::npos ? to : FolderOf(path) + "/" + to;
  }
  return path;
}

// The run-time error number for the operating system's `error`; `otherwise`
// for the errors that mean nothing more particular than a failed read or write.
int ErrorNumber(int error, int otherwise) {
  switch (error) {
    case ENOENT:
      return FileNotFound;
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
      return FileAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DiskFull;
    default:
      return otherwise;
  }
}

// Lets go of everything the file holds: the handle and an unfinished new file.
void Release(TextFile& f) {
  if (f.fd >= 0) fileCalls.close(f.fd);
  f.newFile.Abandon();
  f.fd = -1;
  f.mode = TextFile::Mode::Closed;
  f.buffer.clear();
  f.position = 0;
}

[[noreturn]] void Fail(TextFile& f, int code) {
  Release(f);
  RunError(code);
}

// Refills the read buffer once it is used up; at the end of the file it stays empty.
void Fill(TextFile& f) {
  if (f.position < f.buffer.size() || f.fd < 0) return;
  TheHost().StillReading();
  char chunk[BufferSize];
  ssize_t got;
  do {
    got = fileCalls.read(f.fd, chunk, sizeof chunk);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail(f, ErrorNumber(errno, DiskReadError));
  f.buffer.assign(chunk, static_cast<size_t>(got));
  f.position = 0;
}

// The next character, or -1 at the end of the file (a Ctrl-Z included).
int Peek(TextFile& f) {
  Fill(f);
  if (f.position == f.buffer.size()) return -1;
  int c = static_cast<unsigned char>(f.buffer[f.position]);
  return c == EndOfFileMark ? -1 : c;
}

// The run of characters above code 32 after any of code 32 or below; the
// first `counted` of them.
std::string ReadToken(TextFile& f, size_t counted) {
  while (Peek(f) >= 0 && Peek(f) <= ' ') ++f.position;
  std::string token;
  for (int c = Peek(f); c > ' '; c = Peek(f)) {
    if (token.size() < counted) token += static_cast<char>(c);
    ++f.position;
  }
  return token;
}

// The length of the run of digits at `text[at]`.
size_t Digits(const std::string& text, size_t at) {
  size_t n = 0;
  while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') ++n;
  return n;
}

size_t Sign(const std::string& text, size_t at) {
  return at < text.size() && (text[at] == '+' || text[at] == '-') ? 1 : 0;
}

bool IsInteger(const std::string& text) {
  size_t at = Sign(text, 0);
  size_t digits = Digits(text, at);
  return digits > 0 && at + digits == text.size();
}

bool IsReal(const std::string& text) {
  size_t at = Sign(text, 0);
  size_t digits = Digits(text, at);
  if (digits == 0) return false;
  at += digits;
  if (at < text.size() && text[at] == '.') {
    digits = Digits(text, at + 1);
    if (digits == 0) return false;
    at += 1 + digits;
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    at += 1 + Sign(text, at + 1);
    digits = Digits(text, at);
    if (digits == 0) return false;
    at += digits;
  }
  return at == text.size();
}

void Flush(TextFile& f) {
  if (int error = f.newFile.Write(f.buffer)) Fail(f, ErrorNumber(error, DiskFull));
  f.buffer.clear();
}

}  // namespace

TextFile::~TextFile() { Release(*this); }

FileVersion VersionOf(const std::string& name) {
  struct stat status;
  if (fileCalls.stat(name.c_str(), &status) != 0) return {};
  return VersionFrom(status);
}

SaveLock::SaveLock(const std::string& name) {
  // The folder itself, not a file in it: nothing is read or written here.
  fd_ = ::open(FolderOf(FollowLinks(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0) LockWhileHolderLives(fd_);
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);  // and the lock with it
}

void Assign(TextFile& f, const std::string& name) {
  f.name = name;
  f.inMemory = false;
}

void AssignText(TextFile& f, std::string_view text) {
  f.text = text;
  f.inMemory = true;
}

bool ResetIfExists(TextFile& f) {
  Release(f);
  f.version = {};
  if (f.inMemory) {
    f.buffer = f.text;
  } else {
    struct stat status;
    f.fd = OpenRegularFile(AT_FDCWD, f.name, true, status, fileCalls);
    if (f.fd < 0 && errno == ENOENT) return false;
    if (f.fd < 0) Fail(f, ErrorNumber(errno, FileAccessDenied));
    f.version = VersionFrom(status);
  }
  f.mode = TextFile::Mode::Input;
  return true;
}

void Reset(TextFile& f) {
  if (!ResetIfExists(f)) Fail(f, FileNotFound);
}

void Rewrite(TextFile& f) {
  Release(f);
  const std::string target = FollowLinks(f.name);
  // An existing file that may not be written stays as it is; the new one
  // takes its permissions and group.
  WriteRules rules;
  int old = fileCalls.openat(AT_FDCWD, target.c_str(), O_WRONLY | O_NONBLOCK, 0);
  if (old < 0 && errno != ENOENT) Fail(f, ErrorNumber(errno, FileAccessDenied));
  if (old >= 0) {
    struct stat status;
    if (fileCalls.fstat(old, &status) == 0) rules.looks = LooksOf(status);
    fileCalls.close(old);
  }
  if (int error = f.newFile.Begin(AT_FDCWD, target, rules)) {
    Fail(f, ErrorNumber(error, FileAccessDenied));
  }
  f.mode = TextFile::Mode::Output;
}

void Close(TextFile& f) {
  if (f.mode == TextFile::Mode::Output) {
    Flush(f);
    if (int error = f.newFile.Finish()) Fail(f, ErrorNumber(error, DiskFull));
  }
  Release(f);
}

bool CloseUnlessReplaced(TextFile& f, const FileVersion& read) {
  Flush(f);
  const std::string name = f.name;
  const int error = f.newFile.Finish([&name, &read] { return VersionOf(name) == read; });
  if (error == FileReplaced) {
    Release(f);
    return false;
  }
  if (error != 0) Fail(f, ErrorNumber(error, DiskFull));
  Release(f);
  return true;
}

void Read(TextFile& f, std::string& text, size_t maxLength) {
  text.clear();
  for (int c = Peek(f); text.size() < maxLength && c >= 0 && c != '\r' && c != '\n'; c = Peek(f)) {
    text += static_cast<char>(c);
    ++f.position;
  }
}

void Read(TextFile& f, int16_t& value) {
  value = 0;
  std::string token = ReadToken(f, IntegerLength);
  if (token.empty()) return;
  if (!IsInteger(token)) Fail(f, InvalidNumericFormat);
  long number = std::strtol(token.c_str(), nullptr, 10);
  if (number < INT16_MIN || number > INT16_MAX) Fail(f, InvalidNumericFormat);
  value = static_cast<int16_t>(number);
}

void Read(TextFile& f, double& value) {
  value = 0;
  std::string token = ReadToken(f, RealLength);
  if (token.empty()) return;
  if (!IsReal(token)) Fail(f, InvalidNumericFormat);
  double number = std::strtod(token.c_str(), nullptr);
  if (!std::isfinite(number)) Fail(f, InvalidNumericFormat);
  value = number;
}

void ReadLn(TextFile& f) {
  for (int c = Peek(f); c >= 0; c = Peek(f)) {
    ++f.position;
    if (c == '\n') return;  // a line end made bare by a conversion
    if (c == '\r') {
      if (Peek(f) == '\n') ++f.position;
      return;
    }
  }
}

void Write(TextFile& f, std::string_view text) {
  f.buffer += text;
  if (f.buffer.size() >= BufferSize) Flush(f);
}

void Write(TextFile& f, char c) { Write(f, std::string_view(&c, 1)); }

void Write(TextFile& f, int32_t value) { Write(f, std::to_string(value)); }

void Write(TextFile& f, double value, int width, int decimals) {
  Write(f, FormatReal(value, width, decimals));
}

void WriteLn(TextFile& f) { Write(f, "\r\n"); }
