// The one interface through which the platform reaches the outside world:
// clock, sleep, keyboard events, frame presentation, speaker, text screen,
// standard output and process exit. A host is chosen once, at start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Host {
 public:
  // A host that goes is no longer the one chosen.
  virtual ~Host();

  // Microseconds on a monotonic clock.
  virtual int64_t Now() = 0;
  // Returns once Now() >= deadline, keeping the window and picture alive.
  virtual void WaitUntil(int64_t deadline) = 0;
  // Gives the host a chance to deliver keystrokes (PushKeystroke) and present
  // the picture. `busy` says the program is spinning on an empty keyboard,
  // so the host may block waiting for an event; a key ends the wait at once.
  virtual void PollKeyboard(bool busy) = 0;
  // Called while ReadKey finds the keyboard buffer empty; returns after
  // delivering at least one keystroke.
  virtual void WaitForKeystroke() = 0;

  // Hardware detection: can this host show the 640 x 480, 16-colour mode?
  virtual bool DetectGraphics() = 0;
  // Video().graphicsMode has changed (InitGraph, CloseGraph, TextMode).
  virtual void ModeChanged() = 0;

  // The PC speaker sounds `hz` from now on; 0 silences it.
  virtual void Speaker(int hz) = 0;

  // The text screen: TextMode, whole lines written, one line read with
  // editing. nullopt: the console's input has ended.
  virtual void TextMode(int mode) = 0;
  virtual void WriteTextLine(const std::string& line) = 0;
  virtual std::optional<std::string> ReadTextLine() = 0;

  // Called again and again while a file is being read, which may take long
  // (a huge file): a host ends the program here at once when it has been
  // asked to end (its window closed, a signal). Nothing else may change.
  virtual void StillReading() {}

  // Called again and again while a save waits for another game's save to
  // finish: a host may say that it waits, and returns false to end the wait
  // when the program is being ended (the save then goes on without it).
  virtual bool KeepWaitingToSave() { return true; }

  // Standard output, where the run-time error report goes.
  virtual void WriteStdout(const std::string& text) = 0;
  // Ends the program at once.
  [[noreturn]] virtual void Exit(int code) = 0;
};

Host& TheHost();
void SetHost(Host* host);
// Whether a host has been chosen yet (the settings are read before).
bool HostChosen();
