/*
 * Measures the text with one snprintf call, then prints it into a string of exactly that length.
 */
#include "platform/format.h"

#include <cstdio>

std::string FormatReal(double value, int width, int decimals) {
  if (value == 0) value = 0;  // no "-0"
  int length = std::snprintf(nullptr, 0, "%*.*f", width, decimals, value);
  std::string text(static_cast<size_t>(length), ' ');
  std::snprintf(text.data(), text.size() + 1, "%*.*f", width, decimals, value);
  return text;
}
