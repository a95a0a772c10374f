// Where the server's checks run: each in a process of its own, forked from a
// process made at the start that has a single thread and nothing of the
// server's open (no database, no socket), so that a check inherits no lock
// another thread held and can reach nothing but its run. A check is ended
// when it takes more CPU time than its limit, or twice as much wall time.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "server/run_check.h"

class Checkers {
 public:
  // `program`: the whole game, which every check plays. Make it before the
  // server starts its threads.
  explicit Checkers(void (*program)());
  ~Checkers();
  Checkers(const Checkers&) = delete;
  Checkers& operator=(const Checkers&) = delete;

  // Checks `bytes` in a process of its own; safe from several threads at once.
  RunCheck Check(std::string_view bytes, const RunLimits& limits);

 private:
  int socket_ = -1;  // to the process the checks are forked from
  pid_t pid_ = -1;
};
