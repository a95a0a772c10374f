// The score server over HTTP, on either database: runs it plays itself go on
// the shared table, anything else is refused with a reason, and no name,
// body, header or parameter can reach its database or its pages as anything
// but data.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "server/server_fixture.h"
#include "server/server_runs.h"

namespace {

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// Sends `request` as it stands and gives the first part of the answer.
std::string Exchange(int port, const std::string& request) {
  const int fd = Connect(port);
  // MSG_NOSIGNAL turns a write to a connection the server has closed into an error; the SIGPIPE it
  // would raise otherwise ends the whole test program.
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char answer[256];
  // One read of at most 256 bytes: enough for the callers, which compare the 12 characters of
  // "HTTP/1.1 413".
  const ssize_t got = recv(fd, answer, sizeof answer, 0);
  close(fd);
  return got > 0 ? std::string(answer, static_cast<size_t>(got)) : "";
}

TEST_P(ServerTest, EveryCommittedRecordingIsAnsweredAsItDeserves) {
  const struct {
    const char* run;
    int status;
    const char* part;
  } cases[] = {
      {"menus", 400, "saved no entry"},
      {"esc_lost_ball", 400, "saved no entry"},
      {"high_scores_left_open", 400, "saved no entry"},
      {"name_entry", 201, R"("name":"QAX","score":2880,"level":2,"rank":1)"},
      {"level_nine", 201, R"("name":"NINE","score":122755,"level":9,"rank":1)"},
      {"name_entry", 200, R"("name":"QAX","score":2880,"level":2,"rank":2)"},
  };
  // The cases share one table, so their order matters. name_entry is new and ranks 1 while it is
  // alone; sent again after level_nine it answers 200, not 201, and now ranks 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    const auto result = Submit(CommittedRun(c.run));
    EXPECT_EQ(Status(result), c.status);
    EXPECT_NE(Body(result).find(c.part), std::string::npos) << Body(result);
  }
  const auto table = Client().Get("/api/table?limit=5");
  EXPECT_EQ(Body(table),
            "[{\"id\":2,\"name\":\"NINE\",\"score\":122755,\"level\":9,\"rank\":1},"
            "{\"id\":1,\"name\":\"QAX\",\"score\":2880,\"level\":2,\"rank\":2}]\n");
  EXPECT_EQ(Body(Client().Get("/api/runs/2.qrec")), CommittedRun("level_nine"));
  // With no browser build to serve, the front page is the table.
  EXPECT_NE(Body(Client().Get("/")).find("<td class=\"name\">NINE</td>"), std::string::npos);
  // Ids 1 and 2 went to the two new runs; the refused runs and the repeat stored nothing under 3.
  EXPECT_EQ(Status(Client().Get("/api/runs/3.qrec")), 404);
}

TEST_P(ServerTest, EqualScoresRankInTheOrderTheyCame) {
  // Both runs follow the same script and differ in the typed name, which is what makes the scores
  // equal.
  for (const char* name : {"FIRST", "SECOND"}) ASSERT_EQ(Status(Submit(RunWithName(name))), 201);
  const std::string table = Body(Client().Get("/api/table"));
  EXPECT_LT(table.find("FIRST"), table.find("SECOND")) << table;
  // find gives npos for a missing name, and npos would pass the comparison above, so SECOND is
  // looked for by itself.
  EXPECT_NE(table.find(R"("name":"SECOND","score")"), std::string::npos) << table;
  EXPECT_NE(table.find(R"("rank":2)"), std::string::npos) << table;
}

TEST_P(ServerTest, AForgedRunIsRefused) {
  const auto result = Submit(ForgedRun(CommittedRun("name_entry")));
  EXPECT_EQ(Status(result), 400);
  EXPECT_NE(Body(result).find("diverged"), std::string::npos) << Body(result);
  EXPECT_EQ(Body(Client().Get("/api/table")), "[]\n");
}

