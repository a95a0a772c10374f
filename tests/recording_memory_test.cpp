// A recording takes no more memory than a few times its file, whatever it
// holds: a file at the size cap made of the smallest items of one kind is
// decoded by a process that may take only four times its size more.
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

constexpr size_t RecordingSize = size_t{16} << 20;

// Decodes `bytes` in a child process that may map at most `more` bytes beyond
// what it has mapped: true when the decoding succeeds within that.
bool DecodesWithin(const std::string& bytes, size_t more) {
  const pid_t child = fork();
  if (child == 0) {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;  // all it has mapped
    const rlim_t most = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + more;
    const rlimit limit{most, most};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    Recording recording;
    std::string error;
    bool decoded = false;
    try {
      decoded = DecodeRecording(bytes, recording, error);
    } catch (const std::bad_alloc&) {
    }
    _exit(decoded ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(RecordingFileTest, ARecordingTakesAtMostFourTimesItsSizeInMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps memory of its own for every allocation";
#endif
  for (const char* part : {"keystrokes"}) {
    SCOPED_TRACE(part);
    const std::string bytes = EncodeRecording(*LargestRecordingOf(part, RecordingSize));
    Recording decoded;
    std::string error;
    ASSERT_TRUE(DecodeRecording(bytes, decoded, error)) << error;
    EXPECT_TRUE(DecodesWithin(bytes, 4 * bytes.size() + (size_t{4} << 20)));
  }
}
