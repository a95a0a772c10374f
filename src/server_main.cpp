// The score server: a shared high-score table where every entry is a run the
// server has played itself, with the game's own code, on the headless host.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "server/score_server.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  ServerOptions options;
  if (std::optional<int> exitCode = ParseServerOptions(argc, argv, options, std::cout, std::cerr)) {
    return *exitCode;
  }
  // SIGTERM and SIGINT end the server between requests; the threads never
  // see them.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<ScoreStore> store;
  try {
    store = std::make_unique<ScoreStore>(options);
  } catch (const DatabaseError& error) {
    std::cerr << "quentaro-server: " << error.what() << "\n";
    return 1;
  }
  ScoreServer server(options, *store, RunProgram);
  if (!server.Bind()) {
    std::cerr << "quentaro-server: cannot listen on " << options.address << " port " << options.port
              << "\n";
    return 1;
  }
  std::printf("quentaro-server: http://%s:%d/ (%s)\n", options.address.c_str(), server.Port(),
              options.postgres.empty() ? options.sqlitePath.c_str() : "PostgreSQL");
  std::fflush(stdout);
  std::thread stopper([&server, &stopping] {
    int signal = 0;
    sigwait(&stopping, &signal);
    server.Stop();
  });
  server.Serve();
  // Stopped from inside (it cannot be): let the waiting thread go too.
  kill(getpid(), SIGTERM);
  stopper.join();
  return 0;
}
