#include "platform/replay/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/game_in_progress.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace {
Recorder* active = nullptr;  // the one whose file calls are installed
}

Recorder::Recorder(std::string programVersion) {
  recording_.programVersion = std::move(programVersion);
}

Recorder::~Recorder() { Stop(); }

void Recorder::Start() {
  if (started_) return;
  started_ = true;
  startMicros_ = TheHost().Now();
  active = this;
  previousCalls_ = fileCalls;
  fileCalls.openat = OpenAt;
  fileCalls.read = Read;
  fileCalls.write = Write;
  fileCalls.close = Close;
  fileCalls.renameat = RenameAt;
  fileCalls.fstat = Fstat;
  fileCalls.stat = Stat;
  SetRunTap(this);
}

void Recorder::Stop() {
  if (!started_) return;
  started_ = false;
  if (TheRunTap() == this) SetRunTap(nullptr);
  fileCalls = previousCalls_;
  active = nullptr;
}

uint64_t Recorder::Milliseconds() const {
  return static_cast<uint64_t>(std::max<int64_t>(0, TheHost().Now() - startMicros_) / 1000);
}

bool Recorder::HostKeystroke(Keystroke key) {
  const bool accepted = BufferKeystroke(key);
  recording_.keystrokes.push_back(
      {trace_.ReadOfArrival(), Milliseconds(), key.ascii, key.scan, !accepted});
  return accepted;
}

void Recorder::ReadBegins() {
  if (trace_.ReadBegins()) recording_.checkpoints.push_back(trace_.TakeCheckpoint());
  const bool inGame = GameInProgress();
  if (inGame && !inGame_) gameStartRead_ = trace_.reads;
  inGame_ = inGame;
  TakePendingSnapshot();
}

void Recorder::DelayBegins(uint16_t ms) {
  if (trace_.DelayBegins(ms)) recording_.checkpoints.push_back(trace_.TakeCheckpoint());
  TakePendingSnapshot();
}

void Recorder::Milestone() { recording_.checkpoints.push_back(trace_.TakeCheckpoint()); }

void Recorder::SnapshotAtNextStep(std::function<void(const Recording&)> take) {
  pendingSnapshot_ = std::move(take);
}

void Recorder::TakePendingSnapshot() {
  if (!pendingSnapshot_) return;
  std::function<void(const Recording&)> take = std::move(pendingSnapshot_);
  pendingSnapshot_ = nullptr;
  take(Snapshot());
}

void Recorder::ProgramEnds(int code) {
  if (!onProgramEnd) return;
  std::function<void(const Recording&)> end = std::move(onProgramEnd);
  onProgramEnd = nullptr;
  end(Snapshot(true, code));
}

Recording Recorder::Snapshot(bool byProgram, int exitCode) {
  Recording recording = recording_;
  // A file still open counts with what has been read of it so far.
  std::map<std::string, RecordedFile> seen = lastSeen_;
  for (auto& [fd, file] : openFiles_) {
    RecordedFile& last = seen[file.name];
    if (last.open == 0 || last.error != file.error || last.contents != file.contents) {
      recording.files.push_back({file.open, file.name, file.error, file.contents});
    }
  }
  std::sort(recording.files.begin(), recording.files.end(),
            [](const RecordedFile& a, const RecordedFile& b) { return a.open < b.open; });
  recording.end = trace_.End(byProgram, exitCode, Milliseconds());
  return recording;
}

void Recorder::Seen(uint64_t open, const std::string& name, int error, std::string contents) {
  RecordedFile& last = lastSeen_[name];
  if (last.open != 0 && last.error == error && last.contents == contents) return;
  last = {open, name, error, std::move(contents)};
  recording_.files.push_back(last);
}

// What a look at a file found, as the program compares it.
static FileVersion VersionIn(const struct stat& status) {
  return {true, status.st_dev, status.st_ino, status.st_size,
          int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

int Recorder::OpenAt(int folder, const char* path, int flags, mode_t mode) {
  const int fd = active->previousCalls_.openat(folder, path, flags, mode);
  // A folder opened to flush a save is nothing the program reads.
  if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_DIRECTORY) != 0) return fd;
  const int error = errno;
  const uint64_t open = ++active->opens_;
  if (fd < 0) {
    active->versionRead_[path] = {};
    active->Seen(open, path, PortableError(error), "");
  } else {
    active->openFiles_[fd] = {open, path, ""};
  }
  errno = error;
  return fd;
}

ssize_t Recorder::Read(int fd, void* buffer, size_t count) {
  const ssize_t got = active->previousCalls_.read(fd, buffer, count);
  auto file = active->openFiles_.find(fd);
  if (got > 0 && file != active->openFiles_.end()) {
    file->second.contents.append(static_cast<const char*>(buffer), static_cast<size_t>(got));
  }
  return got;
}

ssize_t Recorder::Write(int fd, const void* buffer, size_t count) {
  const ssize_t put = active->previousCalls_.write(fd, buffer, count);
  if (put > 0) active->trace_.Written(buffer, static_cast<size_t>(put));
  return put;
}

int Recorder::Close(int fd) {
  auto file = active->openFiles_.find(fd);
  if (file != active->openFiles_.end()) {
    const int error = errno;
    active->Seen(file->second.open, file->second.name, file->second.error,
                 file->second.error != 0 ? "" : std::move(file->second.contents));
    active->openFiles_.erase(file);
    errno = error;
  }
  return active->previousCalls_.close(fd);
}

int Recorder::RenameAt(int folder, const char* from, const char* to, bool replace) {
  const int result = active->previousCalls_.renameat(folder, from, to, replace);
  if (result == 0 && active->onSaved) {
    const int error = errno;
    active->onSaved(to);
    errno = error;
  }
  return result;
}

int Recorder::Fstat(int fd, struct stat* status) {
  const int result = active->previousCalls_.fstat(fd, status);
  auto file = active->openFiles_.find(fd);
  if (result == 0 && file != active->openFiles_.end()) {
    active->versionRead_[file->second.name] = VersionIn(*status);
    // Anything but a regular file is refused as one that may not be read.
    if (!S_ISREG(status->st_mode)) file->second.error = PortableError(EACCES);
  }
  return result;
}

int Recorder::Stat(const char* path, struct stat* status) {
  const int result = active->previousCalls_.stat(path, status);
  const int error = errno;
  const FileVersion now = result == 0 ? VersionIn(*status) : FileVersion{};
  ++active->stats_;
  if (now != active->versionRead_[path]) active->recording_.changedStats.push_back(active->stats_);
  errno = error;
  return result;
}
