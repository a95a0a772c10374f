// A held key repeats as a PC keyboard's does at power-on.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host/web/web_keys.h"

// Typematic repeat at its power-on setting: a held key first repeats 500 ms
// after it went down, then 10.9 times a second. Only the key pressed last
// repeats; pressing any other key, even Shift, ends the repeat.
class Typematic {
 public:
  static constexpr int64_t FirstRepeat = 500'000;                // microseconds
  static constexpr int64_t RepeatPeriod = 1'000'000 * 10 / 109;  // 10.9 a second

  // `key` (any number that names the physical key) went down at `now`;
  // `stroke` is what it types, none for a modifier.
  void Press(int key, std::optional<PcKeystroke> stroke, int64_t now);
  void Release(int key);
  void ReleaseAll() { held_.reset(); }
  // The next repeat due at or before `now`, each one once, oldest first.
  std::optional<PcKeystroke> NextRepeat(int64_t now);

 private:
  struct Held {
    int key;
    std::optional<PcKeystroke> stroke;
    int64_t nextAt;
  };
  std::optional<Held> held_;
};
