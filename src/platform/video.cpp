/*
 * Converts EGA palette values to RGB and keeps, for each reader, the columns written since its own
 * last look.
 */
#include "platform/video.h"

#include <algorithm>

const int8_t DefaultEgaPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

uint32_t EgaToRgb(int8_t ega) {
  auto channel = [ega](int high, int low) -> uint32_t {
    return ((ega >> high) & 1) * 0xAA + ((ega >> low) & 1) * 0x55;
  };
  // For example 20 (bits 2 and 4) gives 0xAA red and 0x55 green: 0xAA5500.
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

const WrittenColumns& TakeWritten(WrittenReader reader) {
  constexpr int Readers = 2;
  static WrittenColumns owed[Readers] = {NoneWritten, NoneWritten}, taken[Readers];
  // What was written since anyone last looked is owed to everyone.
  for (WrittenColumns& to : owed) {
    for (int y = 0; y < ScreenHeight; ++y) {
      to.first[y] = std::min(to.first[y], writtenColumns.first[y]);
      to.last[y] = std::max(to.last[y], writtenColumns.last[y]);
    }
  }
  writtenColumns = NoneWritten;
  const int me = static_cast<int>(reader);
  // Copied out so that the returned reference keeps its contents until this reader's next call.
  taken[me] = owed[me];
  owed[me] = NoneWritten;
  return taken[me];
}
