#include <libpq-fe.h>

#include <regex>

#include "platform/datadir.h"
#include "server/postgres_database.h"
#include "server/server_fixture.h"
#include "server/server_runs.h"
#include "shell/program.h"

INSTANTIATE_TEST_SUITE_P(Postgres, ServerTest, ::testing::Values(Backend::Postgres));

namespace {

// Servers behind one load balancer share one database: they start at once on
// a new one, and the same run sent to both at once is stored once.
TEST(PostgresShared, TwoServersShareOneTable) {
  std::string why;
  const std::string connection = TestPostgres(why);
  if (connection.empty()) GTEST_SKIP() << why;
  ScratchDirectory scratch;
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  {
    PGconn* db = PQconnectdb(connection.c_str());
    PQclear(PQexec(db, "DROP TABLE IF EXISTS entries, runs, schema_version"));
    PQfinish(db);
  }
  std::unique_ptr<ScoreStore> stores[2];
  std::thread starts[2];
  for (int i = 0; i < 2; ++i) {
    starts[i] = std::thread([&, i] {
      stores[i] = std::make_unique<ScoreStore>(std::make_unique<PostgresDatabase>(connection));
    });
  }
  for (std::thread& t : starts) t.join();
  ServerOptions options;
  options.port = 0;
  options.postgres = connection;
  std::unique_ptr<ScoreServer> servers[2];
  std::thread serving[2];
  // Both made before either serves: a server's checks are forked from a
  // process made while it has a single thread.
  for (int i = 0; i < 2; ++i) {
    servers[i] = std::make_unique<ScoreServer>(options, *stores[i], RunProgram);
    ASSERT_TRUE(servers[i]->Bind());
  }
  for (int i = 0; i < 2; ++i) {
    serving[i] = std::thread([&, i] { servers[i]->Serve(); });
    while (!servers[i]->Serving()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::string run = CommittedRun("level_nine");
  int statuses[2] = {};
  std::thread sends[2];
  for (int i = 0; i < 2; ++i) {
    sends[i] = std::thread([&, i] {
      httplib::Client client("127.0.0.1", servers[i]->Port());
      client.set_read_timeout(30);
      statuses[i] = Status(client.Post("/api/runs", run, "application/octet-stream"));
    });
  }
  for (std::thread& t : sends) t.join();
  EXPECT_EQ(std::min(statuses[0], statuses[1]), 200);
  EXPECT_EQ(std::max(statuses[0], statuses[1]), 201);
  // Both inserts draw an id, so the one stored may have either: a sequence
  // hands out each value once, whether or not its row is kept.
  httplib::Client other("127.0.0.1", servers[1]->Port());
  const std::string table = Body(other.Get("/api/table"));
  std::smatch id;
  EXPECT_TRUE(std::regex_match(
      table, id,
      std::regex(R"(\[\{"id":([12]),"name":"NINE","score":122755,"level":9,"rank":1\}\]\n)")))
      << table;
  if (!id.empty()) {
    EXPECT_EQ(Body(other.Get("/api/runs/" + id[1].str() + ".qrec")), run);
  }
  for (int i = 0; i < 2; ++i) {
    servers[i]->Stop();
    serving[i].join();
  }
}

}  // namespace
