#include "platform/hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "launcher/folders.h"
#include "launcher/remembered.h"
#include "launcher/settings_update.h"
#include "platform/code_page_437.h"
#include "platform/game_in_progress.h"
#include "platform/hosts/common/utf8.h"
#include "platform/hosts/png_file.h"
#include "platform/hosts/sdl/clock.h"
#include "platform/hosts/sdl/display_wait.h"
#include "platform/hosts/sdl/host_keys.h"
#include "platform/hosts/sdl/progress_line.h"
#include "platform/hosts/sdl/quiet_stderr.h"
#include "platform/keyboard.h"
#include "platform/utf8_path.h"
#include "platform/video.h"

namespace {

// Set by SIGINT, SIGTERM and SIGHUP (a desktop's logout sends these, and
// then kills): the program ends at its next look at the desktop, a game in
// progress first ended and its score saved.
volatile std::sig_atomic_t quitRequested = 0;

void RequestQuit(int) { quitRequested = 1; }

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RequestQuit;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal : EndingSignals) sigaction(signal, &action, nullptr);
}

// Tries at opening a named display, 100 ms after the first, then twice as
// long after each: 1.5 s in all.
constexpr int DisplayAttempts = 5;
// Waits on the desktop last at most this long. Keys and the window's events
// end a wait at once, a signal at the next wake-up; and every wake-up costs
// the CPU something (SDL's look at the display's connection and ours at the
// picture: over 100 microseconds on a virtual machine), so a screen waiting
// for a key wakes only ten times a second.
constexpr int64_t LongestWait = 100000;
// How long a note stays over the picture, and one the player should read
// before playing.
constexpr int64_t NoteMicros = 4000000;
constexpr int64_t StartNoteMicros = 10000000;
// What stays over the picture while the game is paused.
constexpr const char* PausedNote = "PAUSED - any key goes on - Shift+F11: settings";
// How long the program's last words stay in the window after it ended.
constexpr int64_t LastWordsMicros = 30000000;
// A wait that ended later than this (the program was held up) is not made up.
constexpr int64_t LongestLatenessMadeUp = 2000;
// A wait shorter than this is slept to its end, not ended by events. SDL's
// Windows driver waits for events with a timer of the window system's, which
// lasts 10 ms at the least (a 4 ms click would hold the game 10 ms).
constexpr int64_t ShortestEventWait = 2000;
constexpr int64_t ShortestWindowsEventWait = 11000;
// A save that has waited this long for another game's says so.
constexpr int64_t SaveWaitBeforeNote = 300000;

// Why SDL found only drivers that show nothing.
std::string NoDisplayReason() {
  std::string places;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) places += std::string(" ") + variable + "=" + value;
  }
  if (places.empty()) return "DISPLAY and WAYLAND_DISPLAY are not set";
  return "no X11 or Wayland display answers at" + places;
}

// Keys that only change what other keys make.
// UTF-8 `text` in code page 437, as the window's letters draw it.
std::string OnScreen(const std::string& text) {
  std::string line;
  for (char32_t c : DecodeUtf8(text)) {
    const uint8_t character = ToCodePage437(c);
    line += static_cast<char>(character ? character : '?');
  }
  return line;
}

bool IsModifier(SDL_Scancode key) {
  return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) || key == SDL_SCANCODE_CAPSLOCK ||
         key == SDL_SCANCODE_NUMLOCKCLEAR || key == SDL_SCANCODE_SCROLLLOCK ||
         key == SDL_SCANCODE_MODE;
}

}  // namespace

SdlHost::SdlHost(const Settings& settings)
    : settings_(settings), clock_(NowMicros, LongestLatenessMadeUp), keys_(settings) {
  // Sleeps end within microseconds of their deadline, not the default 50.
  prctl(PR_SET_TIMERSLACK, 1000UL);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A picture is shown the moment the game yields after drawing it, never
  // held for the display's next refresh, whatever SDL draws the window with.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The picture goes to the window's own surface (shared memory on X11), so
  // a present sends only the rows that changed, and opening the window loads
  // no OpenGL driver to test it (then makes the window again for it): the
  // first picture comes tens of milliseconds sooner.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click on the window's close button is one request to close, not two.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  InstallSignalHandlers();
  SDL_Init(0);
  speaker_.SetVolume(settings_.mute ? 0 : settings_.volume);
}

