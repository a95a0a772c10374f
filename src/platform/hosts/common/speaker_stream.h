// The speaker's changes placed in a sound device's stream. Each change the
// program made at a host time sounds at the stream's sample for that time
// plus a fixed latency, wherever the device's buffers fall: where the stream
// lies on the host's clock (its origin) is read from the moments the device
// asks for its buffers.
//
// While the speaker sounds, the origin holds, so the lengths of sounds stay
// exact even when the device is held up (the sound then comes that much
// later). In the silence between sounds it follows the device again: at
// once when the device was held up for longer than the latency (a sound
// server may start a new stream seconds late), slowly otherwise, so that a
// tune's rests keep their lengths whatever the device's jitter.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/hosts/common/speaker_wave.h"

class SpeakerStream {
 public:
  struct Change {
    int64_t at;  // host time, in microseconds
    int hz;
  };
  // How the stream met its deadlines. A change's latency runs from its time
  // to the moment its sample would sound if the device played each buffer as
  // it took it.
  struct Timing {
    int64_t changes = 0;  // rendered
    int64_t late = 0;     // rendered later than their time plus the latency
    int64_t minLatencyMicros = INT64_MAX, maxLatencyMicros = 0, totalLatencyMicros = 0;
    void Add(const Timing& more);
  };

  // `latencyMicros` from a change to its sample; the device's buffers last
  // `bufferMicros`.
  SpeakerStream(int64_t latencyMicros, int64_t bufferMicros)
      : latency_(latencyMicros), buffer_(bufferMicros) {}

  // Changes in time order, made since the last Fill.
  void Take(const std::deque<Change>& changes);
  // The next `count` samples, asked for at host time `now`; what they took
  // is added to `timing`.
  void Fill(int64_t now, int16_t* out, int count, Timing& timing);
  // The device was closed: the changes not yet rendered, for the next one.
  // The next Fill starts the stream afresh, with the first change waiting.
  std::deque<Change> Restart();

  // Samples rendered since the speaker last sounded or had a change waiting.
  int64_t QuietSamples() const { return quietSamples_; }

 private:
  int64_t latency_, buffer_;
  SpeakerWave wave_;
  std::deque<Change> pending_;
  bool haveOrigin_ = false;
  double origin_ = 0;  // host time, in microseconds, of stream sample 0
  int64_t quietSamples_ = 0;
};
