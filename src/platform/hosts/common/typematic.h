// A held key repeats as a PC keyboard's does: at power-on the first repeat
// half a second after the press, then 10.9 repeats a second; the keyboard's
// typematic command set a delay of 250 to 1000 ms and 2 to 30 repeats a
// second. Only the key pressed last repeats; pressing another key (a
// modifier too) takes over.
#pragma once

#include <cstdint>
#include <limits>

constexpr int64_t TypematicDelayMicros = 500000;
constexpr int64_t TypematicRepeatsPerTenSeconds = 109;

class Typematic {
 public:
  static constexpr int64_t Never = std::numeric_limits<int64_t>::max();

  explicit Typematic(int64_t delayMicros = TypematicDelayMicros,
                     int64_t repeatsPerTenSeconds = TypematicRepeatsPerTenSeconds)
      : delay_(delayMicros), repeatsPerTenSeconds_(repeatsPerTenSeconds) {}

  // `key` went down at time `now` (microseconds).
  void Press(int key, int64_t now);
  void Release(int key);
  void ReleaseAll() { key_ = -1; }
  // The repeats that fell due up to `now` and were not taken before.
  int TakeRepeats(int64_t now);
  // When the next repeat falls due, or Never.
  int64_t NextRepeat() const;

 private:
  int64_t delay_, repeatsPerTenSeconds_;
  int key_ = -1;
  int64_t pressedAt_ = 0;
  int64_t taken_ = 0;  // repeats delivered since the press
};
