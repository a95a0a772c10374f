// A recorded game: everything that decided a run, and what the run came to.
// The game reads no clock and its Random starts from the same seed every
// time, so the keystrokes, the keyboard read before which each arrived and
// the files it read decide a run entirely. docs/recording.md describes the
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replay/hash.h"
#include "platform/replay/recorded_keystrokes.h"

// What the program found when it opened a file for reading, recorded when it
// differs from what the same file gave the last time.
struct RecordedFile {
  uint64_t open;  // the open for reading (1 the first) that found it
  std::string name;
  int error;  // 0: opened; else the error number as Linux numbers it (2: missing)
  std::string contents;
};

// Taken before every checkpoint-th wait of the program (CheckpointRules),
// whenever it begins to wait on a screen for a key, and when a ball is lost
// or a board ends.
struct Checkpoint {
  uint64_t reads, delays;  // keyboard reads and waits so far
  uint16_t screen, speaker, files;
};

struct RecordingEnd {
  uint64_t reads = 0, delays = 0;  // keyboard reads and waits in the whole run
  uint64_t ms = 0;                 // how long the run took
  bool byProgram = false;          // the program ended itself (else the host ended it)
  int exitCode = 0;
  uint64_t screen = 0, speaker = 0, files = 0;  // hashes of the end state
};

// How a run is checked, as its recording's format says. Format 1 took a
// checkpoint every 1000 waits and none at a ball lost or a board's end, and
// hashed the screen with RunHash.
struct CheckpointRules {
  ScreenHashKind screenHash = ScreenHashKind::Xxh3;
  uint64_t every = 100;      // waits: a checkpoint before every every-th
  bool atMilestones = true;  // also when a ball is lost or a board ends
};

constexpr uint8_t RecordingFormat = 2;  // the format recordings are made in
constexpr CheckpointRules FormatOneRules{ScreenHashKind::Mix, 1000, false};

struct Recording {
  uint8_t format = RecordingFormat;  // 1 or 2
  CheckpointRules checks;
  std::string programVersion;
  RecordedKeystrokes keystrokes;
  std::vector<RecordedFile> files;
  // The looks at a file's state (stat, 1 the first) that found it changed
  // since the program last opened it for reading (none after MostRunSteps).
  std::vector<uint32_t> changedStats;
  std::vector<Checkpoint> checkpoints;
  RecordingEnd end;
  // A playback in a window goes at the original pace from this keyboard read
  // on, and before it as fast as it can (0: the whole run at its pace). The
  // game behind a high score is watched from the start of that game.
  uint64_t watchFrom = 0;
};

// A recorded file takes up to 80 bytes in memory besides its name and
// contents: a recording holds at most one for every this many of its bytes
// that follow their count, so that they take about three times its size at
// most, on every system alike.
constexpr size_t BytesPerRecordedFile = 26;

// Error numbers as recordings hold them, the same on every system: Linux's.
int PortableError(int error);
int LocalError(int portable);

std::string EncodeRecording(const Recording& recording);
// False with a one-line `error` when `bytes` are not a whole, sound recording.
bool DecodeRecording(std::string_view bytes, Recording& recording, std::string& error);

// Writes the file crash-safely: a temporary file beside it, flushed, renamed
// over it. False with the reason in `error`.
bool SaveRecording(const std::string& path, const Recording& recording, std::string& error);
// Reads and decodes the file.
bool LoadRecording(const std::string& path, Recording& recording, std::string& error);
