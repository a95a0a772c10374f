/*
 * Works out a held key's repeats from the time of its press and the number already taken.
 */
#include "platform/hosts/common/typematic.h"

void Typematic::Press(int key, int64_t now) {
  key_ = key;
  pressedAt_ = now;
  taken_ = 0;
}

void Typematic::Release(int key) {
  if (key == key_) key_ = -1;
}

int64_t Typematic::NextRepeat() const {
  if (key_ < 0) return Never;
  // Reckoned from the press, so rounding does not build up: with the defaults and 2 taken, 500000
  // + 183486 microseconds.
  return pressedAt_ + delay_ + taken_ * 10000000 / repeatsPerTenSeconds_;
}

int Typematic::TakeRepeats(int64_t now) {
  int due = 0;
  while (NextRepeat() <= now) {
    ++taken_;
    ++due;
  }
  return due;
}
