// Colour numbers of the default palette, which the high-score screens restore.
#pragma once

#include <cstdint>

enum : uint16_t {
  Black = 0,
  Blue = 1,
  Green = 2,
  Red = 4,
  LightGray = 7,
  DarkGray = 8,
  LightBlue = 9,
  Yellow = 14,
  White = 15,
};
