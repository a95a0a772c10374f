// The player's own run, recorded from its start: into a file, written once
// when the run ends however it ends (the program's own end, a run-time
// error, the window closed, a signal); into replays/ beside the table
// whenever a score enters it; handed on, the game behind a new entry, to the
// shared table.
#pragma once

#include <functional>
#include <string>

#include "platform/host.h"
#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"

class RunRecording {
 public:
  // Records the run on `host` from now on: into `path` (unless empty), with
  // `keepReplays` the games behind the table's entries, and with `share` set
  // each game behind a new entry handed to it. With none of them, nothing.
  RunRecording(Host& host, std::string path, bool keepReplays,
               std::function<void(const Recording&)> share);
  ~RunRecording();
  RunRecording(const RunRecording&) = delete;
  RunRecording& operator=(const RunRecording&) = delete;

 private:
  // Writes `run` into the file unless it has been: false, said on standard
  // error, when it cannot be.
  bool SaveOnce(const Recording& run);
  // At std::exit: a run ended from outside is written as it stands.
  static void SaveAtExit();

  Recorder recorder_;
  std::string path_;
  bool saved_ = false;
};
