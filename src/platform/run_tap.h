// What decides a run, for recorded games: every keyboard read (each KeyPressed
// or ReadKey call), every keystroke a host delivers, every wait, every tone
// the game's milestones and the program's end. A recorder or a player of a
// recorded game installs one; the game itself never knows.
#pragma once

#include <cstdint>

#include "platform/file_calls.h"
#include "platform/keyboard.h"

class RunTap {
 public:
  virtual ~RunTap() = default;

  // A KeyPressed or ReadKey call begins, and has its answer: whether a
  // character was waiting (ReadKey always has one).
  virtual void ReadBegins() = 0;
  virtual void ReadEnds(bool characterWaiting) = 0;
  // A host delivers a keystroke; returns whether it entered the buffer.
  virtual bool HostKeystroke(Keystroke key) = 0;
  virtual void DelayBegins(uint16_t ms) = 0;
  // Sound (hz) or NoSound (0).
  virtual void SpeakerSet(uint16_t hz) = 0;
  // A ball is lost, or a board ends (MarkMilestone).
  virtual void Milestone() = 0;
  // The program ends itself with `code` (Halt, a run-time error).
  virtual void ProgramEnds(int code) = 0;
};

// The tap installed (TapInstalled), or nullptr: none.
RunTap* TheRunTap();

// A recorder or a player is two things at once: the run tap, told of the
// run's events, and the file calls, in front of the system's or in place of
// them. The file calls stay a plain table of the system's own shape (each
// system gives its table, a test replaces one call to make it fail), so they
// carry no object: a tap's own calls find it as TheRunTap(), which this
// installs with them and takes away with them.
class TapInstalled {
 public:
  // `tap` is the run tap and `calls` the file calls from now on.
  TapInstalled(RunTap& tap, const FileCalls& calls);
  // The tap and the file calls as they were before.
  ~TapInstalled();
  TapInstalled(const TapInstalled&) = delete;
  TapInstalled& operator=(const TapInstalled&) = delete;

  // The file calls in place before: what a recorder's own calls pass on to.
  const FileCalls& Before() const { return callsBefore_; }

 private:
  RunTap* tapBefore_;
  FileCalls callsBefore_;
};