TEST_P(ServerTest, NamesAreShownEscapedEverywhere) {
  const std::string name = "<b>\"&'x";
  ASSERT_EQ(Status(Submit(RunWithName(name))), 201);
  const std::string json = Body(Client().Get("/api/table"));
  EXPECT_NE(json.find(R"("name":"\u003cb\u003e\"\u0026'x")"), std::string::npos) << json;
  const std::string page = Body(Client().Get("/table"));
  EXPECT_NE(page.find("&lt;b&gt;&quot;&amp;&#39;x"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST_P(ServerTest, SqlMetacharactersAreOnlyData) {
  const std::string name = "';DROP--";
  ASSERT_EQ(Status(Submit(RunWithName(name))), 201);
  auto client = Client();
  const struct {
    const char* path;
    int status;
  } requests[] = {
      {"/api/table?limit=1;DROP%20TABLE%20runs", 400},
      {"/api/table?limit=1'%20OR%20'1'='1", 400},
      {"/api/table?limit=0", 400},
      {"/api/table?limit=1001", 400},
      {"/api/table?limit=", 400},
      {"/api/runs/1'--.qrec", 404},
      {"/api/runs/1%20OR%201=1.qrec", 404},
      {"/api/runs/99999999999999999999.qrec", 404},
  };
  // A bad limit is a bad request, 400, while a run id that is no number is simply not found, 404.
  // The id of twenty nines is past the largest 64-bit integer, 9223372036854775807, and must not
  // wrap round to some real id.
  for (const auto& r : requests) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(Status(client.Get(r.path)), r.status);
  }
  EXPECT_EQ(Status(Submit("'; DROP TABLE runs; --", "1.2.3.4'; DROP TABLE runs; --")), 400);
  httplib::Headers quoted{{"Authorization", "Bearer ' OR '1'='1"}};
  // No adminToken is set in this test, and the answer is 403; a server that has one answers a
  // wrong token with 401.
  EXPECT_EQ(Status(client.Delete("/api/runs/1", quoted)), 403);
  // The table is still there, and the name in it is exactly what was typed.
  const std::string table = Body(client.Get("/api/table"));
  EXPECT_NE(table.find(R"("name":"';DROP--")"), std::string::npos) << table;
}

TEST_P(ServerTest, ARunOverTheSizeCapIsRefusedUnread) {
  // Tests change a copy of options_ and start again with it; Start then stores the changed copy,
  // with the new port, in options_.
  ServerOptions small = options_;
  small.mostBytes = 4096;
  Start(small);
  EXPECT_EQ(Status(Submit(CommittedRun("level_nine"))), 413);
  // A sender still writing a body far past the cap reads the refusal, rather
  // than a connection cut under it.
  EXPECT_EQ(Status(Submit(std::string(4 << 20, 'x'))), 413);
  // A length over the cap is refused before a byte of the body is read.
  EXPECT_EQ(Exchange(options_.port,
                     "POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 67108864\r\n\r\n")
                .substr(0, 12),
            "HTTP/1.1 413");
  // Sent in chunks, with no length said beforehand.
  const std::string chunked =
      "POST /api/runs HTTP/1.1\r\nHost: x\r\n"
      "Transfer-Encoding: chunked\r\n\r\n1388\r\n" +
      std::string(5000, 'x') + "\r\n0\r\n\r\n";
  // The chunk size 1388 is hexadecimal for 5000, so the body passes the cap of 4096 and the server
  // can learn this only from the chunks themselves.
  EXPECT_EQ(Exchange(options_.port, chunked).substr(0, 12), "HTTP/1.1 413");
  // After the refusals the server still takes a run that fits under the cap.
  EXPECT_EQ(Status(Submit(CommittedRun("name_entry"))), 201);
}

TEST_P(ServerTest, ARunOverTheTicksCapIsRefused) {
  ServerOptions short_ = options_;
  // level_nine is accepted under the default limits in other tests, so it is this lower cap that
  // refuses it.
  short_.limits.mostTicks = 50000;
  Start(short_);
  const auto result = Submit(CommittedRun("level_nine"));
  EXPECT_EQ(Status(result), 400);
  EXPECT_NE(Body(result).find("at most 50000"), std::string::npos) << Body(result);
}

TEST_P(ServerTest, AnAddressSendingTooManyRunsIsToldToWait) {
  ServerOptions strict = options_;
  strict.perMinute = 2;
  strict.forwardedFor = true;
  Start(strict);
  // The body is no run and gets 400, yet it counts: two refused runs use up the two allowed per
  // minute, and the third gets 429.
  EXPECT_EQ(Status(Submit("a", "10.0.0.1")), 400);
  EXPECT_EQ(Status(Submit("b", "10.0.0.1")), 400);
  const auto third = Submit("c", "10.0.0.1");
  EXPECT_EQ(Status(third), 429);
  EXPECT_TRUE(third && std::stoi(third->get_header_value("Retry-After")) > 0);
  EXPECT_EQ(Status(Submit("d", "10.0.0.2")), 400);  // another address
}

// Stands in for the game to keep a checker busy. Sleeping uses next to no CPU time, so the CPU
// limit doesn't end it early.
void SlowGame() { std::this_thread::sleep_for(std::chrono::seconds(2)); }

TEST_P(ServerTest, AFullQueueAnswers503) {
  ServerOptions one = options_;
  // One checker and no waiting place: while the first run is being checked, there is no room for a
  // second.
  one.checkers = 1;
  one.waiting = 0;
  Start(one, SlowGame);
  std::thread first([this] { Submit(CommittedRun("name_entry")); });
  // Gives the first run time to reach the checker. The second then arrives about 1.5 seconds
  // before SlowGame's 2 seconds are over.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto second = Submit(CommittedRun("level_nine"));
  // Joined before the test ends: destroying a thread that can still be joined terminates the
  // program, and this one uses the fixture.
  first.join();
  EXPECT_EQ(Status(second), 503);
  EXPECT_TRUE(second && second->has_header("Retry-After"));
}

// A client that sends its request a byte at a time is cut off when the
// request's time is up, long before it is done.
TEST_P(ServerTest, ATricklingClientIsCutOff) {
  ServerOptions quick = options_;
  quick.requestSeconds = 1;
  Start(quick);
  const int fd = Connect(options_.port);
  // 60 bytes of headers and 200 of body, 260 in all; at 100 ms a byte they take about 26 seconds,
  // against the 1 second allowed. The promised 100000 bytes never come, so the request can't
  // complete.
  const std::string request =
      "POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n" +
      std::string(200, 'x');
  bool cutOff = false;
  for (char c : request) {
    // Sending fails once the server has closed the connection and the system has learnt of it.
    if (send(fd, &c, 1, MSG_NOSIGNAL) != 1) {
      cutOff = true;
      break;
    }
    pollfd p{fd, POLLIN, 0};
    // The wait sets the pace, and also notices an answer or a close between two bytes.
    if (poll(&p, 1, 100) > 0) {
      char answer[512];
      // 0 is the end of the stream and a negative result an error; both mean cut off. Bytes
      // received are only an answer, so the loop goes on until the connection closes.
      if (recv(fd, answer, sizeof answer, 0) <= 0) {
        cutOff = true;
        break;
      }
    }
  }
  close(fd);
  EXPECT_TRUE(cutOff) << "the whole trickled request was taken";
  // The server still answers everyone else.
  EXPECT_EQ(Status(Client().Get("/api/table")), 200);
}

TEST_P(ServerTest, OnlyTheAdministratorRemovesAnEntry) {
  ServerOptions admin = options_;
  admin.adminToken = "a-token-of-some-length";
  Start(admin);
  ASSERT_EQ(Status(Submit(CommittedRun("name_entry"))), 201);
  auto client = Client();
  const struct {
    const char* authorization;
    int status;
  } cases[] = {
      {"", 401},
      {"Bearer a-token-of-some-lengtX", 401},
      {"a-token-of-some-length", 401},
      {"Bearer a-token-of-some-length", 204},
      {"Bearer a-token-of-some-length", 404},
  };
  // The order matters: the refused attempts must leave entry 1 in place for the right token to
  // remove with 204, and the same request again finds nothing, 404.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.authorization);
    httplib::Headers headers;
    // The empty case sends no Authorization header at all, rather than an empty one.
    if (*c.authorization) headers.emplace("Authorization", c.authorization);
    EXPECT_EQ(Status(client.Delete("/api/runs/1", headers)), c.status);
  }
  EXPECT_EQ(Body(client.Get("/api/table")), "[]\n");
  // The recording goes together with the table entry.
  EXPECT_EQ(Status(client.Get("/api/runs/1.qrec")), 404);
}

TEST_P(ServerTest, ThePageIsServedWithTheSharedTableAndNothingBeyondIt) {
  const auto page = scratch_->path() / "page";
  std::filesystem::create_directory(page);
  WriteWholeFile(page / "index.html", "<html><body><canvas></canvas></body></html>");
  WriteWholeFile(page / "game.js", "1;");
  WriteWholeFile(scratch_->path() / "secret.txt", "secret");
  // The link lies in the page folder but leads out of it, so a check of the path's text alone
  // would let it through.
  std::filesystem::create_symlink(scratch_->path() / "secret.txt", page / "link.txt");
  // A FIFO with no writer would block a server that simply opened it, and the request would hang
  // instead of getting 404.
  mkfifo((page / "fifo.js").c_str(), 0600);
  ServerOptions served = options_;
  served.page = page.string();
  Start(served);
  auto client = Client();
  const auto index = client.Get("/");
  // The server adds the script tag just before </body> as it answers; index.html on disk has none.
  EXPECT_EQ(Body(index),
            "<html><body><canvas></canvas><script src=\"shared_table.js\"></script>\n"
            "</body></html>");
  EXPECT_EQ(Body(client.Get("/game.js")), "1;");
  // The page folder holds no shared_table.js, so this one comes from the server itself.
  EXPECT_NE(Body(client.Get("/shared_table.js")).find("Shared table"), std::string::npos);
  for (const char* path : {"/link.txt", "/fifo.js", "/../secret.txt", "/%2e%2e/secret.txt",
                           "/.hidden", "/nothing.js"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Status(client.Get(path)), 404);
  }
}

TEST_P(ServerTest, EveryStoredRunSurvivesARestart) {
  ASSERT_EQ(Status(Submit(CommittedRun("level_nine"))), 201);
  // Stops the server, then opens a new store on the same database. The 200 below shows that the
  // run is known from there and not from the old server's memory.
  Start(options_);
  EXPECT_EQ(Status(Submit(CommittedRun("level_nine"))), 200);
  EXPECT_EQ(Status(Submit(CommittedRun("name_entry"))), 201);
}

}  // namespace
