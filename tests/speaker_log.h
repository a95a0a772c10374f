// Reading the test host's speaker log as notes.
#pragma once

#include <vector>

#include "platform/hosts/test/test_host.h"

struct HeardNote {
  int hz;
  int64_t start, end;  // microseconds of virtual time; end -1 while it still sounds
  int64_t Length() const { return end - start; }
};

// The notes in the log, in order: each Sound starts one, the next Sound or
// NoSound ends it.
inline std::vector<HeardNote> Notes(const std::vector<TestHost::SpeakerEvent>& log) {
  std::vector<HeardNote> notes;
  for (const TestHost::SpeakerEvent& event : log) {
    if (!notes.empty() && notes.back().end < 0) notes.back().end = event.at;
    if (event.hz != 0) notes.push_back({event.hz, event.at, -1});
  }
  return notes;
}

inline std::vector<int> Frequencies(const std::vector<HeardNote>& notes) {
  std::vector<int> hz;
  for (const HeardNote& note : notes) hz.push_back(note.hz);
  return hz;
}
