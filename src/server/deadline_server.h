// An HTTP server whose every request must arrive whole, and every answer be
// taken, within a deadline: a client that trickles its request in, or reads
// the answer a byte at a time, is cut off when its time is up, so slow
// clients cannot hold the server's threads for long.
#pragma once

#include <httplib.h>

#include <chrono>

class DeadlineServer : public httplib::Server {
 public:
  explicit DeadlineServer(std::chrono::milliseconds requestTime) : requestTime_(requestTime) {}

 private:
  bool process_and_close_socket(socket_t sock) override;
  std::chrono::milliseconds requestTime_;
};
