/*
 * Ties a recorder to the host and writes the run's file at most once: from the recorder's
 * end-of-program callback or, failing that, from an exit handler that finds the live object
 * through a file-level pointer.
 */
#include "run_recording.h"

#include <cstdio>
#include <cstdlib>

#include "high_score_replays.h"

namespace {

// The recording whose file is written at std::exit, if any.
RunRecording* writtenAtExit = nullptr;

}  // namespace

RunRecording::RunRecording(Host& host, std::string path, bool keepReplays,
                           std::function<void(const Recording&)> share)
    : recorder_(QUENTARO_PROGRAM_VERSION, host), path_(std::move(path)) {
  if (path_.empty() && !keepReplays && !share) return;
  if (!path_.empty()) {
    // A run whose recording was lost never ends as a success.
    recorder_.onProgramEnd = [this, &host](const Recording& run) {
      if (!SaveOnce(run) && run.end.exitCode == 0) host.Exit(1);
    };
    static const bool registered = std::atexit(SaveAtExit) == 0;
    (void)registered;
    writtenAtExit = this;
  }
  if (keepReplays || share) KeepReplays(recorder_, keepReplays, std::move(share));
  recorder_.Start();
}

RunRecording::~RunRecording() {
  // The exit handler must not reach a destroyed object.
  if (writtenAtExit == this) writtenAtExit = nullptr;
}

bool RunRecording::SaveOnce(const Recording& run) {
  if (saved_) return true;
  // Set before the write, so a failed save is not tried again at exit.
  saved_ = true;
  std::string error;
  if (SaveRecording(path_, run, error)) return true;
  std::fprintf(stderr, "quentaro: the run was not recorded: %s\n", error.c_str());
  return false;
}

void RunRecording::SaveAtExit() {
  RunRecording* recording = writtenAtExit;
  if (recording == nullptr || recording->SaveOnce(recording->recorder_.Snapshot())) return;
  std::fflush(nullptr);
  // An exit handler must not call std::exit again, so the output is flushed by hand and _Exit sets
  // the failing code.
  std::_Exit(1);
}
