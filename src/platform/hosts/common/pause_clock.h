// The program's clock on a host that can pause: the desktop's clock with
// every pause taken out. While paused it stands still, so a Delay or a tone
// under way goes on with what it had left once the pause ends. The speaker
// falls silent for the pause and sounds the same tone again after it.
//
// A pause comes from the Pause key or from the window losing the player's
// attention, and ends at the next key pressed, which is swallowed, as the
// BIOS swallowed the key that ended its pause.
#pragma once

#include <cstdint>

class PauseClock {
 public:
  // The program's time at time `real` of the desktop's clock (microseconds).
  int64_t Now(int64_t real) const { return (paused_ ? pausedAt_ : real) - pausedFor_; }
  // When the desktop's clock reaches the program's time `time`, unless
  // another pause comes first.
  int64_t RealTime(int64_t time) const { return time + pausedFor_; }

  bool Paused() const { return paused_; }
  // Both return whether the clock stopped or started: the speaker has to
  // fall silent (Pause) or sound Tone() again (Resume) at `real`.
  bool Pause(int64_t real);
  bool Resume(int64_t real);

  // The program's speaker: the tone it sounds (0: none), paused or not.
  void SetTone(int hz) { tone_ = hz; }
  int Tone() const { return tone_; }
  // What the speaker gives out now.
  int Heard() const { return paused_ ? 0 : tone_; }

 private:
  bool paused_ = false;
  int64_t pausedAt_ = 0;
  int64_t pausedFor_ = 0;  // the length of all pauses that have ended
  int tone_ = 0;
};
