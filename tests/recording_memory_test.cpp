// A recording takes no more memory than a few times its file, whatever it
// holds: a file made of the smallest items of one kind is decoded by a
// process that may take only four times its size more, and comes out the
// same as it does with all the memory it wants.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <string>

#include "platform/replay/recording.h"
#include "recorded_games.h"

namespace {

enum Outcome { Decoded, Refused, OutOfMemory };

Outcome Decode(const std::string& bytes) {
  Recording recording;
  std::string error;
  try {
    return DecodeRecording(bytes, recording, error) ? Decoded : Refused;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

// Decodes `bytes` in a child process that may map at most `more` bytes
// beyond what it has mapped.
Outcome DecodeWithin(const std::string& bytes, size_t more) {
  const pid_t child = fork();
  if (child == 0) {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;  // all it has mapped
    const rlim_t most = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + more;
    const rlimit limit{most, most};
    _exit(setrlimit(RLIMIT_AS, &limit) == 0 ? Decode(bytes) : OutOfMemory);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? static_cast<Outcome>(WEXITSTATUS(status)) : OutOfMemory;
}

}  // namespace

TEST(RecordingFileTest, ARecordingTakesAtMostFourTimesItsSizeInMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps memory of its own for every allocation";
#endif
  constexpr size_t Size = size_t{16} << 20;
  const struct {
    const char* part;
    Outcome outcome;
  } cases[] = {{"keystrokes", Decoded},
               {"files", Decoded},
               {"tiny-files", Refused},
               {"looks", Decoded},
               {"checkpoints", Decoded}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    const std::string bytes = EncodeRecording(*LargestRecordingOf(c.part, Size));
    EXPECT_EQ(Decode(bytes), c.outcome);
    EXPECT_EQ(DecodeWithin(bytes, 4 * bytes.size() + (size_t{8} << 20)), c.outcome);
  }
}
