// PNG pictures of the screen, for Print Screen and for the tests.
#pragma once

#include <string>

#include "platform/video.h"

// The screen's pixels in their RGB colours through its palette.
bool WritePng(const std::string& path, const VideoMemory& video);