void SdlHost::StartDevices() {
  if (devicesStarted_) return;
  devicesStarted_ = true;
  // The controllers too: finding them reads the system's devices.
  if (settings_.gamepad) gamepads_.Open();
  // The audio thread leaves the signals to this one.
  sigset_t signals, old;
  sigemptyset(&signals);
  for (int signal : EndingSignals) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, &old);
  speaker_.Open();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

SdlHost::~SdlHost() {
  speaker_.Close();
  window_.Close();
  SDL_Quit();
}

int64_t SdlHost::Now() { return clock_.Now(); }

void SdlHost::OpenDisplay() {
  if (displayOpen_) return;
  // A display that is named may refuse the connection for a moment (a loaded
  // machine, a server still starting): it is tried a few times more before
  // the game decides there is none.
  // X11 reads its table of compose sequences (the dead keys) from its text
  // at every start, some 10 ms before the window can open, unless it is given
  // a folder to keep it in.
  if (!SDL_getenv("XCOMPOSECACHE")) {
    const std::string cache = PrivateCacheFolder("compose");
    if (!cache.empty()) SDL_setenv("XCOMPOSECACHE", cache.c_str(), 0);
  }
  const bool named = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
  for (int attempt = 1;; ++attempt) {
    std::string failure;
    {
      QuietStandardError quiet;
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) failure = SDL_GetError();
    }
    if (failure.empty() && TheDisplayShows()) break;
    if (failure.empty()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      failure = NoDisplayReason();
    }
    if (!named || attempt == DisplayAttempts) CannotOpen("a display", failure);
    std::this_thread::sleep_for(std::chrono::milliseconds(100 << (attempt - 1)));
  }
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                      SDL_TEXTEDITING, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  // A recorded game's progress line takes clicks.
  if (Watching()) SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_ENABLE);
  SDL_StartTextInput();
  displayOpen_ = true;
  shortestEventWait_ = std::strcmp(SDL_GetCurrentVideoDriver(), "windows") == 0
                           ? ShortestWindowsEventWait
                           : ShortestEventWait;
}

bool SdlHost::TheDisplayShows() {
  // With no display SDL falls back to drivers that show nothing and get no
  // keys; they count only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool fallback =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                 std::strcmp(driver, "evdev") == 0);
  return driver && !(fallback && !(asked && std::strstr(asked, driver)));
}

void SdlHost::CannotOpen(const char* what, const std::string& why) {
  std::fprintf(stderr, "quentaro: cannot open %s: %s\n", what, why.c_str());
  SdlHost::Exit(1);
}

bool SdlHost::DetectGraphics() {
  OpenDisplay();
  return true;
}

void SdlHost::OpenWindow() {
  if (window_.IsOpen()) return;
  OpenDisplay();
  if (!window_.Open(settings_.scaling, settings_.fullscreen)) {
    CannotOpen("a window", SDL_GetError());
  }
  displayConnection_ = DisplayConnection(window_.Handle());
  if (!startNote_.empty()) Note(startNote_, StartNoteMicros);
  startNote_.clear();
}

void SdlHost::NoteSoon(const std::string& text) {
  std::lock_guard lock(soonMutex_);
  soonNote_ = text;
  noteSoon_ = true;
}

void SdlHost::NoteAtStart(const std::string& text) {
  if (text.empty()) return;
  startNote_ += (startNote_.empty() ? "" : " - ") + text;
}

// The picture of the new mode is shown when the program next yields, once it
// has drawn it.
void SdlHost::ModeChanged() { OpenWindow(); }

void SdlHost::TextMode(int mode) {
  OpenWindow();
  text_.SetMode(mode);
  Present();
}

void SdlHost::WriteTextLine(const std::string& line) {
  text_.WriteLine(line);
  Present();
}

std::optional<std::string> SdlHost::ReadTextLine() {
  std::string line = text_.ReadLine();
  Present();
  return line;
}

void SdlHost::WriteStdout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  lastWords_ += text;
}

