/*
 * Finds the edges in recorded samples and derives a pitch from them. A first pass takes the
 * differences between neighbouring samples and the steepest of them, which sets the threshold. A
 * second pass places each run above it at a fraction of a sample.
 */
#include "tone_measure.h"

#include <algorithm>
#include <cstdlib>

std::optional<MeasuredTone> MeasureTone(const std::vector<int16_t>& samples, int sampleRate) {
  // An edge is a run of steep samples of one sign; it lies at the centre of
  // slope of the samples around the run's steepest one.
  std::vector<int> slope(samples.size(), 0);
  int steepest = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    slope[i] = samples[i] - samples[i - 1];
    steepest = std::max(steepest, std::abs(slope[i]));
  }
  if (steepest == 0) return std::nullopt;
  const int threshold = steepest / 3;
  std::vector<double> rising;
  MeasuredTone tone{0, 0, 0, 0};
  for (size_t i = 1; i < samples.size();) {
    if (std::abs(slope[i]) <= threshold) {
      ++i;
      continue;
    }
    const bool up = slope[i] > 0;
    size_t steep = i;
    for (; i < samples.size() && std::abs(slope[i]) > threshold && (slope[i] > 0) == up; ++i) {
      if (std::abs(slope[i]) > std::abs(slope[steep])) steep = i;
    }
    double weight = 0, moment = 0;
    // Slopes start at index 1, and the test keeps steep - 4 from wrapping around in size_t.
    for (size_t k = steep > 4 ? steep - 4 : 1; k <= steep + 4 && k < samples.size(); ++k) {
      double s = up ? slope[k] : -slope[k];
      weight += s;
      // slope[k] lies between samples k - 1 and k, hence the half.
      moment += s * (k - 0.5);
    }
    double at = moment / weight;
    if (tone.edges == 0) tone.firstEdge = at;
    tone.lastEdge = at;
    ++tone.edges;
    if (up) rising.push_back(at);
  }
  if (rising.size() >= 2) {
    // Rising edges at 100, 200 and 300 in 44100 Hz samples give 44100 x 2 / 200 = 441.
    tone.frequency = sampleRate * (rising.size() - 1) / (rising.back() - rising.front());
  }
  return tone;
}
