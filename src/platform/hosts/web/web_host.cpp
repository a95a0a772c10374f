#include "platform/hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/dom_pk_codes.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/crt.h"
#include "platform/hosts/common/speaker_wave.h"
#include "platform/keyboard.h"

namespace {

// A timer wakes the page a millisecond or so late, and one set from a
// timer's callback (as every wait's is) waits at least 4 ms: a wait sleeps to
// a little before its deadline when that is a timer's shortest wait away,
// and spins the rest, so a 13 ms tick lasts 13 ms.
constexpr int64_t SpinMargin = 1500;  // microseconds
constexpr int64_t ShortestTimer = 4000;
// The longest the program runs without letting the page handle its events.
constexpr int64_t YieldInterval = 10000;
// A wait that ended later than this (the page was held up) is not made up.
constexpr int64_t LongestLatenessMadeUp = 10000;

// A zero-delay task: timers are clamped to 4 ms once nested, messages not.
// The program resumes as a timer callback does, so its end is no error.
EM_JS(void, WebYield, (), {
  Asyncify.handleSleep(
      function(wakeUp) { quentaroYield(function() { callUserCallback(wakeUp); }); });
});

// Suspends the program until the page wakes it or `ms` have passed (a
// negative `ms`: no time limit).
EM_JS(void, WebWait, (double ms), {
  Asyncify.handleSleep(function(wakeUp) {
    quentaroWaiter.wait(
        ms, function() { callUserCallback(wakeUp); });
  });
});

EM_JS(void, WebWake, (), { quentaroWaiter.wake(); });

EM_JS(void, WebRequestFrame, (), { quentaroPicture.request(); });

EM_JS(void, WebShowPaused, (bool paused), {
  if (paused) quentaroSpeaker.sleep();
  if (Module['onPaused']) Module['onPaused'](paused);
});

EM_JS(void, WebSpeaker, (double hz, double atMs), { quentaroSpeaker.set(hz, atMs); });

EM_JS(void, WebEnded, (int code, const char* report),
      { quentaroEnded(code, UTF8ToString(report)); });

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
  auto* host = static_cast<WebHost*>(data);
  int pcKey = emscripten_compute_dom_pk_code(event->code);
  if (type == EMSCRIPTEN_EVENT_KEYUP) return host->KeyUp(pcKey);
  return host->KeyDown(pcKey, event->key, event->code, event->shiftKey, event->ctrlKey,
                       event->altKey || event->metaKey, event->repeat);
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* data) {
  static_cast<WebHost*>(data)->LookedAway();
  return false;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
  if (event->hidden) static_cast<WebHost*>(data)->LookedAway();
  return false;
}

}  // namespace

WebHost::WebHost() : clock_(PageNow, LongestLatenessMadeUp) {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, this, true, OnKey);
  emscripten_set_keyup_callback(window, this, true, OnKey);
  // The window's own blur only: the page's buttons lose focus too.
  emscripten_set_blur_callback(window, this, false, OnBlur);
  emscripten_set_visibilitychange_callback(this, true, OnVisibility);
  text_.SetMode(CO80);
}

int64_t WebHost::PageNow() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

int64_t WebHost::Now() { return clock_.Now(); }

void WebHost::WaitForEvent(int64_t until) {
  if (until == Typematic::Never) {
    WebWait(-1);
  } else {
    WebWait(static_cast<double>(std::max<int64_t>(0, until - PageNow())) / 1000.0);
  }
  lastYield_ = PageNow();
}

void WebHost::Yield() {
  WebYield();
  lastYield_ = PageNow();
}

void WebHost::YieldIfDue() {
  if (PageNow() - lastYield_ >= YieldInterval) Yield();
}

void WebHost::WaitUntil(int64_t deadline) {
  WebRequestFrame();
  for (;;) {
    if (clock_.Paused()) {
      WaitForEvent(Typematic::Never);
      continue;
    }
    const int64_t remaining = clock_.RealTime(deadline) - PageNow();
    if (remaining <= 0) break;
    if (remaining - SpinMargin >= ShortestTimer) {
      WaitForEvent(PageNow() + remaining - SpinMargin);
    } else {
      YieldIfDue();
    }
  }
  // The program's clock carries on from the deadline, so the next wait
  // makes up for a late wake and the tick keeps its length on average.
  clock_.WaitEnded(deadline);
  DeliverRepeats();
}

void WebHost::DeliverRepeats() {
  int repeats = typematic_.TakeRepeats(PageNow());
  for (int i = 0; repeating_ && i < repeats; ++i) PushKeystroke(*repeating_);
}

int64_t WebHost::NextWake() const {
  int64_t wake = typematic_.NextRepeat();
  if (!Video().graphicsMode) wake = std::min(wake, TextConsole::NextBlink(PageNow()));
  return wake;
}