void SdlHost::ShowLastWords() {
  if (lastWords_.empty() || !window_.IsOpen() || quitRequested) return;
  // The screen DOS gave back after the program: its last words on the
  // 40-column text screen, until a key, a close or half a minute.
  TextConsole screen;
  screen.SetMode(0);
  for (size_t start = 0; start < lastWords_.size();) {
    const size_t end = std::min(lastWords_.find('\n', start), lastWords_.size());
    screen.WriteLine(lastWords_.substr(start, end - start));
    start = end + 1;
  }
  window_.SetNote("");
  speaker_.Set(NowMicros(), 0);
  SDL_PumpEvents();  // keys typed before the end do not end the screen
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  const int64_t until = NowMicros() + LastWordsMicros;
  for (;;) {
    window_.Show(screen.Picture(false), ScreenHeight, DefaultEgaPalette);
    const int64_t now = NowMicros();
    if (now >= until || quitRequested) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min(until - now, LongestWait) / 1000))) {
      if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && !event.key.repeat)) return;
      if (event.type == SDL_CONTROLLERBUTTONDOWN) return;
      if (event.type != SDL_WINDOWEVENT) continue;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
      window_.Invalidate();
    }
  }
}

void SdlHost::Exit(int code) {
  std::fflush(stdout);
  if (code != 0) ShowLastWords();
  if (!endingNow_) speaker_.Drain();  // the last sound made is heard; an ending is silent
  speaker_.Close();
  window_.Close();
  SDL_Quit();
  std::exit(code);
}

void SdlHost::Speaker(int hz) {
  clock_.SetTone(hz, [&](int64_t at) {
    StartDevices();
    speaker_.Set(at, hz);
  });
}

int64_t SdlHost::NextWake(int64_t now) const {
  int64_t wake = std::min(keys_.NextRepeat(), noteUntil_);
  if (window_.IsOpen() && !Video().graphicsMode) wake = std::min(wake, TextConsole::NextBlink(now));
  return wake;
}

void SdlHost::Sleep(int64_t wake) {
  const int64_t now = NowMicros();
  wake = std::min(wake, now + LongestWait);
  if (wake <= now) return;
  if (displayConnection_ >= 0 && !gamepads_.Any()) {
    // Events end the wait, once those that came while the picture was shown
    // are looked at; it wakes once.
    PumpDisplay();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
      WaitForDisplay(displayConnection_, wake);
    }
  } else if (displayOpen_ && wake - now > shortestEventWait_) {
    // Events end the wait; the last millisecond or two is slept precisely.
    SDL_WaitEventTimeout(nullptr, static_cast<int>((wake - now) / 1000 - 1));
  } else {
    SleepUntil(wake);
  }
}

void SdlHost::WaitUntil(int64_t deadline) {
  if (endingNow_) {
    Pump();  // the game's last steps take no time
    return;
  }
  for (;;) {
    Pump();
    Present();
    // The deadline on the desktop's clock, later by every pause taken.
    const int64_t now = NowMicros(), end = clock_.RealTime(deadline);
    if (now >= end) break;
    Sleep(std::min(end, NextWake(now)));
    // Back at once: what came meanwhile is handled at the next look.
    if (NowMicros() >= end) break;
  }
  // The sleep ends a little late; the program's clock carries on from the
  // deadline, so the next wait makes up for it and a sound started or
  // stopped now gets the time the program meant.
  clock_.WaitEnded(deadline);
}

void SdlHost::PollKeyboard(bool busy) {
  const int64_t from = Now();
  Pump();
  Present();
  clock_.CarryOnFrom(from);
  if (!busy || KeystrokesWaiting() > 0) return;
  // Spinning on an empty keyboard: wait a little for something to happen.
  if (!displayOpen_) {
    SleepUntil(NowMicros() + 1000);
  } else {
    const int64_t now = NowMicros();
    const int64_t wake = std::min(now + LongestWait, NextWake(now));
    if (wake > now &&
        SDL_WaitEventTimeout(nullptr, static_cast<int>((wake - now + 999) / 1000)) == 0 &&
        NowMicros() < wake) {
      return;
    }
  }
  Pump();
}

