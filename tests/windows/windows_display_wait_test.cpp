// The desktop's wait on Windows: on the thread's messages and a timer at
// once. A message posted to the thread ends it (from the thread itself, or
// from another meanwhile, as a key or a close comes); with none it lasts to
// its deadline, never less, asleep.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "platform/hosts/sdl/clock.h"
#include "platform/hosts/sdl/display_wait.h"

namespace {

// This thread's time on the processor, in microseconds.
int64_t ProcessorMicros() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto steps = [](FILETIME t) { return int64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
  return (steps(kernel) + steps(user)) / 10;
}

// Takes every message the thread has, as the desktop's look at its events does.
void TakeMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace

TEST(WindowsDisplayWait, WithNoMessageItLastsToItsDeadlineAsleep) {
  TakeMessages();
  for (int64_t micros : {1000, 3000, 12000, 200000}) {
    SCOPED_TRACE(micros);
    const int64_t before = ProcessorMicros(), deadline = NowMicros() + micros;
    WaitForDisplay(0, deadline);
    EXPECT_GE(NowMicros(), deadline);
    EXPECT_LT(ProcessorMicros() - before, 50000);
  }
  WaitForDisplay(0, NowMicros() - 1000);  // a deadline gone returns at once
}

TEST(WindowsDisplayWait, AMessagePostedEndsIt) {
  TakeMessages();
  const DWORD thread = GetCurrentThreadId();
  ASSERT_TRUE(PostThreadMessageW(thread, WM_USER, 0, 0));
  int64_t from = NowMicros();
  WaitForDisplay(0, from + 5000000);
  EXPECT_LT(NowMicros() - from, 2500000) << "a message waiting before the wait";
  EXPECT_TRUE(DisplayHasInput(0)) << "it is still there to take";
  TakeMessages();
  EXPECT_FALSE(DisplayHasInput(0));

  std::thread poster([thread] {
    Sleep(50);
    PostThreadMessageW(thread, WM_USER, 0, 0);
  });
  from = NowMicros();
  WaitForDisplay(0, from + 5000000);
  EXPECT_LT(NowMicros() - from, 2500000) << "a message posted during the wait";
  poster.join();
  TakeMessages();
}
