#include "platform/hosts/common/speaker_stream.h"

#include <algorithm>

void SpeakerStream::Timing::Add(const Timing& more) {
  changes += more.changes;
  late += more.late;
  minLatencyMicros = std::min(minLatencyMicros, more.minLatencyMicros);
  maxLatencyMicros = std::max(maxLatencyMicros, more.maxLatencyMicros);
  totalLatencyMicros += more.totalLatencyMicros;
}

void SpeakerStream::Take(const std::deque<Change>& changes) {
  pending_.insert(pending_.end(), changes.begin(), changes.end());
}

std::deque<SpeakerStream::Change> SpeakerStream::Restart() {
  std::deque<Change> waiting;
  waiting.swap(pending_);
  haveOrigin_ = false;
  quietSamples_ = 0;
  return waiting;
}

void SpeakerStream::Fill(int64_t now, int16_t* out, int count, Timing& timing) {
  const double rate = SpeakerWave::SampleRate;
  const int64_t start = wave_.Position();

  // Where this buffer lies on the host's clock, and how far the origin held
  // runs ahead of it (behind, when negative: the device was held up).
  const double origin = now - start * 1e6 / rate;
  const double ahead = origin_ - origin;
  if (!haveOrigin_ || ahead > (latency_ - buffer_) / 2.0) {
    // Asked for so early that changes would come late: the stream's origin
    // follows the device.
    origin_ = origin;
    // A device opened too late for its first change starts the stream with
    // it; the changes after it keep their places.
    if (!haveOrigin_ && !pending_.empty()) {
      origin_ = std::min(origin_, pending_.front().at + latency_ - start * 1e6 / rate);
    }
    haveOrigin_ = true;
  } else if (wave_.Quiet() && -ahead > latency_) {
    origin_ = origin;
  } else if (wave_.Quiet() && pending_.empty()) {
    origin_ -= ahead / 4;
  }

  const double end = static_cast<double>(start + count);
  while (!pending_.empty()) {
    const double at = (pending_.front().at + latency_ - origin_) * rate / 1e6;
    if (at >= end) break;
    if (at < start) ++timing.late;
    const int64_t latency =
        now + static_cast<int64_t>((std::max(at, double(start)) - start) * 1e6 / rate) -
        pending_.front().at;
    timing.minLatencyMicros = std::min(timing.minLatencyMicros, latency);
    timing.maxLatencyMicros = std::max(timing.maxLatencyMicros, latency);
    timing.totalLatencyMicros += latency;
    ++timing.changes;
    wave_.Set(at, pending_.front().hz);
    pending_.pop_front();
  }
  wave_.Render(out, count);
  quietSamples_ = wave_.Quiet() && pending_.empty() ? quietSamples_ + count : 0;
}
