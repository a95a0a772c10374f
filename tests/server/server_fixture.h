// A score server on a free port of 127.0.0.1, for one test: its table in a
// new SQLite file, or in a PostgreSQL server started for the test program
// (skipped, saying so, where Debian's postgresql is not installed).
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "scratch_directory.h"
#include "server/score_server.h"

enum class Backend { Sqlite, Postgres };
inline void PrintTo(Backend backend, std::ostream* out) {
  *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

inline int Status(const httplib::Result& result) { return result ? result->status : -1; }
inline std::string Body(const httplib::Result& result) { return result ? result->body : ""; }

// The connection string of the test program's PostgreSQL server, started at
// the first call; "" with the reason in `why` when there is none.
std::string TestPostgres(std::string& why);

class ServerTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the server with these options (SetUp starts it with the defaults).
  void Start(ServerOptions options, void (*program)() = nullptr);
  void StopServer();

  httplib::Result Submit(const std::string& run, const std::string& from = "");
  httplib::Client Client();

  ServerOptions options_;
  std::unique_ptr<ScratchDirectory> scratch_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ScoreServer> server_;
  std::thread serving_;
};
