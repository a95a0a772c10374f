// The desktop host: an SDL2 window for the screen, the PC keyboard made from
// SDL's keys, the PC speaker on the sound device. Without a display it says
// so in one line and ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include "launcher/settings.h"
#include "platform/host.h"
#include "platform/hosts/common/host_clock.h"
#include "platform/hosts/common/text_console.h"
#include "platform/hosts/sdl/gamepads.h"
#include "platform/hosts/sdl/pc_keyboard.h"
#include "platform/hosts/sdl/settings_screen.h"
#include "platform/hosts/sdl/speaker_audio.h"
#include "platform/hosts/sdl/window.h"

union SDL_Event;

class SdlHost : public Host {
 public:
  explicit SdlHost(const Settings& settings = {});
  ~SdlHost() override;

  // The desktop's monotonic clock, less the pauses and the lateness still to
  // make up.
  int64_t Now() override;
  void WaitUntil(int64_t deadline) override;
  void PollKeyboard(bool busy) override;
  void WaitForKeystroke() override;
  bool DetectGraphics() override;
  void ModeChanged() override;
  void Speaker(int hz) override;
  void TextMode(int mode) override;
  void WriteTextLine(const std::string& line) override;
  std::optional<std::string> ReadTextLine() override;
  void StillReading() override;
  bool KeepWaitingToSave() override;
  void WriteStdout(const std::string& text) override;
  [[noreturn]] void Exit(int code) override;

  // Shows `text` (UTF-8) over the picture for `lasting` microseconds; an
  // empty text takes the note away.
  void Note(const std::string& text, int64_t lasting);
  // The same from any thread: shown for a few seconds at the game's next
  // look at the desktop.
  void NoteSoon(const std::string& text);
  // A note to show for a while once the window opens (several join up).
  void NoteAtStart(const std::string& text);

  // While a recorded game plays: its progress line (`line`, then a bar of
  // how far the run has come, `done` 0 to 1) over the picture for `lasting`
  // microseconds. A click on the bar while it shows asks `seek` for that
  // point of the run (0 to 1); a click anywhere while it does not asks
  // `showProgress` for it. Elsewhere a click does nothing.
  void ShowProgress(const std::string& line, double done, int64_t lasting);
  std::function<void(double done)> seek;
  std::function<void()> showProgress;

  // For the benchmarks.
  SpeakerAudio& Audio() { return speaker_; }

 private:
  // The display and the window, or one line on standard error saying why
  // not and the end of the program with code 1.
  void OpenDisplay();
  // Whether the video driver SDL took shows a picture (or was asked for).
  bool TheDisplayShows();
  [[noreturn]] void CannotOpen(const char* what, const std::string& why);
  void OpenWindow();
  // Opens the sound device and the game controllers, once: after the first
  // picture is shown, or at the first sound if that comes sooner, so that a
  // sound server slow to answer (or none at all) never holds the window
  // back. A tone handed over meanwhile keeps its length; the time the
  // opening took is made up.
  void StartDevices();
  // Handles what happened on the desktop: keys, typematic repeats, the window.
  void Pump();
  // Brings what the display sent into SDL's queue, unless nothing can have
  // come since the last time (SDL's own upkeep still gets a look every
  // LongestWait).
  void PumpDisplay();
  void Handle(SDL_Event& event);
  void KeyDown(SDL_Event& event);
  // A click of the main button at the window's point (x, y).
  void Click(int x, int y);
  // The Pause key, or the window out of the player's sight: the program's
  // clock stops and the speaker falls silent until Resume.
  void Pause();
  void Resume();
  // The window's close button (or the desktop asking the program to quit).
  void Close();
  // A signal, or a second close during a game: the game is ended at once,
  // its score saved, and then the program.
  void EndNow();
  // Whether a signal or a close has come, without handling anything else.
  bool EndAsked();
  // A recorded game plays: no score of the player's is at stake.
  bool Watching() const { return !settings_.playback.empty() || settings_.playbackRank > 0; }
  // Shows the code page 437 note `line` (see Note).
  void ShowNote(const std::string& line, int64_t lasting);
  // Shows the picture when it changed since it was last shown, at once.
  void Present();
  // Sleeps until `wake` at the latest, waking early for desktop events.
  void Sleep(int64_t wake);
  // The next time something is due without an event: a repeat or a blink.
  int64_t NextWake(int64_t now) const;
  void SaveScreenshot();
  // Keeps full screen, mute and volume as they are now for the next run.
  void RememberState();
  // The settings screen, over the paused game: opened, shown again after a
  // key, and closed with what it chose taken and saved.
  void OpenSettings();
  void ShowSettings();
  void CloseSettings();
  // What the program wrote to standard output before it ended with an error
  // (the run-time error report), kept in the window for the player to read.
  void ShowLastWords();

  Settings settings_;  // as the settings screen last left them
  bool displayOpen_ = false;
  int64_t shortestEventWait_ = 0;  // the shortest wait that events may end
  int displayConnection_ = -1;     // the display's, to wait on (-1: SDL's wait)
  // Whether the window was drawn or asked something since SDL last looked at
  // the display: an answer read may have brought events with it.
  bool displayTouched_ = true;
  int64_t lastPump_ = 0;  // when SDL last looked at the display
  Window window_;
  SpeakerAudio speaker_;
  bool devicesStarted_ = false;
  TextConsole text_;

  int64_t nextReadingLook_ = 0;  // when StillReading next looks at the window

  static constexpr int64_t Never = std::numeric_limits<int64_t>::max();
  int64_t noteUntil_ = Never;  // when the note goes
  std::string startNote_;      // for when the window opens
  std::string progressNote_;   // the progress line, as last shown
  std::mutex soonMutex_;
  std::string soonNote_;  // NoteSoon's, until the next Pump
  std::atomic<bool> noteSoon_{false};
  std::string lastWords_;  // what the program wrote to standard output

  // The program's clock: the desktop's, less the pauses and the time the host
  // took that the next wait makes up.
  HostClock clock_;
  bool muted_ = settings_.mute;
  int volume_ = settings_.volume;
  bool closeAsked_ = false;  // during a game: the program ends once the score is safe
  bool escapeOwed_ = false;  // the Esc that ends the game, for when the buffer has room
  bool endingNow_ = false;   // the game ends at once: no waits, Enter for every key read
  int64_t saveWaitFrom_ = 0, lastSaveWait_ = 0, nextSaveWaitNote_ = 0;

  std::optional<SettingsScreen> settingsScreen_;
  PcKeyboard keys_;
  Gamepads gamepads_;
};
