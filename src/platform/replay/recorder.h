// Records the run in progress: installs itself as the run tap and in front of
// the file calls, and hands out the recording at any moment.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/replay/recording.h"
#include "platform/replay/run_trace.h"
#include "platform/run_tap.h"
#include "platform/textfile.h"

class Recorder : public RunTap {
 public:
  // `host` is the one the run plays on: its clock times the keystrokes.
  Recorder(std::string programVersion, Host& host);

  // From now on every keystroke, read and file is recorded, until Stop.
  void Start();
  void Stop();

  // The run so far, as if it ended now; `byProgram` with the program's code.
  Recording Snapshot(bool byProgram = false, int exitCode = 0);
  // The first keyboard read of the last game begun (0: none yet).
  uint64_t GameStartRead() const { return gameStartRead_; }

  // Called once when the program ends itself, with the whole recording.
  std::function<void(const Recording&)> onProgramEnd;
  // Called when a file has been renamed over `path` (a save completed).
  std::function<void(const std::string& path)> onSaved;
  // Hands `take` the run so far at its next keyboard read or wait, cut there
  // as the host ends a run.
  void SnapshotAtNextStep(std::function<void(const Recording&)> take);

  void ReadBegins() override;
  void ReadEnds(bool characterWaiting) override { trace_.ReadEnds(characterWaiting); }
  bool HostKeystroke(Keystroke key) override;
  void DelayBegins(uint16_t ms) override;
  void SpeakerSet(uint16_t hz) override { trace_.SpeakerSet(hz); }
  void Milestone() override;
  void ProgramEnds(int code) override;

 private:
  struct OpenFile {
    uint64_t open;
    std::string name;
    std::string contents;  // what the program has read of it
    int error = 0;         // EACCES: not a regular file, refused
  };
  static int OpenAt(int folder, const char* name, int flags, mode_t mode);
  static ssize_t Read(int fd, void* buffer, size_t count);
  static ssize_t Write(int fd, const void* buffer, size_t count);
  static int Close(int fd);
  static int RenameAt(int folder, const char* from, const char* to, bool replace);
  void TakePendingSnapshot();
  static int Fstat(int fd, struct stat* status);
  static int Stat(const char* path, struct stat* status);
  // The recorder whose file calls are installed, and the calls they pass on to.
  static Recorder& Installed() { return static_cast<Recorder&>(*TheRunTap()); }
  static const FileCalls& Below() { return Installed().installed_->Before(); }
  // What a file gave: kept when it differs from what it gave last time.
  void Seen(uint64_t open, const std::string& name, int error, std::string contents);
  uint64_t Milliseconds() const;

  Recording recording_;  // made in the newest format, checked by its rules
  RunTrace trace_{recording_.checks};
  Host& host_;
  int64_t startMicros_ = 0;
  std::optional<TapInstalled> installed_;
  uint64_t opens_ = 0;
  std::map<int, OpenFile> openFiles_;             // by descriptor
  std::map<std::string, RecordedFile> lastSeen_;  // by name
  // What each file was when last opened for reading: the program compares
  // that with a look at it (stat) later.
  std::map<std::string, FileVersion> versionRead_;
  uint64_t stats_ = 0;
  std::function<void(const Recording&)> pendingSnapshot_;
  bool inGame_ = false;
  uint64_t gameStartRead_ = 0;
};