void WebHost::PollKeyboard(bool busy) {
  // The time the page takes meanwhile is the page's, not the program's: the
  // next wait makes it up.
  const int64_t from = Now();
  DeliverRepeats();
  WebRequestFrame();
  while (clock_.Paused()) WaitForEvent(Typematic::Never);
  if (busy && KeystrokesWaiting() == 0) {
    clock_.CarryOnFrom(from);
    // Spinning on an empty keyboard: nothing can change until an event.
    WaitForEvent(NextWake());
    DeliverRepeats();
  } else {
    YieldIfDue();
    clock_.CarryOnFrom(from);
  }
}

void WebHost::WaitForKeystroke() {
  for (;;) {
    DeliverRepeats();
    WebRequestFrame();
    if (!clock_.Paused() && KeystrokesWaiting() > 0) return;
    WaitForEvent(clock_.Paused() ? Typematic::Never : NextWake());
  }
}

bool WebHost::KeyDown(int pcKey, const char* key, const char* code, bool shift, bool ctrl, bool alt,
                      bool repeat) {
  if (clock_.Paused()) {
    if (!repeat) Resume();  // the key that ends a pause is swallowed
    return true;
  }
  if (std::strcmp(code, "Pause") == 0) {
    if (!repeat) Pause();
    return true;
  }
  std::optional<Keystroke> stroke = PageKeystroke(static_cast<PcKey>(pcKey), key, shift, ctrl, alt);
  if (repeat) return stroke.has_value();  // the keyboard repeats, not the browser
  typematic_.Press(pcKey, PageNow());
  repeating_ = stroke;
  if (!stroke) return false;
  PushKeystroke(*stroke);
  WebWake();
  return true;
}

bool WebHost::KeyUp(int pcKey) {
  typematic_.Release(pcKey);
  return false;
}

void WebHost::LookedAway() {
  typematic_.ReleaseAll();  // its key-up goes elsewhere
  Pause();
}

void WebHost::Pause() {
  if (!clock_.Pause(PageNow())) return;
  typematic_.ReleaseAll();
  WebSpeaker(0, emscripten_get_now());
  WebShowPaused(true);
  WebWake();
}

void WebHost::Resume() {
  if (!clock_.Resume(PageNow())) return;
  if (int hz = clock_.Tone(); hz > 0) {
    WebSpeaker(SpeakerWave::TimerFrequency(hz), emscripten_get_now());
  }
  WebShowPaused(false);
  WebWake();
}

void WebHost::Speaker(int hz) {
  // Placed at the moment the program meant, not when it is handed over, so
  // a click keeps its 4 ms whatever the wait before it made up.
  clock_.SetTone(hz, [&](int64_t real) {
    const int heard = clock_.Heard();
    WebSpeaker(heard > 0 ? SpeakerWave::TimerFrequency(heard) : 0, real / 1000.0);
  });
}

void WebHost::TextMode(int mode) { text_.SetMode(mode); }

void WebHost::WriteTextLine(const std::string& line) { text_.WriteLine(line); }

std::optional<std::string> WebHost::ReadTextLine() { return text_.ReadLine(); }

void WebHost::WriteStdout(const std::string& text) {
  stdout_ += text;
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

void WebHost::Exit(int code) {
  emscripten_html5_remove_all_event_listeners();  // the keys go back to the page
  WebSpeaker(0, emscripten_get_now());
  WebEnded(code, stdout_.c_str());
  emscripten_force_exit(code);
}

const WebPicture* WebHost::Frame() {
  const VideoMemory& video = Video();
  const bool graphics = video.graphicsMode;
  const uint8_t* pixels =
      graphics ? &video.pixels[0][0] : text_.Picture(TextConsole::CursorShown(PageNow()));
  const int8_t* palette = graphics ? video.palette : DefaultEgaPalette;
  const bool recolour = !shownAny_ || graphics != shownGraphics_ ||
                        std::memcmp(palette, shownPalette_, sizeof shownPalette_) != 0;
  shownAny_ = true;
  shownGraphics_ = graphics;
  std::memcpy(shownPalette_, palette, sizeof shownPalette_);
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {  // canvas pixels are R, G, B, A in memory
    uint32_t rgb = EgaToRgb(palette[i]);
    colours[i] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  }
  int first = ScreenHeight, end = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint8_t* row = pixels + y * ScreenWidth;
    if (!recolour && std::memcmp(row, shown_[y], ScreenWidth) == 0) continue;
    std::memcpy(shown_[y], row, ScreenWidth);
    for (int x = 0; x < ScreenWidth; ++x) frame_[y][x] = colours[row[x] & 15];
    first = std::min(first, y);
    end = y + 1;
  }
  if (end == 0) return nullptr;
  picture_ = {&frame_[0][0], first, end};
  return &picture_;
}
