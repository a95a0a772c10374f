// What decides a run, for recorded games: every keyboard read (each KeyPressed
// or ReadKey call), every keystroke a host delivers, every wait, every tone
// the game's milestones and the program's end. A recorder or a player of a
// recorded game installs one; the game itself never knows.
#pragma once

#include <cstdint>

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

// nullptr: none.
void SetRunTap(RunTap* tap);
RunTap* TheRunTap();
