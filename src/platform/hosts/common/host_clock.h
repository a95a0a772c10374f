// The program's clock on a desktop or a browser: the host's own clock with
// every pause taken out, held back by the time the host itself took since
// the program last had its say, so that the next wait makes it up and ticks
// and tones keep their lengths.
//
// A wait sleeps to its deadline on the host's clock and wakes a little late;
// the program carries on from the deadline, and the next wait is that much
// shorter. What the host does between the program's waits (looking at the
// desktop, showing the picture) is made up the same way. Neither is made up
// past the longest lateness the host makes up: a program held up longer
// (the machine busy, a debugger) just runs on late. Handing a tone to the
// sound device is made up in full, so that a click keeps its 4 ms even after
// the device's rest.
#pragma once

#include <cstdint>

#include "platform/hosts/common/pause_clock.h"

class HostClock {
 public:
  // `real` reads the host's monotonic clock, in microseconds.
  HostClock(int64_t (*real)(), int64_t longestLatenessMadeUp)
      : real_(real), longestLatenessMadeUp_(longestLatenessMadeUp) {}

  // The program's time.
  int64_t Now() const { return pause_.Now(real_()) - lateness_; }
  // The host's clock.
  int64_t Real() const { return real_(); }
  // When the host's clock reaches the program's time `time`, unless a pause
  // comes first; a wait sleeps until then.
  int64_t RealTime(int64_t time) const { return pause_.RealTime(time); }

  // A wait for the program's time `deadline` has ended: the program carries
  // on from the deadline.
  void WaitEnded(int64_t deadline);
  // The host has done its own work since the program's time `from`: the
  // program carries on from `from`.
  void CarryOnFrom(int64_t from);
  // The program's speaker becomes `hz` (0: silent). `handOver(real)` gives
  // the tone to the sound device, `real` the host's time at which the program
  // meant it to sound.
  template <typename HandOver>
  void SetTone(int hz, HandOver handOver) {
    const int64_t at = Now();
    pause_.SetTone(hz);
    handOver(RealTime(at));
    // Handing a change over may wake the sound device from rest. That time is
    // made up in full, even on a clock already held back as far as a busy
    // wait holds it, so the tone keeps its length; the next wait starts
    // afresh.
    lateness_ += Now() - at;
  }

  // The Pause key, or the host out of the player's sight: the program's
  // clock stands still from the host's time `real` until Resume. Each
  // returns whether it did anything: the speaker has to fall silent, or
  // sound Tone() again, at `real`.
  bool Paused() const { return pause_.Paused(); }
  bool Pause(int64_t real) { return pause_.Pause(real); }
  bool Resume(int64_t real) { return pause_.Resume(real); }
  // The tone the program sounds, paused or not, and what the speaker gives
  // out now.
  int Tone() const { return pause_.Tone(); }
  int Heard() const { return pause_.Heard(); }

 private:
  int64_t (*real_)();
  int64_t longestLatenessMadeUp_;
  PauseClock pause_;
  int64_t lateness_ = 0;  // how far the program's clock runs behind
};
