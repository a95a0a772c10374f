// Text files of the run time. Every failure ends the program at once with the
// run-time error report (RunError): 2 file not found, 4 no free handle,
// 5 access denied, 100 read error, 101 disk full, 106 a number that is not
// one.
//
// Reading:
// - A character of code 26 (Ctrl-Z) is the end of the file for every read
//   and is never consumed, so every read after it meets the end again.
// - Read(f, text, n) takes characters until n are taken, the next one is CR
//   (not consumed) or the file ends.
// - A number first skips every character of code 32 or below, line ends
//   included, then takes the run of characters above 32 that follows. Only
//   the first 32 characters of that run count for an integer and the first
//   64 for a real; the rest of the run is consumed and dropped. An empty run
//   (the end of the file came first) reads as 0 without an error. Otherwise
//   the run must be an integer, [+-]digits, in -32768..32767, or a real,
//   [+-]digits[.digits][(E|e)[+-]digits], within the range of a double; any
//   other run, a 16-bit overflow among them, is error 106.
// - ReadLn(f) consumes up to and including the next CR and an LF right after
//   it, stopping early at the end of the file.
//
// Writing: Rewrite never touches an existing file of that name. The text goes
// to "<name>.new" beside it; Close flushes it to the disk and renames it over
// the old file. When any of that fails, the new file is removed, the old one
// is left as it was, and the program ends with the error's number.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The operating system's file calls, as POSIX defines them (-1 and errno on
// failure). Tests replace them to make any one of them fail.
struct FileCalls {
  int (*open)(const char* path, int flags);  // creates with mode 0666 less the umask
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
};
extern const FileCalls SystemFileCalls;
extern FileCalls fileCalls;  // the calls in use, SystemFileCalls at start

struct TextFile {
  enum class Mode { Closed, Input, Output };

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // A file that goes out of scope still open is closed, and an unfinished
  // new file removed. An error does not wait for this: the failing call lets
  // go of its file before it ends the program.
  ~TextFile();

  std::string name;
  bool inMemory = false;  // Reset reads `text` instead of a file
  std::string text;       // the in-memory text
  Mode mode = Mode::Closed;
  int fd = -1;
  std::string buffer;  // characters read and not yet taken, or written and not yet flushed
  size_t position = 0;
  std::string newName;  // where Rewrite's text goes until Close
};

void Assign(TextFile& f, const std::string& name);
// Makes `text` the contents that Reset reads.
void AssignText(TextFile& f, std::string_view text);

void Reset(TextFile& f);
// Reset, except that a file that does not exist is no error: returns false.
bool ResetIfExists(TextFile& f);
void Rewrite(TextFile& f);
void Close(TextFile& f);

void Read(TextFile& f, std::string& text, size_t maxLength);
void Read(TextFile& f, int16_t& value);
void Read(TextFile& f, double& value);
void ReadLn(TextFile& f);

void Write(TextFile& f, std::string_view text);
void Write(TextFile& f, char c);
void Write(TextFile& f, int32_t value);  // no field width
// FormatReal(value, width, decimals).
void Write(TextFile& f, double value, int width, int decimals);
void WriteLn(TextFile& f);  // CR LF
