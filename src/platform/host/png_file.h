// PNG pictures of the screen, for Print Screen and for the tests.
#pragma once

#include <string>

#include "platform/video.h"

// The screen's pixels in their RGB colours through its palette.
bool WritePng(const std::string& path, const VideoMemory& video);

// Reads a PNG written by WritePng back into palette indices, matching each
// colour against `video`'s palette. False when the file cannot be read, is
// not 640 x 480, or holds a colour the palette lacks.
bool ReadPng(const std::string& path, VideoMemory& video);
