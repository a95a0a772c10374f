// The desktop's recorded games: --verify, --record's check, --playback,
// --playback-rank and --replays (the run itself is recorded by RunRecording).
#pragma once

#include <optional>
#include <ostream>
#include <string>

class SdlHost;

// Plays the recording in `path` on the headless host as fast as it can and
// says how it went: 0 the same run, with its ticks per second; 1 where it
// first went another way, or why the file cannot be played.
int VerifyRecordedGame(const std::string& path);

// Before the run: whether a recording can be made in `path` (unless empty).
// When not, one line on `errors` and the exit code 2.
std::optional<int> CheckRecordingCanBeMade(const std::string& path, std::ostream& errors);

// Plays the recording in `path` in the window at its original pace (with
// `skipKeyWaits`, a screen waiting for a key only for a moment), with the
// playback's controls and the player's files untouched, then ends the
// program. Returns only when the file cannot be played, with the exit code.
int PlayBackRecordedGame(SdlHost& host, const std::string& path, bool skipKeyWaits);
// Prints the table of the folder the game runs in with, for each entry, the
// file of its recorded game, the game's length and the file's date, or why
// it has none. 0, or 1 when the table cannot be read.
int ListReplays(std::ostream& out);
// The same with the recorded game behind rank `rank` of the table.
int PlayBackRank(SdlHost& host, int rank, bool skipKeyWaits);
