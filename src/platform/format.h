// Numbers as text, the way the run time writes them.
#pragma once

#include <string>

// `value` in fixed notation with `decimals` digits after the point (none and
// no point for 0), right-aligned with leading blanks in a field of `width`
// characters; a longer text widens the field. FormatReal(1234, 6, 0) is
// "  1234".
std::string FormatReal(double value, int width, int decimals);
