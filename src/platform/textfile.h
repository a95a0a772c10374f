// Text files of the run time. Every failure ends the program at once with the
// run-time error report (RunError): 2 file not found, 4 no free handle,
// 5 access denied, 100 read error, 101 disk full, 106 a number that is not
// one.
//
// Reading:
// - A character of code 26 (Ctrl-Z) is the end of the file for every read
//   and is never consumed, so every read after it meets the end again.
// - Read(f, text, n) takes characters until n are taken, the next one is CR
//   or LF (not consumed) or the file ends.
// - A number first skips every character of code 32 or below, line ends
//   included, then takes the run of characters above 32 that follows. Only
//   the first 32 characters of that run count for an integer and the first
//   64 for a real; the rest of the run is consumed and dropped. An empty run
//   (the end of the file came first) reads as 0 without an error. Otherwise
//   the run must be an integer, [+-]digits, in -32768..32767, or a real,
//   [+-]digits[.digits][(E|e)[+-]digits], within the range of a double; any
//   other run, a 16-bit overflow among them, is error 106.
// - ReadLn(f) consumes up to and including the next CR and an LF right after
//   it, or the next LF, stopping early at the end of the file. So a file whose
//   CR LF line ends were converted to bare LFs reads as it did before.
//
// Writing: Rewrite never touches an existing file of that name. The text goes
// to a new file of a name no other file has, beside the file (beside the file
// a symbolic link leads to, when the name is one); Close gives it the old
// file's permissions and, where the system allows, its group, flushes it to
// the disk and renames it over the old file. When any of that fails, the new
// file is removed, the old one is left as it was, and the program ends with
// the error's number.
//
// Only regular files are read: anything else (a folder, a pipe, a device) is
// refused with error 5 before a byte is read, and opening never waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_calls.h"
#include "platform/safe_files.h"

// Which file a name stood for when it was read: a save by anyone else
// replaces or changes it.
struct FileVersion {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0;  // nanoseconds
  bool operator==(const FileVersion&) const = default;
};
FileVersion VersionOf(const std::string& name);

// While it lives, other instances of the game that save `name` wait for
// this one (an advisory lock on the folder the file is in), for as long as
// it lives. Where the folder cannot be locked, or the host ends the wait
// (the program is being ended), saving goes on without.
class SaveLock {
 public:
  explicit SaveLock(const std::string& name);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  int fd_ = -1;
};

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
  int fd = -1;         // the file Reset opened
  std::string buffer;  // characters read and not yet taken, or written and not yet flushed
  size_t position = 0;
  FileVersion version;         // of the file Reset opened
  NewFile newFile{fileCalls};  // where Rewrite's text goes until Close
};

void Assign(TextFile& f, const std::string& name);
// Makes `text` the contents that Reset reads.
void AssignText(TextFile& f, std::string_view text);

void Reset(TextFile& f);
// Reset, except that a file that does not exist is no error: returns false.
bool ResetIfExists(TextFile& f);
void Rewrite(TextFile& f);
void Close(TextFile& f);
// Close after Rewrite, except that when the file `f` names is no longer the
// one `read` saw (another program saved meanwhile) right before the new text
// would replace it, the new text is dropped and the result is false.
bool CloseUnlessReplaced(TextFile& f, const FileVersion& read);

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
