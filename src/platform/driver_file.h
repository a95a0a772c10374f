// The video driver file "VGA.DRV": a short text of our own that names the
// mode the driver shows. Its first line is "QUENTARO VIDEO DRIVER"; each
// further line is a key and a decimal value ("width 640", "height 480",
// "colors 16"). Lines end with LF or CR LF; blank lines are allowed.
#pragma once

#include <optional>
#include <string>

struct DriverMode {
  int width = 0;
  int height = 0;
  int colors = 0;
};

// The mode a driver file describes, or nullopt when the bytes are not a
// driver file: wrong first line, a line that is not a known key with one
// value from 1 to 65535, a key given twice or missing, a NUL byte.
std::optional<DriverMode> ParseDriverFile(const std::string& bytes);
