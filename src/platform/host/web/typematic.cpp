/*
 * Tracks a single held key, which the next press replaces, and hands out its repeats one per call.
 */
#include "platform/host/web/typematic.h"

void Typematic::Press(int key, std::optional<PcKeystroke> stroke, int64_t now) {
  held_ = Held{key, stroke, now + FirstRepeat};
}

void Typematic::Release(int key) {
  if (held_ && held_->key == key) held_.reset();
}

std::optional<PcKeystroke> Typematic::NextRepeat(int64_t now) {
  if (!held_ || !held_->stroke || held_->nextAt > now) return std::nullopt;
  // Counting from the due time rather than `now` keeps late calls from slowing the rate.
  held_->nextAt += RepeatPeriod;
  return held_->stroke;
}
