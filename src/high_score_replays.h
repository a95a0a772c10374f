// Every high score comes with its game: the recorded run behind each entry of
// the table, kept in a folder "replays" beside "QNTRHIGH.TXT", one file an
// entry, with an index that ties each file to its entry's line. The table
// itself stays exactly as the game writes it.
#pragma once

#include <functional>
#include <string>

#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"

// From now on, whenever the run `recorder` records saves the table, the
// entry the save put into it gets the run up to there: kept as a file with
// `keepFiles` (KeepReplayOfNewEntry; a failure is one line on standard
// error), and handed to `alsoShare` when it is set.
void KeepReplays(Recorder& recorder, bool keepFiles = true,
                 std::function<void(const Recording&)> alsoShare = {});

// After a save wrote `tableAfter` over `tableBefore` (as the game last read
// it): `recording` is the run up to the save, and the entry the save put
// into the table gets it, in the replays folder `folder`. Files of entries
// that fell off are removed. False with the reason in `error`.
bool KeepReplayOfNewEntry(int folder, const Recording& recording, const std::string& tableBefore,
                          const std::string& tableAfter, std::string& error);

// The file of the recorded game behind rank `rank` (1..10) of the table as
// it stands, or "" with the reason in `error`; `entry` (when given) gets the
// entry's line of the table.
std::string ReplayOfRank(int rank, std::string& error, std::string* entry = nullptr);

// What the table as it stands has of the game behind rank `rank` (1..10), as
// --replays and the page's list show it.
struct KeptReplay {
  std::string entry;   // the entry's line of the table; "" when there is no table to list
  std::string path;    // the file of its recorded game; "" when it has none
  std::string error;   // why it has none, or why its file does not play
  std::string length;  // of the game, from the keystroke that began it: "M:SS"
  std::string date;    // the file's: "YYYY-MM-DD HH:MM"
};
KeptReplay KeptReplayOfRank(int rank);
