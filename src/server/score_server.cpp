/*
 * Routes HTTP requests to the score table and turns results and failures into JSON, HTML or file
 * answers. A submitted body is read under a size limit, then passes the rate limit, a lookup by
 * content hash, the admission count and the wait for a checker; only a run that checks out reaches
 * the store. Handlers run on several pool threads, so what they share is an atomic counter, a
 * semaphore, or an object with a lock of its own. Bind must succeed before Serve, which blocks
 * until Stop.
 */
#include "server/score_server.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdio>
#include <ctime>
#include <thread>

#include "server/escape.h"
#include "server/page.h"

namespace {

// Upper bound of the `limit` parameter, and so of the rows one request can make the store read.
constexpr int64_t LongestTable = 1000;

// SHA-256 as 64 lower-case hex digits, high half of each byte first: 0x3F gives "3f". The store
// keeps it as the unique key of a run, so a change of form would make stored runs look new.
std::string ContentHash(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static const char Hex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += Hex[digest[i] >> 4];
    hex += Hex[digest[i] & 15];
  }
  return hex;
}

// gmtime_r fills a local struct; plain gmtime shares one between threads.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The name comes out of a recording, so it goes through JsonText; the other fields are numbers.
// The closing brace must stay the last character, because RunJson takes it off to add a field.
std::string EntryJson(const TableEntry& e) {
  return "{\"id\":" + std::to_string(e.runId) + ",\"name\":" + JsonText(e.entry.name) +
         ",\"score\":" + std::to_string(e.entry.score) +
         ",\"level\":" + std::to_string(e.entry.level) + ",\"rank\":" + std::to_string(e.rank) +
         "}";
}

// The run's best entry, and all of them.
std::string RunJson(const std::vector<TableEntry>& entries) {
  // `entries` must not be empty. CheckRun refuses a run without entries, so a stored run has at
  // least one.
  const TableEntry* best = &entries[0];
  for (const TableEntry& e : entries) {
    if (e.rank < best->rank) best = &e;
  }
  std::string json = EntryJson(*best);
  // Reopens the object: the closing brace goes, and the "entries" list is added before a new one.
  json.pop_back();
  json += ",\"entries\":[";
  for (size_t i = 0; i < entries.size(); ++i) json += (i > 0 ? "," : "") + EntryJson(entries[i]);
  return json + "]}\n";
}

void Answer(httplib::Response& response, int status, const std::string& json) {
  response.status = status;
  response.set_content(json, "application/json");
}

void Refuse(httplib::Response& response, int status, const std::string& reason) {
  Answer(response, status, "{\"error\":" + JsonText(reason) + "}\n");
}

// One line a submission: when, from where, and what came of it.
void Log(const std::string& address, int status, const std::string& what) {
  std::fprintf(stderr, "%s %s POST /api/runs %d %s\n", UtcNow().c_str(), address.c_str(), status,
               what.c_str());
}

// Needs at least one entry, like RunJson, since the run's id is taken from the first.
std::string Logged(const std::vector<TableEntry>& entries) {
  std::string what = "run " + std::to_string(entries[0].runId);
  for (const TableEntry& e : entries) {
    what += ", score " + std::to_string(e.entry.score) + " rank " + std::to_string(e.rank);
  }
  return what;
}

// CRYPTO_memcmp takes the same time wherever the first difference is, so timing does not tell how
// much of a guess was right. The sizes are compared first because it reads token.size() bytes from
// both.
bool SameToken(const std::string& given, const std::string& token) {
  return given.size() == token.size() &&
         CRYPTO_memcmp(given.data(), token.data(), token.size()) == 0;
}

// The routes let through 1 to 18 digits, which fit an int64_t. The callers treat -1 as a run that
// does not exist.
int64_t RunIdOf(const httplib::Request& request) {
  try {
    return std::stoll(request.matches[1].str());
  } catch (const std::exception&) {
    return -1;
  }
}

