// A whole run of a program inside another: the tests, the check of a
// recorded game, a window watching one. The program ends as it always ends,
// through its host's Exit; a host that runs it inside another throws
// ProgramExit there, and RunToEnd catches it.
#pragma once

#include <optional>

#include "platform/host.h"

// Thrown by Exit of a host that runs the program inside another: the program
// has ended with `code`, and whatever it was doing unwinds to RunToEnd.
struct ProgramExit {
  int code;
};

// Runs `program` on `host` from the platform as a run finds it at its start
// (StartRunAfresh) until it ends: its exit code, or nullopt when it returned.
// A tap installed before (a recorder, a player) sees the whole run. `host` is
// the one chosen for the run, and the one chosen before it is chosen again
// afterwards, however the run ended.
std::optional<int> RunToEnd(Host& host, void (*program)());
