#include "window_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/host/sdl/clock.h"

struct WindowWatch::Connection {
  Display* display = nullptr;
  Window window = 0;
  int damageNotify = 0;
};

void WindowWatch::Threads() { XInitThreads(); }

WindowWatch::~WindowWatch() {
  if (x_ && x_->display) XCloseDisplay(x_->display);
  delete x_;
}

bool WindowWatch::Open(const char* title) {
  x_ = new Connection;
  Display* display = x_->display = XOpenDisplay(nullptr);
  if (!display) return false;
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
  int event, error;
  if (!XDamageQueryExtension(display, &event, &error)) return false;
  x_->damageNotify = event + XDamageNotify;
  XDamageCreate(display, x_->window, XDamageReportRawRectangles);
  XSetInputFocus(display, x_->window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  return true;
}

int64_t WindowWatch::Key(unsigned long keysym) {
  const KeyCode code = XKeysymToKeycode(x_->display, keysym);
  const int64_t at = NowMicros();
  XTestFakeKeyEvent(x_->display, code, True, CurrentTime);
  XTestFakeKeyEvent(x_->display, code, False, CurrentTime);
  XFlush(x_->display);
  return at;
}

int64_t WindowWatch::NextDamage(int64_t until) {
  for (;;) {
    while (XPending(x_->display) > 0) {
      XEvent event;
      XNextEvent(x_->display, &event);
      if (event.type == x_->damageNotify) {
        const int64_t now = NowMicros();
        if (recording) damages.push_back(now);
        return now;
      }
    }
    const int64_t left = until - NowMicros();
    if (left <= 0) return -1;
    pollfd fd{ConnectionNumber(x_->display), POLLIN, 0};
    timespec t{static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
    ppoll(&fd, 1, &t, nullptr);
  }
}

void WindowWatch::WaitQuiet(int64_t micros) {
  while (NextDamage(NowMicros() + micros) >= 0) {
  }
}

void WindowWatch::Pause(int64_t micros) {
  const int64_t until = NowMicros() + micros;
  while (NextDamage(until) >= 0) {
  }
}

std::vector<WindowWatch::Run> WindowWatch::RunsOf(int y, uint32_t rgb) {
  std::vector<Run> runs;
  XWindowAttributes a;
  XGetWindowAttributes(x_->display, x_->window, &a);
  // The picture fills the largest 4:3 frame of the window, centred.
  const int fw = std::min(a.width, a.height * 4 / 3), fh = fw * 3 / 4;
  const int fx = (a.width - fw) / 2, fy = (a.height - fh) / 2;
  const int row = fy + (y * fh + fh / 2) / 480;
  XImage* image = XGetImage(x_->display, x_->window, fx, row, fw, 1, AllPlanes, ZPixmap);
  if (!image) return runs;
  auto is = [&](int x) { return (XGetPixel(image, x, 0) & 0xFFFFFF) == rgb; };
  for (int x = 0; x < fw; ++x) {
    if (!is(x)) continue;
    int end = x;
    while (end + 1 < fw && is(end + 1)) ++end;
    runs.push_back({x * 640 / fw, end * 640 / fw});
    x = end;
  }
  XDestroyImage(image);
  return runs;
}
