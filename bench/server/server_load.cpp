// The score server under load: CLIENTS clients on 127.0.0.1 submit real runs
// (the committed name-entry game, each copy made distinct by the pacing of
// its last keystroke, which never changes what happens) for SECONDS, to a
// quentaro-server started here on a new SQLite file. With "kill", the
// server is killed with SIGKILL halfway and started again on the same file.
// Then every run that was answered 201 must be in the table, byte for byte,
// and no run may be stored without its entries. QUENTARO_LOAD_POSTGRES set
// to a connection string puts the table in that PostgreSQL database instead
// (its tables are dropped first).
//
//   bench/server/server_load 60 16 [kill] [CHECKERS]
//
// Prints runs stored a second (and, without the kill, per second of the
// server's CPU time, its checks' included), a 201's median and 99th
// percentile latency, and the count of runs lost.
#include <httplib.h>
#include <libpq-fe.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/replay/recording.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Server {
  pid_t pid = -1;
  int port = 0;
};

// The table's database: the SQLite file, or with QUENTARO_LOAD_POSTGRES a
// PostgreSQL connection string (its tables emptied first).
const char* Postgres() { return std::getenv("QUENTARO_LOAD_POSTGRES"); }

Server StartServer(const std::string& db, const std::string& checkers) {
  int out[2];
  if (pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {QUENTARO_SERVER_PROGRAM,
                                   Postgres() ? "--postgres" : "--db",
                                   Postgres() ? Postgres() : db,
                                   "--port",
                                   "0",
                                   "--per-minute",
                                   "1000000",
                                   "--checkers",
                                   checkers,
                                   "--queue",
                                   "64"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Server server;
  if (posix_spawn(&server.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::abort();
  }
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  // "quentaro-server: http://127.0.0.1:PORT/ (...)"
  const size_t colon = line.rfind(':', line.find("/ ("));
  server.port = std::atoi(line.c_str() + colon + 1);
  return server;
}

// The CPU time of the servers this program has waited for, with their checks'.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The number a query counts, in the table's database.
int Count(const std::string& db, const char* sql) {
  int n = -1;
  if (Postgres()) {
    PGconn* connection = PQconnectdb(Postgres());
    PGresult* result = PQexec(connection, sql);
    if (PQresultStatus(result) == PGRES_TUPLES_OK) n = std::atoi(PQgetvalue(result, 0, 0));
    PQclear(result);
    PQfinish(connection);
    return n;
  }
  sqlite3* connection = nullptr;
  sqlite3_open(db.c_str(), &connection);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
  if (sqlite3_step(statement) == SQLITE_ROW) n = sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  sqlite3_close(connection);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const int clients = argc > 2 ? std::atoi(argv[2]) : 16;
  const bool kill9 = argc > 3 && std::string(argv[3]) == "kill";
  const std::string checkers = argc > 4 ? argv[4] : "4";
  std::ifstream in(std::string(QUENTARO_RECORDINGS_DIR) + "/name_entry.qrec", std::ios::binary);
  const std::string base((std::istreambuf_iterator<char>(in)), {});
  Recording run;
  std::string error;
  if (!DecodeRecording(base, run, error)) {
    std::fprintf(stderr, "server_load: %s\n", error.c_str());
    return 1;
  }
  std::string folder = (std::filesystem::temp_directory_path() / "quentaro-load-XXXXXX").string();
  folder = mkdtemp(folder.data());
  const std::string db = folder + "/scores.sqlite";
  if (Postgres()) {
    PGconn* connection = PQconnectdb(Postgres());
    PQclear(PQexec(connection, "DROP TABLE IF EXISTS entries, runs, schema_version"));
    PQfinish(connection);
  }

  std::atomic<int> port{0};
  Server server = StartServer(db, checkers);
  port = server.port;
  std::atomic<uint64_t> next{0};
  std::mutex mutex;
  std::vector<double> latencies;
  std::vector<std::pair<long long, std::string>> stored;  // id and bytes of each 201
  uint64_t answered[600] = {};
  uint64_t failed = 0;
  const auto start = Clock::now(), end = start + std::chrono::seconds(seconds);

  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t) {
    threads.emplace_back([&] {
      Recording mine = run;
      std::vector<RecordedKeystroke> keys(run.keystrokes.begin(), run.keystrokes.end());
      while (Clock::now() < end) {
        keys.back().ms = run.keystrokes.back().ms + 1 + next++;
        mine.keystrokes = RecordedKeystrokes(keys);
        const std::string bytes = EncodeRecording(mine);
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60);
        const auto sent = Clock::now();
        const auto result = client.Post("/api/runs", bytes, "application/octet-stream");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        std::lock_guard lock(mutex);
        if (!result) {
          ++failed;
          continue;
        }
        ++answered[std::min(result->status, 599)];
        if (result->status == 201) {
          latencies.push_back(ms);
          const size_t id = result->body.find("\"id\":");
          stored.emplace_back(std::atoll(result->body.c_str() + id + 5), bytes);
        }
      }
    });
  }
  if (kill9) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds / 2));
    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    server = StartServer(db, checkers);
    port = server.port;
  }
  for (std::thread& t : threads) t.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();

  // Every run answered 201 is there, whole.
  size_t lost = 0;
  httplib::Client client("127.0.0.1", port);
  for (const auto& [id, bytes] : stored) {
    const auto got = client.Get("/api/runs/" + std::to_string(id) + ".qrec");
    if (!got || got->status != 200 || got->body != bytes) ++lost;
  }
  kill(server.pid, SIGTERM);
  waitpid(server.pid, nullptr, 0);
  // With the kill, the first server's checks went with it, uncounted.
  const double cpu = ChildrenCpuSeconds();
  const int halfStored = Count(db,
                               "SELECT COUNT(*) FROM runs WHERE id NOT IN "
                               "(SELECT run_id FROM entries)") +
                         Count(db,
                               "SELECT COUNT(*) FROM entries WHERE run_id NOT IN "
                               "(SELECT id FROM runs)");
  const int runs = Count(db, "SELECT COUNT(*) FROM runs");
  std::filesystem::remove_all(folder);

  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) {
    return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(p * (latencies.size() - 1))];
  };
  std::printf("%s: %d clients for %.1f s, %s checkers%s\n", Postgres() ? "PostgreSQL" : "SQLite",
              clients, took, checkers.c_str(),
              kill9 ? ", the server killed (SIGKILL) and started again halfway" : "");
  std::printf("answers: 201 %llu, 200 %llu, 400 %llu, 503 %llu, none (no server) %llu\n",
              static_cast<unsigned long long>(answered[201]),
              static_cast<unsigned long long>(answered[200]),
              static_cast<unsigned long long>(answered[400]),
              static_cast<unsigned long long>(answered[503]),
              static_cast<unsigned long long>(failed));
  std::printf("stored: %.1f runs a second", static_cast<double>(stored.size()) / took);
  if (!kill9) {
    std::printf("; %.1f a second of the server's CPU time (%.1f s, its checks' with it)",
                static_cast<double>(stored.size()) / cpu, cpu);
  }
  std::printf("\n");
  std::printf("latency of a 201: median %.1f ms, 99th percentile %.1f ms\n", percentile(0.5),
              percentile(0.99));
  std::printf("runs in the table %d; answered 201 but lost %zu; stored in part %d\n", runs, lost,
              halfStored);
  return lost == 0 && halfStored == 0 ? 0 : 1;
}