void SdlHost::WaitForKeystroke() {
  for (;;) {
    Pump();
    Present();
    if (KeystrokesWaiting() > 0) return;
    Sleep(NextWake(NowMicros()));
  }
}

void SdlHost::Present() {
  if (!window_.IsOpen()) return;
  if (NowMicros() >= noteUntil_) Note(clock_.Paused() && !settingsScreen_ ? PausedNote : "", Never);
  VideoMemory& video = Video();
  if (video.graphicsMode) {
    displayTouched_ |= window_.Show(&video.pixels[0][0], ScreenHeight, video.palette,
                                    &TakeWritten(WrittenReader::Window));
  } else {
    displayTouched_ |= window_.Show(text_.Picture(TextConsole::CursorShown(NowMicros())),
                                    ScreenHeight, DefaultEgaPalette);
  }
  StartDevices();
}

void SdlHost::Pump() {
  for (;;) {
    if (quitRequested) EndNow();
    if (closeAsked_ && !GameInProgress()) Exit(0);
    if (!displayOpen_) return;
    PumpDisplay();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      Handle(event);
      displayTouched_ = true;  // what handling it asked of the window may bring events
    }
    if (!clock_.Paused()) break;
    // Paused: the program stands still and the window only shows the
    // picture, until a key ends the pause.
    Present();
    SDL_WaitEventTimeout(nullptr, static_cast<int>(LongestWait / 1000));
  }
  if (escapeOwed_ && PushKeystroke({27, 1})) escapeOwed_ = false;
  // Ending at once: after the Esc, Enter whenever the game waits for a key,
  // which takes the name as typed so far.
  if (endingNow_ && !escapeOwed_ && KeystrokesWaiting() == 0) PushKeystroke({13, 28});
  keys_.DeliverRepeats(NowMicros());
  if (noteSoon_.exchange(false)) {
    std::lock_guard lock(soonMutex_);
    Note(soonNote_, NoteMicros);
  }
}

void SdlHost::PumpDisplay() {
  const int64_t now = NowMicros();
  if (displayConnection_ >= 0 && !displayTouched_ && now - lastPump_ < LongestWait &&
      !DisplayHasInput(displayConnection_)) {
    return;
  }
  SDL_PumpEvents();
  lastPump_ = now;
  displayTouched_ = false;
}

bool SdlHost::EndAsked() {
  if (quitRequested) return true;
  const int64_t now = NowMicros();
  if (!displayOpen_ || now < nextReadingLook_) return false;
  nextReadingLook_ = now + LongestWait;
  // Only a close is looked at; keys and the rest wait for the next Pump.
  SDL_PumpEvents();
  SDL_Event events[32];
  if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
  int n = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < n; ++i) {
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
  }
  return false;
}

void SdlHost::StillReading() {
  // A game's score is never at stake in a read: the next Pump ends it first.
  if (EndAsked() && !GameInProgress()) Exit(0);
}

bool SdlHost::KeepWaitingToSave() {
  const int64_t now = NowMicros();
  if (now - lastSaveWait_ > LongestWait) saveWaitFrom_ = now;
  lastSaveWait_ = now;
  if (now - saveWaitFrom_ >= SaveWaitBeforeNote && now >= nextSaveWaitNote_) {
    nextSaveWaitNote_ = now + LongestWait;
    Note("Waiting for another game to save...", 2 * LongestWait);
    Present();
  }
  // Asked to end: the save goes on without waiting, and then the program ends.
  if (!endingNow_ && !EndAsked()) return true;
  endingNow_ = closeAsked_ = true;
  return false;
}

