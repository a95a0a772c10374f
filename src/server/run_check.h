// Checking a submitted run: the server plays the recording itself, on the
// headless host, and takes from the replayed run the entries it saved to its
// high-score table (name, score and level as the game wrote them), never
// anything the sender claims.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SavedEntry {
  std::string name;  // UTF-8, trailing blanks dropped
  int64_t score = 0;
  int level = 0;
};

struct RunCheck {
  bool ok = false;
  std::string reason;               // one line, when not ok
  std::vector<SavedEntry> entries;  // in the order the run saved them
};

struct RunLimits {
  uint64_t mostTicks = 4000000;  // waits in the recorded run
  int cpuSeconds = 10;           // CPU time one check may take
};

// Decodes and plays `bytes` through `program` (the whole game) in this
// process, from a fresh platform; not thread-safe (the game is one thread):
// the server checks each run in a process of its own (Checkers).
RunCheck CheckRun(std::string_view bytes, const RunLimits& limits, void (*program)());
