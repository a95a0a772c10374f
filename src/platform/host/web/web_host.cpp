#include "platform/host/web/web_host.h"

#include <emscripten.h>
#include <emscripten/dom_pk_codes.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "platform/crt.h"
#include "platform/host/common/speaker_wave.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

// A timer wakes the page up to a few milliseconds late; the last stretch of
// a wait is spun so a 13 ms tick lasts 13 ms.
constexpr int64_t SpinMargin = 4000;  // microseconds
// The longest the program runs without letting the page handle its events.
constexpr int64_t YieldInterval = 10000;

// A zero-delay task: timers are clamped to 4 ms once nested, messages not.
// The program resumes as a timer callback does, so its end is no error.
EM_JS(void, WebYield, (), {
  Asyncify.handleSleep(
      function(wakeUp) { quentaroYield(function() { callUserCallback(wakeUp); }); });
});

EM_JS(void, WebSpeaker, (double hz, double atMs), { quentaroSpeaker.set(hz, atMs); });

EM_JS(void, WebEnded, (int code, const char* report),
      { quentaroEnded(code, UTF8ToString(report)); });

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
  auto* host = static_cast<WebHost*>(data);
  int pcKey = emscripten_compute_dom_pk_code(event->code);
  if (type == EMSCRIPTEN_EVENT_KEYUP) return host->KeyUp(pcKey);
  return host->KeyDown(pcKey, event->key, event->shiftKey, event->ctrlKey,
                       event->altKey || event->metaKey, event->repeat);
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* data) {
  static_cast<WebHost*>(data)->ReleaseKeys();  // its key-up goes elsewhere
  return false;
}

}  // namespace

WebHost::WebHost() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, this, true, OnKey);
  emscripten_set_keyup_callback(window, this, true, OnKey);
  emscripten_set_blur_callback(window, this, true, OnBlur);
  text_.SetMode(CO80);
}

int64_t WebHost::Now() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

void WebHost::Sleep(int ms) {
  emscripten_sleep(ms);
  lastYield_ = Now();
}

void WebHost::Yield() {
  WebYield();
  lastYield_ = Now();
}

void WebHost::YieldIfDue() {
  if (Now() - lastYield_ >= YieldInterval) Yield();
}

void WebHost::WaitUntil(int64_t deadline) {
  for (;;) {
    int64_t remaining = deadline - Now();
    if (remaining <= 0) break;
    if (int ms = static_cast<int>((remaining - SpinMargin) / 1000); ms > 0) {
      Sleep(ms);
    } else {
      YieldIfDue();
    }
  }
  DeliverRepeats();
}

void WebHost::DeliverRepeats() {
  int repeats = typematic_.TakeRepeats(Now());
  for (int i = 0; repeating_ && i < repeats; ++i) PushKeystroke(*repeating_);
}

void WebHost::PollKeyboard(bool busy) {
  DeliverRepeats();
  if (busy && KeystrokesWaiting() == 0) {
    Sleep(1);  // a screen waiting for a key costs almost nothing
    DeliverRepeats();
  } else {
    YieldIfDue();
  }
}

void WebHost::WaitForKeystroke() {
  DeliverRepeats();
  while (KeystrokesWaiting() == 0) {
    Sleep(5);
    DeliverRepeats();
  }
}

bool WebHost::KeyDown(int pcKey, const char* key, bool shift, bool ctrl, bool alt, bool repeat) {
  std::optional<Keystroke> stroke = PageKeystroke(static_cast<PcKey>(pcKey), key, shift, ctrl, alt);
  if (repeat) return stroke.has_value();  // the keyboard repeats, not the browser
  typematic_.Press(pcKey, Now());
  repeating_ = stroke;
  if (!stroke) return false;
  PushKeystroke(*stroke);
  return true;
}

bool WebHost::KeyUp(int pcKey) {
  typematic_.Release(pcKey);
  return false;
}

void WebHost::Speaker(int hz) {
  WebSpeaker(hz > 0 ? SpeakerWave::TimerFrequency(hz) : 0, emscripten_get_now());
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
  WebEnded(code, stdout_.c_str());
  emscripten_force_exit(code);
}

const uint32_t* WebHost::Frame() {
  const VideoMemory& video = Video();
  auto rgba = [](int8_t ega) {  // canvas pixels are R, G, B, A in memory
    uint32_t rgb = EgaToRgb(ega);
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  };
  const bool graphics = video.graphicsMode;
  const uint8_t* pixels =
      graphics ? &video.pixels[0][0] : text_.Picture(TextConsole::CursorShown(Now()));
  const int8_t* palette = graphics ? video.palette : DefaultEgaPalette;
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = rgba(palette[i]);
  uint32_t* out = &frame_[0][0];
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) out[i] = colours[pixels[i] & 15];
  return out;
}