void SdlHost::Handle(SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Close();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Close();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          keys_.ReleaseAll();
          if (settings_.pauseOnFocusLoss) Pause();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          window_.Invalidate();
          break;
      }
      break;
    case SDL_KEYDOWN:
      KeyDown(event);
      break;
    case SDL_KEYUP:
      keys_.KeyUp(event.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT:
      if (!clock_.Paused()) {
        keys_.Text(event.text.text);
      } else if (settingsScreen_) {
        settingsScreen_->Type(event.text.text);
        ShowSettings();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && !clock_.Paused()) {
        Click(event.button.x, event.button.y);
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      gamepads_.Changed(event.cdevice);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (clock_.Paused()) {
        // As a key does, but not under the settings screen.
        if (event.type == SDL_CONTROLLERBUTTONDOWN && !settingsScreen_) Resume();
        break;
      }
      keys_.PadButton(static_cast<SDL_GameControllerButton>(event.cbutton.button),
                      event.type == SDL_CONTROLLERBUTTONDOWN, SDL_GetModState(), NowMicros());
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (!clock_.Paused()) {
        keys_.PadAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis), event.caxis.value,
                      SDL_GetModState(), NowMicros());
      }
      break;
  }
}

void SdlHost::KeyDown(SDL_Event& event) {
  const SDL_Scancode key = event.key.keysym.scancode;
  const uint16_t mods = event.key.keysym.mod;
  // The text the layout made of this key comes as the very next event.
  std::string text;
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 &&
      next.type == SDL_TEXTINPUT) {
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    text = next.text.text;
  }
  if (event.key.repeat) return;  // the keyboard makes its own repeats
  if (settingsScreen_) {
    if (settingsScreen_->Press(key, mods, text)) {
      ShowSettings();
    } else {
      CloseSettings();
    }
    return;
  }

  // The window's own keys, which a DOS program never got from the BIOS.
  switch (HostKeyOf(key, mods, settings_.screenshotKey)) {
    case HostKey::Screenshot:
      SaveScreenshot();
      return;
    case HostKey::Fullscreen:
      window_.ToggleFullscreen();
      RememberState();
      return;
    case HostKey::Mute:
      muted_ = !muted_;
      speaker_.SetVolume(muted_ ? 0 : volume_);
      Note(muted_ ? "Sound off (F12)" : "Sound on (F12)", NoteMicros);
      RememberState();
      return;
    case HostKey::Settings:
      OpenSettings();
      return;
    case HostKey::Pause:
      if (clock_.Paused()) break;  // it ends the pause as any key does
      Pause();
      return;
    case HostKey::None:
      break;
  }
  // The key after Pause (or after the window came back) ends the pause, and
  // is gone with it; Shift, Ctrl, Alt and the locks alone do not.
  if (clock_.Paused()) {
    if (!IsModifier(key)) Resume();
    return;
  }

  keys_.KeyDown(key, mods, text, NowMicros());
}

void SdlHost::Pause() {
  if (endingNow_) return;
  const int64_t now = NowMicros();
  if (!clock_.Pause(now)) return;
  speaker_.Set(now, 0);
  keys_.ReleaseAll();
  Note(PausedNote, Never);
}

void SdlHost::Resume() {
  const int64_t now = NowMicros();
  if (!clock_.Resume(now)) return;
  speaker_.Set(now, clock_.Tone());
  Note("", Never);
}

void SdlHost::OpenSettings() {
  Pause();
  // As the keys of the window left them.
  settings_.fullscreen = window_.IsFullscreen();
  settings_.mute = muted_;
  settings_.volume = volume_;
  settingsScreen_.emplace(settings_);
  Note("", Never);
  ShowSettings();
}

void SdlHost::ShowSettings() {
  std::vector<std::string> lines = settingsScreen_->Lines();
  for (std::string& line : lines) line = OnScreen(line);
  window_.SetPanel(lines, settingsScreen_->ChosenLine());
}

void SdlHost::CloseSettings() {
  const Settings before = settings_;
  settings_ = settingsScreen_->Chosen();
  settingsScreen_.reset();
  window_.SetPanel({}, -1);
  window_.SetScaling(settings_.scaling);
  if (settings_.fullscreen != window_.IsFullscreen()) window_.ToggleFullscreen();
  muted_ = settings_.mute;
  volume_ = settings_.volume;
  speaker_.SetVolume(muted_ ? 0 : volume_);
  keys_ = PcKeyboard(settings_);
  Resume();
  if (before == settings_) return;
  RememberState();
  const std::string file = SettingsFilePath();
  if (file.empty()) {
    Note("The settings are not saved: neither XDG_CONFIG_HOME nor HOME is set", NoteMicros);
  } else if (const std::string why = UpdateSettingsFile(file, before, settings_); !why.empty()) {
    Note("The settings could not be saved in " + ShortPath(file) + ": " + why, NoteMicros);
  } else {
    Note("Settings saved in " + ShortPath(file), NoteMicros);
  }
}

