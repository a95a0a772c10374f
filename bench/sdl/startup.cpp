// From a program's start to its first picture, seen from the X server: the
// moment its window titled TITLE is mapped, the first time that window is
// drawn, and the last drawing before it rests (the finished first screen).
// Run on a display of its own:
//   bench/sdl/startup RUNS TITLE COMMAND [ARG ...]
// prints the median, min and max of each over RUNS runs, in milliseconds.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/hosts/sdl/clock.h"

extern char** environ;

namespace {

// The picture is taken as finished when the window has not been drawn for
// this long; a run is watched for the second at most.
constexpr int64_t RestMicros = 1500000;
constexpr int64_t GiveUpMicros = 8000000;
// The game started within a second of its last run's end was seen to open
// its display up to 20 ms slower (the bare SDL program was not): each run
// starts after this pause, as a player's start would.
constexpr int64_t PauseMicros = 2000000;

struct Run {
  int64_t mapped = -1, firstDrawn = -1, finished = -1;  // after the start
};

// Waits for the next event until `deadline`; false if none came.
bool NextEvent(Display* display, XEvent& event, int64_t deadline) {
  if (NowMicros() >= deadline) return false;
  while (XPending(display) == 0) {
    const int64_t left = deadline - NowMicros();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, int(std::max<int64_t>(left / 1000, 1)));
  }
  XNextEvent(display, &event);
  return true;
}

// Whether `window` is titled `title`.
bool Titled(Display* display, Window window, const char* title) {
  char* name = nullptr;
  const bool titled = XFetchName(display, window, &name) && name && std::strcmp(name, title) == 0;
  if (name) XFree(name);
  return titled;
}

Run Measure(Display* display, int damageEvent, const char* title, char** command) {
  Run run;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  pid_t child;
  posix_spawn_file_actions_t quiet;  // what the program prints is not the benchmark's
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const int64_t start = NowMicros();
  const int spawned = posix_spawnp(&child, command[0], &quiet, nullptr, command, environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    std::perror(command[0]);
    std::exit(2);
  }
  int64_t lastDrawn = -1;
  // Windows mapped before they took their title (an older SDL titles the
  // window after mapping it), with the time of their mapping.
  std::map<Window, int64_t> untitled;
  // A program may replace its window by another (SDL does, to draw with
  // OpenGL): the first mapping counts, and the drawing of every window titled
  // so.
  auto take = [&](Window window, int64_t mappedAt) {
    if (run.mapped < 0) run.mapped = mappedAt;
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
  };
  for (XEvent event;;) {
    const int64_t deadline =
        std::min(lastDrawn >= 0 ? lastDrawn + RestMicros : INT64_MAX, start + GiveUpMicros);
    if (!NextEvent(display, event, deadline)) {
      // A first screen that is still drawing (an animated menu) never finishes.
      if (lastDrawn >= 0 && NowMicros() - lastDrawn < RestMicros) run.finished = -1;
      break;
    }
    const int64_t now = NowMicros();
    if (event.type == MapNotify) {
      if (Titled(display, event.xmap.window, title)) {
        take(event.xmap.window, now - start);
      } else {
        untitled[event.xmap.window] = now - start;
        XSelectInput(display, event.xmap.window, PropertyChangeMask);
      }
    } else if (event.type == PropertyNotify && untitled.count(event.xproperty.window) &&
               Titled(display, event.xproperty.window, title)) {
      take(event.xproperty.window, untitled[event.xproperty.window]);
      untitled.erase(event.xproperty.window);
    } else if (event.type == damageEvent && run.mapped >= 0) {
      if (run.firstDrawn < 0) run.firstDrawn = now - start;
      lastDrawn = now;
      run.finished = now - start;
    }
  }
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  kill(child, SIGKILL);  // measured: it need not end well
  waitpid(child, nullptr, 0);
  XSync(display, True);  // the ended window's events with it
  return run;
}

// A run in which the window was drawn before the watch on it began sees no
// first drawing: such runs are counted apart.
void Print(const char* what, std::vector<int64_t> values) {
  const size_t runs = values.size();
  std::erase_if(values, [](int64_t v) { return v < 0; });
  std::sort(values.begin(), values.end());
  if (values.empty()) {
    std::printf("%-24s not seen (still drawing after %lld s, or drawn before it was watched)\n",
                what, static_cast<long long>(GiveUpMicros / 1000000));
    return;
  }
  std::printf("%-24s median %7.1f ms   min %7.1f   max %7.1f", what,
              values[values.size() / 2] / 1000.0, values.front() / 1000.0, values.back() / 1000.0);
  if (values.size() < runs) std::printf("   (not seen in %zu runs)", runs - values.size());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: startup RUNS TITLE COMMAND [ARG ...]\n");
    return 2;
  }
  // A window that is gone before it is looked at is no error here.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* display = XOpenDisplay(nullptr);
  int event, error;
  if (!display || !XDamageQueryExtension(display, &event, &error)) {
    std::fprintf(stderr, "startup: no display with the DAMAGE extension\n");
    return 2;
  }
  std::vector<int64_t> mapped, firstDrawn, finished;
  for (int i = 0, runs = std::max(1, std::atoi(argv[1])); i < runs; ++i) {
    usleep(PauseMicros);
    const Run run = Measure(display, event + XDamageNotify, argv[2], argv + 3);
    mapped.push_back(run.mapped);
    firstDrawn.push_back(run.firstDrawn);
    finished.push_back(run.finished);
  }
  std::printf("%s, %zu runs\n", argv[3], mapped.size());
  Print("window mapped", mapped);
  Print("first pixels", firstDrawn);
  Print("first screen finished", finished);
  return 0;
}
