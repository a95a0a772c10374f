// quentaro --export: a recorded game made into a video.
#pragma once

#include <string>

// Plays the recording in `from` at its own pace into the video `to` (.webm or
// .mp4) of `height` lines, and says how it went: 0 the video made; 1 when the
// recording cannot be played or plays differently here; 2 when the video
// cannot be made there. Only a whole video ever takes the name `to`.
int ExportRecordedGame(const std::string& from, const std::string& to, int height);

// In the game: starts quentaro-export beside it with the same `argv`.
// Returns only when it cannot, with the exit code.
int StartExport(char** argv);
