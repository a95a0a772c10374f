// The steps of a run and the hashes of what it did, kept the same way by the
// recorder and by the player so that the two compare.
#pragma once

#include <cstdint>

#include "platform/replay/hash.h"
#include "platform/replay/recording.h"

struct RunTrace {
  explicit RunTrace(CheckpointRules rules) : checks(rules) {}

  CheckpointRules checks;
  uint64_t reads = 0;      // keyboard reads begun
  uint64_t delays = 0;     // waits begun
  uint64_t programMs = 0;  // the sum of the waits: the run's own time
  bool inRead = false;
  RunHash speaker, files;

  // True when a checkpoint is due: the program has begun to wait on a screen
  // for a key (a read right after one that found nothing, with no wait
  // between).
  bool ReadBegins() {
    ++reads;
    inRead = true;
    const bool spinStarts = lastReadEmpty_ && !spinChecked_;
    if (spinStarts) spinChecked_ = true;
    return spinStarts;
  }
  void ReadEnds(bool characterWaiting) {
    inRead = false;
    if (characterWaiting) spinChecked_ = false;
    lastReadEmpty_ = !characterWaiting;
  }
  // True when a checkpoint is due before this wait: every checks.every-th.
  bool DelayBegins(uint16_t ms) {
    ++delays;
    programMs += ms;
    lastReadEmpty_ = spinChecked_ = false;
    return delays % checks.every == 0;
  }
  void SpeakerSet(uint16_t hz) { speaker.Add(programMs << 16 | hz); }
  void Written(const void* bytes, size_t count) { files.AddBytes(bytes, count); }
  // The keyboard read a keystroke arriving now comes before: the one in
  // progress, else the next.
  uint64_t ReadOfArrival() const { return inRead ? reads : reads + 1; }

  Checkpoint TakeCheckpoint() const {
    return {reads, delays, static_cast<uint16_t>(ScreenHash(checks.screenHash)),
            static_cast<uint16_t>(speaker.Value()), static_cast<uint16_t>(files.Value())};
  }
  RecordingEnd End(bool byProgram, int exitCode, uint64_t ms) const {
    return {reads,           delays,       ms, byProgram, exitCode, ScreenHash(checks.screenHash),
            speaker.Value(), files.Value()};
  }

 private:
  bool lastReadEmpty_ = false, spinChecked_ = false;
};
