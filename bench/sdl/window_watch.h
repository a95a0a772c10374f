// The game's window seen from outside, through connections of its own to the
// X server: keys pressed as a keyboard would (XTest), its pixels read back,
// and the moments it is drawn (XDamage), taken by a thread that does nothing
// else, so that they are not held up by the reading.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class WindowWatch {
 public:
  // The name of the thread that takes the drawing's times.
  static constexpr const char* ThreadName = "window-watch";
  // Lets Xlib be used from more threads than one: call it first of all.
  static void Threads();
  // Finds the window titled `title`, gives it the keyboard and starts
  // watching it. False when no such window shows up within 20 s.
  bool Open(const char* title);

  // Presses and releases the key of X keysym `key`; the time it was sent.
  int64_t Key(unsigned long keysym);
  // The first time after `since` that the window was drawn, waiting for it
  // until `until`; -1 if it was not.
  int64_t NextDamage(int64_t since, int64_t until);
  // Waits until the window has not been drawn for `micros`, or 2 s.
  void WaitQuiet(int64_t micros);

  // The picture columns where window row showing picture row `y` has
  // colour `rgb`, as runs [first, last] in 640-pixel picture coordinates.
  struct Run {
    int first, last;
  };
  std::vector<Run> RunsOf(int y, uint32_t rgb);

  // While set, every drawing's time is kept for Damages().
  std::atomic<bool> recording{false};
  // The times kept since the last call.
  std::vector<int64_t> Damages();

 private:
  struct Connection;
  void Watch();

  Connection* x_ = nullptr;   // keys and pixels
  Connection* xd_ = nullptr;  // the drawing's reports, for the watching thread
  std::thread watcher_;
  std::mutex mutex_;
  std::condition_variable drawn_;
  std::deque<int64_t> recent_;  // the last few seconds' drawing
  std::vector<int64_t> kept_;
};
