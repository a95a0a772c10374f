// The desktop's waits end by sleeping to a moment on the monotonic clock:
// never before it, and asleep (a wait that spun would hold the processor for
// as long as it lasted).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <ctime>

namespace {

int64_t Nanoseconds(const timespec& time) {
  return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

timespec Monotonic(int64_t nanoseconds) {
  return {time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
}

int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return Nanoseconds(now);
}

// This thread's time on the processor, in 100 ns.
int64_t ProcessorTime() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto steps = [](FILETIME t) { return int64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
  return steps(kernel) + steps(user);
}

}  // namespace

TEST(WindowsClock, ASleepToAMomentEndsAfterItAndSleeps) {
  for (int64_t millis : {0, 1, 3, 12}) {
    SCOPED_TRACE(millis);
    const timespec until = Monotonic(Now() + millis * 1000000);
    ASSERT_EQ(clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr), 0);
    EXPECT_GE(Now(), Nanoseconds(until));
  }
  const timespec past = Monotonic(Now() - 1000000);
  EXPECT_EQ(clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &past, nullptr), 0);

  const int64_t before = ProcessorTime();
  const timespec until = Monotonic(Now() + 200000000);
  ASSERT_EQ(clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr), 0);
  EXPECT_LT(ProcessorTime() - before, 1000000) << "100 ns steps on the processor in 200 ms";
}
