// How the score server is started: the command line and its configuration
// file (`key = value` lines; the command line overrides them).
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "server/run_check.h"

struct ServerOptions {
  std::string sqlitePath = "scores.sqlite";
  std::string postgres;  // a connection string; when set, the table lives there
  std::string address = "127.0.0.1";
  int port = 8080;
  std::string page;            // the browser build's folder, served at /
  std::string adminToken;      // from the configuration file only; empty: no removals
  size_t mostBytes = 1 << 20;  // of a submitted run
  RunLimits limits;
  int checkers = 0;           // runs checked at once (0: one a core)
  int waiting = -1;           // runs that may wait for a checker (-1: twice the checkers)
  int perMinute = 30;         // submissions an address may send a minute
  int requestSeconds = 10;    // for a whole request to arrive and its answer to be taken
  bool forwardedFor = false;  // behind a reverse proxy: the address is its X-Forwarded-For
};

// Reads the command line (and the configuration file it names). Returns an
// exit code when the program should end now (--help, a bad option: exit 2
// with one line on `err`).
std::optional<int> ParseServerOptions(int argc, char** argv, ServerOptions& options,
                                      std::ostream& out, std::ostream& err);
// The configuration file's text: false with one line in `error` for a line
// it does not know or a value out of range.
bool ReadServerConfig(const std::string& text, ServerOptions& options, std::string& error);
