// Runs for the server's tests: the committed recordings, and runs made here
// with a chosen name typed at the name entry.
#pragma once

#include <string>

#include "platform/replay/recording.h"

std::string CommittedRun(const std::string& name);  // tests/recordings/NAME.qrec
// A whole run that plays one board, enters `name` (typed as it stands) in
// the table and ends with "5".
std::string RunWithName(const std::string& name);
// `run` with one keystroke of its game changed and its checksum made anew:
// the keys no longer give the score the run claims.
std::string ForgedRun(const std::string& run);
// `run` with its high-score file recorded under `name` instead, re-signed.
std::string RunWithFileName(const std::string& run, const std::string& name);
