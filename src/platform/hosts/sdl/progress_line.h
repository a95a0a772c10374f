// A recorded game's progress line as the window shows it: the line (speed,
// time, level, score), then a bar of how far the run has come, which a click
// sends the run along.
#pragma once

#include <optional>
#include <string>

#include "platform/hosts/common/scaler.h"

// The note that shows `line` and how far the run has come (`done`, 0 to 1),
// in code page 437.
std::string ProgressNote(const std::string& line, double done);
// How far along the bar of the progress note `note`, shown over `frame`, the
// window's point (x, y) is: 0 at its left edge to 1 at its right; none off it.
std::optional<double> ProgressBarAt(const Rect& frame, const std::string& note, int x, int y);