void SdlHost::Close() {
  settingsScreen_.reset();  // what it chose is not taken
  window_.SetPanel({}, -1);
  // Once nothing is at stake (no game, or a recorded one) the program ends
  // at once; at a second close, once the score is saved with the name as
  // typed so far; at a third, at once.
  if (!GameInProgress() || Watching() || endingNow_) Exit(0);
  if (closeAsked_) {
    EndNow();
    return;
  }
  // During a game: the game ends as Esc ends it, and the program once the
  // score is safe.
  closeAsked_ = true;
  escapeOwed_ = true;
  Resume();
  Note("Ending the game: close again to quit at once", NoteMicros);
}

void SdlHost::RememberState() {
  Settings now = settings_;
  now.fullscreen = window_.IsFullscreen();
  now.mute = muted_;
  now.volume = volume_;
  Remember(settings_.stateFile, now);
}

void SdlHost::EndNow() {
  quitRequested = 0;
  if (!GameInProgress() || Watching()) Exit(0);
  if (endingNow_) return;
  // The game ends as Esc ends it, a qualifying score is entered with the name
  // as typed so far and saved, and the program ends: all at once, in silence.
  Resume();
  endingNow_ = closeAsked_ = true;
  escapeOwed_ = true;
  speaker_.SetVolume(0);
  Note("Saving the score, then quitting", NoteMicros);
}

void SdlHost::SaveScreenshot() {
  const std::string& folder = settings_.pictureDir;
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(Utf8Path(folder), error);
  }
  const VideoMemory* picture = &Video();
  std::unique_ptr<VideoMemory> textPicture;
  if (!picture->graphicsMode) {
    // The text screen as the window shows it, without the cursor.
    textPicture = std::make_unique<VideoMemory>();
    std::memcpy(textPicture->pixels, text_.Picture(false), sizeof textPicture->pixels);
    std::memcpy(textPicture->palette, DefaultEgaPalette, sizeof textPicture->palette);
    picture = textPicture.get();
  }
  // The first free number; a file already there is never written over.
  std::string saved;
  NewPngResult result = NewPngResult::Taken;
  for (int n = 0; n < 10000 && result == NewPngResult::Taken; ++n) {
    char file[32];
    std::snprintf(file, sizeof file, "quentaro-%04d.png", n);
    const std::string name = folder.empty() ? file : folder + "/" + file;
    if (access(name.c_str(), F_OK) == 0) continue;
    result = WriteNewPng(name, *picture);
    if (result == NewPngResult::Written) saved = file;
  }
  std::error_code error;
  const std::string where =
      ShortPath(folder.empty() ? Utf8String(std::filesystem::current_path(error)) : folder);
  if (!saved.empty()) {
    Note(saved + " saved in " + where, NoteMicros);
  } else if (result == NewPngResult::Taken) {
    Note("No picture saved: quentaro-0000 to 9999.png are all taken in " + where, NoteMicros);
  } else {
    Note("The picture could not be saved in " + where, NoteMicros);
  }
}

void SdlHost::Note(const std::string& text, int64_t lasting) { ShowNote(OnScreen(text), lasting); }

void SdlHost::ShowNote(const std::string& line, int64_t lasting) {
  window_.SetNote(line);
  const int64_t now = NowMicros();
  noteUntil_ = line.empty() || lasting >= Never - now ? Never : now + lasting;
}

void SdlHost::ShowProgress(const std::string& line, double done, int64_t lasting) {
  progressNote_ = ProgressNote(OnScreen(line), done);
  ShowNote(progressNote_, lasting);
}

void SdlHost::Click(int x, int y) {
  Present();  // the line as it is now
  if (window_.ShownNote() != progressNote_ || progressNote_.empty()) {
    if (showProgress) showProgress();
    return;
  }
  const std::optional<double> done = ProgressBarAt(window_.Frame(), progressNote_, x, y);
  if (done && seek) seek(*done);
}