// Runs checked at once: as asked, or one a core.
int CheckersFor(const ServerOptions& options) {
  // hardware_concurrency may return 0 when the count is unknown; a semaphore of 0 would leave
  // every submission waiting.
  return options.checkers > 0 ? options.checkers
                              : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

// mostAdmitted_ counts the runs being checked and those waiting. With 4 cores, `checkers` 0 and
// `waiting` -1 it is 4 + 2 * 4 = 12, and the pool gets 20 threads; with `waiting` 0 it is 4, and
// no run waits.
ScoreServer::ScoreServer(const ServerOptions& options, ScoreStore& store, void (*program)())
    : options_(options),
      store_(store),
      checks_(program),
      http_(std::chrono::seconds(options.requestSeconds)),
      rateLimit_(options.perMinute),
      checkers_(CheckersFor(options)),
      mostAdmitted_(CheckersFor(options) +
                    (options.waiting >= 0 ? options.waiting : 2 * CheckersFor(options))) {
  // Threads enough for every admitted check and for the page's files beside.
  const size_t threads = static_cast<size_t>(mostAdmitted_) + 8;
  http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http_.set_payload_max_length(options.mostBytes);
  http_.set_read_timeout(options.requestSeconds);
  http_.set_write_timeout(options.requestSeconds);
  http_.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  http_.Post("/api/runs", [this](const httplib::Request& q, httplib::Response& r,
                                 const httplib::ContentReader& read) {
    // Taken as bytes, whatever type the sender says they are; a body said
    // to be too large is not read at all.
    std::string body;
    // A missing Content-Length reads as 0, so a body sent without one is caught by the count in
    // the reader below.
    bool over = q.get_header_value<uint64_t>("Content-Length") > options_.mostBytes;
    // The read fails both when the callback stops it and when the transfer breaks off; `over`
    // tells the two apart for the answer, 413 or 400.
    const bool whole = !over && read([&](const char* data, size_t length) {
      over = body.size() + length > options_.mostBytes;
      if (over) return false;
      body.append(data, length);
      return true;
    });
    if (!whole) {
      // Part of the body may still be unread, and on a kept connection it would be taken for the
      // next request.
      r.set_header("Connection", "close");
      Refuse(r, over ? 413 : 400,
             over ? "the run is larger than this server takes (" +
                        std::to_string(options_.mostBytes) + " bytes)"
                  : "the run did not arrive whole");
      Log(AddressOf(q), r.status, over ? "too large" : "cut off");
      return;
    }
    Submit(q, body, r);
  });
  http_.Get("/api/table",
            [this](const httplib::Request& q, httplib::Response& r) { ShowTable(q, r); });
  http_.Get("/table", [this](const httplib::Request& q, httplib::Response& r) { ShowTable(q, r); });
  http_.Get(R"(/api/runs/(\d{1,18})\.qrec)",
            [this](const httplib::Request& q, httplib::Response& r) { SendRun(q, r); });
  http_.Delete(R"(/api/runs/(\d{1,18}))",
               [this](const httplib::Request& q, httplib::Response& r) { Remove(q, r); });
  http_.Get("/shared_table.js", [](const httplib::Request&, httplib::Response& r) {
    r.set_content(SharedTableScript, "text/javascript");
  });
  // Handlers are tried in the order they were added, so this general pattern comes after the fixed
  // paths. A name holds no slash and does not start with a dot, which keeps it to a plain file in
  // the folder; "/" matches with an empty name.
  http_.Get(R"(/([A-Za-z0-9_-][A-Za-z0-9._-]{0,99})?)", [this](const httplib::Request& q,
                                                               httplib::Response& r) {
    const std::string name = q.matches[1].str();
    // Without the browser build, the front page is the table.
    if (options_.page.empty() && name.empty()) {
      ShowTable(q, r);
      return;
    }
    auto file = options_.page.empty() ? std::nullopt
                                      : PageFile(options_.page, name.empty() ? "index.html" : name);
    if (!file) {
      r.status = 404;
      r.set_content("Not found\n", "text/plain");
      return;
    }
    r.set_content(file->first, file->second);
  });
  // Errors of the store are not caught in the handlers; they end here as a 503. An exception of
  // another type keeps the general text.
  http_.set_exception_handler(
      [](const httplib::Request&, httplib::Response& r, std::exception_ptr e) {
        std::string what = "the server failed";
        try {
          std::rethrow_exception(e);
        } catch (const DatabaseError& error) {
          what = std::string("the table cannot be reached: ") + error.what();
          std::fprintf(stderr, "%s quentaro-server: %s\n", UtcNow().c_str(), error.what());
        } catch (...) {
        }
        Refuse(r, 503, what);
      });
}

bool ScoreServer::Bind() {
  // With port 0 the system picks the port, and Port() gives it once this has returned.
  if (options_.port == 0) {
    port_ = http_.bind_to_any_port(options_.address);
    return port_ > 0;
  }
  port_ = options_.port;
  return http_.bind_to_port(options_.address, port_);
}

void ScoreServer::Serve() { http_.listen_after_bind(); }

void ScoreServer::Stop() { http_.stop(); }

// The address that the rate limit counts by and the log shows. From a header "a, b" the part after
// the last comma is taken and its leading blank dropped, giving "b". The cut to 64 characters
// bounds the keys the rate limit stores.
std::string ScoreServer::AddressOf(const httplib::Request& request) const {
  if (options_.forwardedFor && request.has_header("X-Forwarded-For")) {
    // The proxy adds the address it saw last.
    const std::string chain = request.get_header_value("X-Forwarded-For");
    const size_t comma = chain.rfind(',');
    std::string last = chain.substr(comma == std::string::npos ? 0 : comma + 1);
    last.erase(0, last.find_first_not_of(' '));
    return last.substr(0, 64);
  }
  return request.remote_addr;
}

// The cheap tests come first: the rate limit needs no database, and a recording already stored is
// answered from its entries without being played again.
void ScoreServer::Submit(const httplib::Request& request, const std::string& body,
                         httplib::Response& response) {
  const std::string address = AddressOf(request);
  int wait = 0;
  if (!rateLimit_.Allow(address, wait)) {
    response.set_header("Retry-After", std::to_string(wait));
    Refuse(response, 429,
           "too many runs from this address; try again in " + std::to_string(wait) + " s");
    Log(address, 429, "rate limit");
    return;
  }
  const std::string hash = ContentHash(body);
  if (auto stored = store_.FindRun(hash)) {
    Answer(response, 200, RunJson(*stored));
    Log(address, 200, "already stored: " + Logged(*stored));
    return;
  }
  // Counts itself in before comparing, so two threads cannot both take the last place; one that
  // finds no room must count itself out again.
  if (++admitted_ > mostAdmitted_) {
    --admitted_;
    response.set_header("Retry-After", "5");
    Refuse(response, 503, "the server is checking as many runs as it can; try again soon");
    Log(address, 503, "queue full");
    return;
  }
  // Blocks this pool thread until a checker is free. The run is already in admitted_, so the
  // number of threads waiting here is bounded.
  checkers_.acquire();
  RunCheck check;
  // An exception must not leave this block: the release and the decrement below would be skipped,
  // and that place would be lost until a restart.
  try {
    check = checks_.Check(body, options_.limits);
  } catch (...) {
    check = {false, "the check of the run failed", {}};
  }
  checkers_.release();
  --admitted_;
  if (!check.ok) {
    Refuse(response, 400, check.reason);
    Log(address, 400, check.reason);
    return;
  }
  // The same recording may have been stored by another request while this one was checked. AddRun
  // then leaves `added` false, and the answer is 200 with the stored entries instead of 201.
  bool added = false;
  const std::vector<TableEntry> entries = store_.AddRun(hash, body, check.entries, UtcNow(), added);
  Answer(response, added ? 201 : 200, RunJson(entries));
  Log(address, added ? 201 : 200, Logged(entries));
}

// Serves three paths: "/table" and "/" get the HTML page, "/api/table" the JSON list.
void ScoreServer::ShowTable(const httplib::Request& request, httplib::Response& response) {
  int64_t limit = 10;
  if (request.has_param("limit")) {
    const std::string given = request.get_param_value("limit");
    char* end = nullptr;
    limit = std::strtoll(given.c_str(), &end, 10);
    // The end test refuses trailing text such as "10x". A number too large for strtoll comes back
    // as its largest value and fails the upper bound.
    if (given.empty() || *end != '\0' || limit < 1 || limit > LongestTable) {
      Refuse(response, 400, "limit is a number from 1 to " + std::to_string(LongestTable));
      return;
    }
  }
  const std::vector<TableEntry> table = store_.Table(limit);
  if (request.path == "/table" || request.path == "/") {
    response.set_content(TablePage(table), "text/html; charset=utf-8");
    return;
  }
  std::string json = "[";
  for (size_t i = 0; i < table.size(); ++i) json += (i > 0 ? "," : "") + EntryJson(table[i]);
  Answer(response, 200, json + "]\n");
}

void ScoreServer::SendRun(const httplib::Request& request, httplib::Response& response) {
  const int64_t id = RunIdOf(request);
  const auto recording = id >= 0 ? store_.Recording(id) : std::nullopt;
  if (!recording) {
    Refuse(response, 404, "no such run");
    return;
  }
  response.set_header("Content-Disposition",
                      "attachment; filename=\"quentaro-run-" + std::to_string(id) + ".qrec\"");
  response.set_content(*recording, "application/octet-stream");
}

void ScoreServer::Remove(const httplib::Request& request, httplib::Response& response) {
  // Has to come before the comparison: with an empty token the expected header would be just
  // "Bearer ", which needs no secret.
  if (options_.adminToken.empty()) {
    Refuse(response, 403, "this server has no administrator token");
    return;
  }
  const std::string given = request.get_header_value("Authorization");
  if (!SameToken(given, "Bearer " + options_.adminToken)) {
    response.set_header("WWW-Authenticate", "Bearer");
    Refuse(response, 401, "the administrator's token is needed");
    return;
  }
  const int64_t id = RunIdOf(request);
  // A negative id is refused without asking the store.
  if (id < 0 || !store_.RemoveRun(id)) {
    Refuse(response, 404, "no such run");
    return;
  }
  std::fprintf(stderr, "%s %s DELETE /api/runs/%lld 204 removed\n", UtcNow().c_str(),
               AddressOf(request).c_str(), static_cast<long long>(id));
  response.status = 204;
}
