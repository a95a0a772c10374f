/*
 * Gives each test its own score server, run on a thread inside the test program and backed by a
 * SQLite file or by one PostgreSQL server that the tests share. SetUp chooses the database and
 * calls Start, which opens the store, binds a port and waits until the server serves; StopServer
 * takes this down in the reverse order. Submit and Client read the port that Start leaves in
 * options_, so they work only while a server is up.
 */
#include "server/server_fixture.h"

#include <glob.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/datadir.h"
#include "shell/program.h"

namespace {

// A PostgreSQL server in a folder of its own, for the whole test program:
// run as an unprivileged user (nobody, when the tests run as root), on a
// Unix socket only, stopped when the program ends.
class PostgresServer {
 public:
  PostgresServer() {
    glob_t found{};
    // glob also returns nonzero when nothing matches, so gl_pathv[0] below exists. Matches come
    // sorted, and the first is used when several versions are installed.
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) != 0) {
      why = "PostgreSQL is not installed (Debian's postgresql): its tests are skipped";
      return;
    }
    const std::filesystem::path bin = std::filesystem::path(found.gl_pathv[0]).parent_path();
    globfree(&found);
    std::string pattern = "/tmp/quentaro-postgres-XXXXXX";
    folder_ = mkdtemp(pattern.data());
    std::string as;
    // initdb and the server refuse to run as root. mkdtemp makes the folder for its owner alone,
    // so nobody must own it to get in.
    if (geteuid() == 0) {
      as = "runuser -u nobody -- ";
      if (chown(folder_.c_str(), 65534, 65534) != 0) {
        why = "cannot give the PostgreSQL folder to nobody";
        return;
      }
    }
    // With no TCP address to listen on, the port only names the socket file. It falls in 20000 to
    // 39999: process 12345 gets 32345.
    const std::string port = std::to_string(20000 + getpid() % 20000);
    const std::string init = as + (bin / "initdb").string() + " -D " + folder_ +
                             "/data -U quentaro --auth=trust -E UTF8 --no-sync >" + folder_ +
                             "/init.log 2>&1";
    // -w waits until the server takes connections, so a test can connect at once. fsync is off
    // because the data is thrown away.
    const std::string start = as + (bin / "pg_ctl").string() + " -D " + folder_ + "/data -l " +
                              folder_ + "/server.log -w -o \"-k " + folder_ + " -p " + port +
                              " -c listen_addresses='' -c fsync=off\" start >/dev/null 2>&1";
    if (std::system(init.c_str()) != 0 || std::system(start.c_str()) != 0) {
      why = "PostgreSQL did not start (see " + folder_ + ")";
      return;
    }
    // Set only once the server runs: the destructor takes an empty stop_ to mean that there is
    // nothing to stop, and then leaves the folder with its logs.
    stop_ = as + (bin / "pg_ctl").string() + " -D " + folder_ +
            "/data -m immediate stop >/dev/null 2>&1";
    // libpq takes a host that begins with a slash as the folder of a Unix socket.
    connection = "host=" + folder_ + " port=" + port + " user=quentaro dbname=postgres";
  }
  ~PostgresServer() {
    if (!stop_.empty() && std::system(stop_.c_str()) == 0) std::filesystem::remove_all(folder_);
  }
  std::string connection, why;

 private:
  std::string folder_, stop_;
};

}  // namespace

std::string TestPostgres(std::string& why) {
  // Built at the first call and kept to the program's end; after a failed start, later calls give
  // the same reason without another try.
  static PostgresServer server;
  why = server.why;
  return server.connection;
}

void ServerTest::SetUp() {
  scratch_ = std::make_unique<ScratchDirectory>();
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  options_.port = 0;
  options_.perMinute = 1000;
  if (GetParam() == Backend::Postgres) {
    std::string why;
    options_.postgres = TestPostgres(why);
    // The skip returns from SetUp before Start; TearDown still runs, and StopServer finds no
    // server to stop.
    if (options_.postgres.empty()) GTEST_SKIP() << why;
    // Each test starts from an empty database.
    PGconn* db = PQconnectdb(options_.postgres.c_str());
    PQclear(PQexec(db, "DROP TABLE IF EXISTS entries, runs, schema_version"));
    PQfinish(db);
  } else {
    options_.sqlitePath = (scratch_->path() / "scores.sqlite").string();
  }
  Start(options_);
}

void ServerTest::Start(ServerOptions options, void (*program)()) {
  // A test may call Start again: the old server goes, but the database stays, so the new one finds
  // the stored runs.
  StopServer();
  // Options copied from options_ carry the last server's port; 0 asks the system for a free one.
  options.port = 0;
  options_ = options;
  store_ = std::make_unique<ScoreStore>(options);
  server_ = std::make_unique<ScoreServer>(options, *store_, program ? program : RunProgram);
  ASSERT_TRUE(server_->Bind());
  options_.port = server_->Port();
  serving_ = std::thread([this] { server_->Serve(); });
  // Stop ends only a server that has begun to serve.
  while (!server_->Serving()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ServerTest::StopServer() {
  if (!server_) return;
  server_->Stop();
  // The thread runs inside *server_, so it has to end before the server is destroyed; the store
  // goes last because the server was given a reference to it.
  serving_.join();
  server_.reset();
  store_.reset();
  options_.port = 0;
}

void ServerTest::TearDown() {
  // The server has to let go of its SQLite file before the scratch directory that holds it is
  // removed.
  StopServer();
  scratch_.reset();
}

httplib::Client ServerTest::Client() {
  httplib::Client client("127.0.0.1", options_.port);
  client.set_read_timeout(30);
  return client;
}

httplib::Result ServerTest::Submit(const std::string& run, const std::string& from) {
  httplib::Headers headers;
  if (!from.empty()) headers.emplace("X-Forwarded-For", from);
  return Client().Post("/api/runs", headers, run, "application/octet-stream");
}
