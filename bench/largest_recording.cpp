// Writes a recording at the size cap made, but for its end, of one part
// only, each item as small as the file lets it be: the most items of that
// kind any recording holds. bench/recording_memory.sh sees how much memory
// such a file makes the program take.
//   bench/largest_recording keystrokes|files|tiny-files|looks|checkpoints FILE [MB]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "recorded_games.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s keystrokes|files|tiny-files|looks|checkpoints FILE [MB]\n",
                 argv[0]);
    return 2;
  }
  const size_t megabytes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 64;
  const std::optional<Recording> recording = LargestRecordingOf(argv[1], megabytes << 20);
  if (!recording) {
    std::fprintf(stderr, "%s: no part %s\n", argv[0], argv[1]);
    return 2;
  }
  std::string error;
  if (!SaveRecording(argv[2], *recording, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
