// The game's window seen from outside, through a connection of its own to the
// X server: keys pressed as a keyboard would (XTest), the moments the window
// is drawn (XDamage), and its pixels read back.
#pragma once

#include <cstdint>
#include <vector>

class WindowWatch {
 public:
  // Lets Xlib be used from more threads than one: call it first of all.
  static void Threads();
  ~WindowWatch();
  // Finds the window titled `title`, gives it the keyboard and starts
  // watching it. False when no such window shows up within 20 s.
  bool Open(const char* title);

  // Presses and releases the key of X keysym `key`; the time it was sent.
  int64_t Key(unsigned long keysym);
  // Handles the X server's events until the window is drawn or `until`
  // passes: the time the drawing was reported, or -1.
  int64_t NextDamage(int64_t until);
  // Waits until the window has not been drawn for `micros`.
  void WaitQuiet(int64_t micros);
  // Handles events for `micros`.
  void Pause(int64_t micros);

  // The picture columns where window row showing picture row `y` has
  // colour `rgb`, as runs [first, last] in 640-pixel picture coordinates.
  struct Run {
    int first, last;
  };
  std::vector<Run> RunsOf(int y, uint32_t rgb);

  // When every drawing was reported, once `recording` is set.
  bool recording = false;
  std::vector<int64_t> damages;

 private:
  struct Connection;
  Connection* x_ = nullptr;
};
