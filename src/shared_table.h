// The desktop's side of the shared table (the setting score_server): the
// game behind every new entry is sent to the server in the background, and
// the game never waits for it; a note over the picture says what came of
// it. A run that could not be sent waits in "unsent" beside the table and is
// sent at the next start.
#pragma once

#include <functional>
#include <string>

struct Recording;

struct SubmitResult {
  enum class Kind { Entered, Refused, NotSent };
  Kind kind;
  std::string note;  // "Shared table: rank 12", or why not
};

// Sends `run` to the server at `url` and waits for its answer (30 s at most).
SubmitResult SubmitRun(const std::string& url, const std::string& run);

// Begins sending to `url` from a thread of its own, first the runs left in
// "unsent"; `note` shows a note over the picture and may be called from that
// thread.
void StartSharing(const std::string& url, std::function<void(const std::string&)> note);
// Keeps `game` in "unsent" and sends it in the background.
void ShareRun(const Recording& game);

// quentaro --submit FILE: sends the recorded game in FILE and says what came
// of it. 0 when the table has it, 1 otherwise.
int SubmitRecordingFile(const std::string& url, const std::string& path);
