// Measures a tone in recorded samples: where its first and last edges fall
// and its pitch from the spacing of its rising edges.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct MeasuredTone {
  double firstEdge, lastEdge;  // sample positions, fraction included
  double frequency;            // Hz
  int edges;
};

std::optional<MeasuredTone> MeasureTone(const std::vector<int16_t>& samples, int sampleRate);
