// Prints the tone in a file of 16-bit mono samples at 48 kHz:
//   measure_tone FILE  ->  "length_ms frequency_hz edges first_edge_ms"
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tone_measure.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  auto tone = MeasureTone(samples, 48000);
  if (!tone) {
    std::printf("silence\n");
    return 1;
  }
  std::printf("%.3f %.1f %d %.3f\n", (tone->lastEdge - tone->firstEdge) / 48.0, tone->frequency,
              tone->edges, tone->firstEdge / 48.0);
  return 0;
}
