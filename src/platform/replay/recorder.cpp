/*
 * Records a run while it plays on the real host, letting keystrokes and file calls through and
 * noting what they bring. Reads and waits advance the trace, which says when a checkpoint is due.
 * Files are gathered from open to close, and one is stored when its contents or error differ from
 * the last time its name was seen. Snapshot completes a copy of the recording with the files still
 * open and the end of the run, so recording can go on. The counts of opens and of looks must
 * follow the same rules as in the player, which finds files and changes by them.
 */
#include "platform/replay/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/game_in_progress.h"
#include "platform/keyboard.h"

Recorder::Recorder(std::string programVersion, Host& host) : host_(host) {
  recording_.programVersion = std::move(programVersion);
}

void Recorder::Start() {
  if (installed_) return;
  startMicros_ = host_.Now();
  // In front of the calls in place: the rest go straight to them.
  FileCalls calls = fileCalls;
  calls.openat = OpenAt;
  calls.read = Read;
  calls.write = Write;
  calls.close = Close;
  calls.renameat = RenameAt;
  calls.fstat = Fstat;
  calls.stat = Stat;
  installed_.emplace(*this, calls);
}

void Recorder::Stop() { installed_.reset(); }

uint64_t Recorder::Milliseconds() const {
  // Clamped at zero before the cast, as a negative difference would become a huge unsigned time.
  return static_cast<uint64_t>(std::max<int64_t>(0, host_.Now() - startMicros_) / 1000);
}

bool Recorder::HostKeystroke(Keystroke key) {
  // Buffered first, because the recording must say whether there was room; the player compares
  // that with its own buffer at the same read.
  const bool accepted = BufferKeystroke(key);
  recording_.keystrokes.push_back(
      {trace_.ReadOfArrival(), Milliseconds(), key.ascii, key.scan, !accepted});
  return accepted;
}

void Recorder::ReadBegins() {
  // The checkpoint is stored before the snapshot below, so a snapshot at this step includes it.
  if (trace_.ReadBegins()) recording_.checkpoints.push_back(trace_.TakeCheckpoint());
  const bool inGame = GameInProgress();
  // Set only as a game begins, so later reads of the same game do not move it.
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
  // Waits for the next read or wait, so the end of the snapshot is a step the player can
  // recognise. A second request before then replaces the first.
  pendingSnapshot_ = std::move(take);
}

void Recorder::TakePendingSnapshot() {
  if (!pendingSnapshot_) return;
  std::function<void(const Recording&)> take = std::move(pendingSnapshot_);
  // Cleared before the call, so that `take` may ask for another snapshot without it being lost.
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
    // Compared with the last stored state of the name, where open 0 means never seen, so an
    // unchanged file adds no entry.
    if (last.open == 0 || last.error != file.error || last.contents != file.contents) {
      recording.files.push_back({file.open, file.name, file.error, file.contents});
    }
  }
  // Files are stored as they close, which may not be the order they were opened in: open 3 can
  // close before open 2. The player needs them by open.
  std::sort(recording.files.begin(), recording.files.end(),
            [](const RecordedFile& a, const RecordedFile& b) { return a.open < b.open; });
  recording.end = trace_.End(byProgram, exitCode, Milliseconds());
  return recording;
}

void Recorder::Seen(uint64_t open, const std::string& name, int error, std::string contents) {
  RecordedFile& last = lastSeen_[name];
  // Opens 1 and 2 with the same contents and open 5 with new ones leave entries for 1 and 5.
  if (last.open != 0 && last.error == error && last.contents == contents) return;
  last = {open, name, error, std::move(contents)};
  recording_.files.push_back(last);
}

// What a look at a file found, as the program compares it.
static FileVersion VersionIn(const struct stat& status) {
  // Seconds are widened before the multiplication, so a narrow time_t cannot overflow: 5 s and 20
  // ns give 5000000020.
  return {true, status.st_dev, status.st_ino, status.st_size,
          int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

int Recorder::OpenAt(int folder, const char* path, int flags, mode_t mode) {
  Recorder& r = Installed();
  const int fd = Below().openat(folder, path, flags, mode);
  // A folder opened to flush a save is nothing the program reads.
  if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_DIRECTORY) != 0) return fd;
  // The bookkeeping below may change errno, which the program still has to see as the open left
  // it.
  const int error = errno;
  const uint64_t open = ++r.opens_;
  if (fd < 0) {
    // An empty version means not there, so a later Stat that fails too counts as unchanged.
    r.versionRead_[path] = {};
    r.Seen(open, path, PortableError(error), "");
  } else {
    r.openFiles_[fd] = {open, path, ""};
  }
  errno = error;
  return fd;
}

ssize_t Recorder::Read(int fd, void* buffer, size_t count) {
  Recorder& r = Installed();
  const ssize_t got = Below().read(fd, buffer, count);
  auto file = r.openFiles_.find(fd);
  if (got > 0 && file != r.openFiles_.end()) {
    // Keeps what the program read, not what the disk holds; a file read in part is recorded in
    // part.
    file->second.contents.append(static_cast<const char*>(buffer), static_cast<size_t>(got));
  }
  return got;
}

ssize_t Recorder::Write(int fd, const void* buffer, size_t count) {
  Recorder& r = Installed();
  const ssize_t put = Below().write(fd, buffer, count);
  // After a short write only the bytes that went out are hashed: 60 of 100 asked for count as 60.
  if (put > 0) r.trace_.Written(buffer, static_cast<size_t>(put));
  return put;
}

int Recorder::Close(int fd) {
  Recorder& r = Installed();
  auto file = r.openFiles_.find(fd);
  if (file != r.openFiles_.end()) {
    const int error = errno;
    // Done before the real close, after which the system may give the same descriptor to another
    // file.
    r.Seen(file->second.open, file->second.name, file->second.error,
           file->second.error != 0 ? "" : std::move(file->second.contents));
    r.openFiles_.erase(file);
    errno = error;
  }
  return Below().close(fd);
}

int Recorder::RenameAt(int folder, const char* from, const char* to, bool replace) {
  Recorder& r = Installed();
  const int result = Below().renameat(folder, from, to, replace);
  if (result == 0 && r.onSaved) {
    const int error = errno;
    r.onSaved(to);
    errno = error;
  }
  return result;
}

int Recorder::Fstat(int fd, struct stat* status) {
  Recorder& r = Installed();
  const int result = Below().fstat(fd, status);
  auto file = r.openFiles_.find(fd);
  if (result == 0 && file != r.openFiles_.end()) {
    // Taken from the open file, so Stat later compares the path with the file that was read.
    r.versionRead_[file->second.name] = VersionIn(*status);
    // Anything but a regular file is refused as one that may not be read.
    if (!S_ISREG(status->st_mode)) file->second.error = PortableError(EACCES);
  }
  return result;
}

int Recorder::Stat(const char* path, struct stat* status) {
  Recorder& r = Installed();
  const int result = Below().stat(path, status);
  const int error = errno;
  const FileVersion now = result == 0 ? VersionIn(*status) : FileVersion{};
  ++r.stats_;
  // The version read is left as it is, so a changed file is listed at every look until it is read
  // again. A name never opened compares as not there.
  if (now != r.versionRead_[path])
    r.recording_.changedStats.push_back(static_cast<uint32_t>(r.stats_));
  errno = error;
  return result;
}
