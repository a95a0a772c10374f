/*
 * Finds a window by its title, then sends keys to it, reads its pixels and times its drawing over
 * two X connections. Open must succeed before the rest is used: it fills both connections and
 * starts the thread that runs Watch. That thread alone reads damage events, stamps them and passes
 * the times on under the mutex, where NextDamage, WaitQuiet and Damages pick them up.
 */
#include "window_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/hosts/sdl/clock.h"

struct WindowWatch::Connection {
  Display* display = nullptr;
  Window window = 0;
  int damageNotify = 0;
};

void WindowWatch::Threads() { XInitThreads(); }

bool WindowWatch::Open(const char* title) {
  x_ = new Connection;
  xd_ = new Connection;
  Display* display = x_->display = XOpenDisplay(nullptr);
  xd_->display = XOpenDisplay(nullptr);
  if (!display || !xd_->display) return false;
  // Only direct children of the root window are looked at, 400 times with 50 ms between.
  for (int tries = 0; tries < 400 && !x_->window; ++tries) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !x_->window; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0) {
          x_->window = children[i];
        }
        if (name) XFree(name);
      }
      if (children) XFree(children);
    }
    if (!x_->window) usleep(50000);
  }
  if (!x_->window) return false;
  xd_->window = x_->window;
  int event, error;
  if (!XDamageQueryExtension(xd_->display, &event, &error)) return false;
  xd_->damageNotify = event + XDamageNotify;
  // Raw rectangles report each drawing without the damage having to be subtracted first.
  XDamageCreate(xd_->display, xd_->window, XDamageReportRawRectangles);
  XSync(xd_->display, False);
  XSetInputFocus(display, x_->window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  watcher_ = std::thread([this] { Watch(); });
  // The thread goes on using this object, which must therefore outlive it.
  watcher_.detach();  // it watches until the program ends
  return true;
}

void WindowWatch::Watch() {
  pthread_setname_np(pthread_self(), ThreadName);
  Display* display = xd_->display;
  for (;;) {
    // Events Xlib has already read no longer wake poll, so the queue is emptied before waiting.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != xd_->damageNotify) continue;
      const int64_t now = NowMicros();
      {
        std::lock_guard lock(mutex_);
        recent_.push_back(now);
        while (now - recent_.front() > 5000000) recent_.pop_front();
        if (recording) kept_.push_back(now);
      }
      drawn_.notify_all();
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 1000);
  }
}

int64_t WindowWatch::Key(unsigned long keysym) {
  const KeyCode code = XKeysymToKeycode(x_->display, keysym);
  // Taken before sending, so that drawing caused by the key is stamped no earlier.
  const int64_t at = NowMicros();
  XTestFakeKeyEvent(x_->display, code, True, CurrentTime);
  XTestFakeKeyEvent(x_->display, code, False, CurrentTime);
  XFlush(x_->display);
  return at;
}

int64_t WindowWatch::NextDamage(int64_t since, int64_t until) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Times are pushed in rising order, as the search needs. Strictly later counts: with 100 and
    // 250 kept, since 100 gives 250.
    auto next = std::upper_bound(recent_.begin(), recent_.end(), since);
    if (next != recent_.end()) return *next;
    const int64_t left = until - NowMicros();
    if (left <= 0) return -1;
    // Waiting releases the mutex, letting Watch add a time; the loop then searches again.
    drawn_.wait_for(lock, std::chrono::microseconds(left));
  }
}

void WindowWatch::WaitQuiet(int64_t micros) {
  const int64_t giveUp = NowMicros() + 2000000;
  for (int64_t since = NowMicros(); NowMicros() < giveUp;) {
    // Each drawing found restarts the wait, so the 2 s limit can be overrun by up to one wait.
    const int64_t d = NextDamage(since, NowMicros() + micros);
    if (d < 0) return;
    since = d;
  }
}

std::vector<int64_t> WindowWatch::Damages() {
  std::lock_guard lock(mutex_);
  return std::exchange(kept_, {});
}

std::vector<WindowWatch::Run> WindowWatch::RunsOf(int y, uint32_t rgb) {
  std::vector<Run> runs;
  XWindowAttributes a;
  XGetWindowAttributes(x_->display, x_->window, &a);
  // The picture fills the largest 4:3 frame of the window, centred.
  const int fw = std::min(a.width, a.height * 4 / 3), fh = fw * 3 / 4;
  const int fx = (a.width - fw) / 2, fy = (a.height - fh) / 2;
  // Samples the middle of the picture row: with fh 960, y 100 gives 96480 / 480 = 201 below fy.
  const int row = fy + (y * fh + fh / 2) / 480;
  XImage* image = XGetImage(x_->display, x_->window, fx, row, fw, 1, AllPlanes, ZPixmap);
  if (!image) return runs;
  auto is = [&](int x) { return (XGetPixel(image, x, 0) & 0xFFFFFF) == rgb; };
  for (int x = 0; x < fw; ++x) {
    if (!is(x)) continue;
    int end = x;
    while (end + 1 < fw && is(end + 1)) ++end;
    // With fw 1280, window columns 200 to 203 become the run 100 to 101.
    runs.push_back({x * 640 / fw, end * 640 / fw});
    x = end;
  }
  XDestroyImage(image);
  return runs;
}
