// PNG pictures of the screen, for Print Screen and for the tests.
#pragma once

#include <string>

#include "platform/video.h"

// The screen's pixels in their RGB colours through its palette.
bool WritePng(const std::string& path, const VideoMemory& video);

enum class NewPngResult {
  Written,
  Taken,   // a file of that name is there already, and stays as it was
  Failed,  // the picture could not be written (a full disk, no permission)
};
// WritePng to a file that does not exist yet. The picture is written whole
// beside it first and only then given the name, so a failure or a crash
// leaves no part of a picture under that name, and no file is replaced.
NewPngResult WriteNewPng(const std::string& path, const VideoMemory& video);
