// The score server's HTTP side: submissions checked under limits, the
// shared table as JSON and as a page, the stored runs, removals by the
// administrator, and the browser build.
#pragma once

#include <atomic>
#include <memory>
#include <semaphore>
#include <string>

#include "server/checkers.h"
#include "server/deadline_server.h"
#include "server/rate_limit.h"
#include "server/score_store.h"
#include "server/server_options.h"

class ScoreServer {
 public:
  // `program`: the whole game, which checks replay. Made before any thread
  // of the server's starts.
  ScoreServer(const ServerOptions& options, ScoreStore& store, void (*program)());
  // Binds the address and port (0: a free one); false when it cannot.
  bool Bind();
  int Port() const { return port_; }
  // Serves until Stop.
  void Serve();
  bool Serving() const { return http_.is_running(); }
  void Stop();

 private:
  void Submit(const httplib::Request& request, const std::string& body,
              httplib::Response& response);
  void ShowTable(const httplib::Request& request, httplib::Response& response);
  void SendRun(const httplib::Request& request, httplib::Response& response);
  void Remove(const httplib::Request& request, httplib::Response& response);
  std::string AddressOf(const httplib::Request& request) const;

  ServerOptions options_;
  ScoreStore& store_;
  Checkers checks_;
  DeadlineServer http_;
  RateLimit rateLimit_;
  std::counting_semaphore<> checkers_;
  std::atomic<int> admitted_{0};  // runs being checked or waiting for a checker
  int mostAdmitted_;
  int port_ = 0;
};
