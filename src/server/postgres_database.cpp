/*
 * Implements the database interface on one libpq connection, turning failures into one-line
 * `DatabaseError` exceptions. Statements are prepared by name and remembered in `statements_`,
 * because prepared statements belong to the server session and vanish with it. `Reconnect` resets
 * the connection and prepares them all again, which lets `Execute` and `Run` carry on after a
 * break. A name must go through `Prepare` before `Run` can use it.
 */
#include "server/postgres_database.h"

#include <libpq-fe.h>

#include <memory>

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq ends its messages with a newline and may spread them over several lines; the tail is
// trimmed and inner breaks become spaces.
std::string OneLine(const char* message) {
  std::string line = message != nullptr ? message : "failed";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  return line;
}

}  // namespace

PostgresDatabase::PostgresDatabase(const std::string& connection) {
  db_ = PQconnectdb(connection.c_str());
  if (PQstatus(db_) != CONNECTION_OK) {
    // The message is copied first because `PQfinish` frees the memory it lives in. The release
    // happens here since a constructor that throws never gets its destructor run.
    const std::string what = OneLine(PQerrorMessage(db_));
    PQfinish(db_);
    db_ = nullptr;
    throw DatabaseError("PostgreSQL: " + what);
  }
  Execute("SET client_min_messages = warning");
}

PostgresDatabase::~PostgresDatabase() { PQfinish(db_); }

void PostgresDatabase::LockForMigration() {
  Execute("BEGIN");
  // Held until the transaction ends; the number is the game's own.
  Execute("SELECT pg_advisory_xact_lock(5127001)");
}

void PostgresDatabase::Execute(const std::string& sql) {
  // A connection that broke between transactions is made anew once.
  if (PQtransactionStatus(db_) != PQTRANS_INTRANS && PQstatus(db_) == CONNECTION_BAD) Reconnect();
  Result result(PQexec(db_, sql.c_str()), PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    // Only the first line of the SQL goes into the error; when it has no newline, `find` gives
    // npos and the whole text is used.
    throw DatabaseError(sql.substr(0, sql.find('\n')) + ": " + OneLine(PQerrorMessage(db_)));
  }
}

void PostgresDatabase::Prepare(const std::string& name, const std::string& sql) {
  Result result(PQprepare(db_, name.c_str(), sql.c_str(), 0, nullptr), PQclear);
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
    throw DatabaseError("preparing " + name + ": " + OneLine(PQerrorMessage(db_)));
  }
  // Remembered only after the server accepted it, so `Reconnect` does not replay a statement that
  // failed to prepare.
  statements_[name] = sql;
}

bool PostgresDatabase::Reconnect() {
  PQreset(db_);
  if (PQstatus(db_) != CONNECTION_OK) return false;
  for (const auto& [name, sql] : statements_) {
    Result result(PQprepare(db_, name.c_str(), sql.c_str(), 0, nullptr), PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) return false;
  }
  return true;
}

std::vector<SqlRow> PostgresDatabase::Run(const std::string& name,
                                          const std::vector<SqlValue>& values) {
  // `texts` owns the bytes that `pointers` refers to, so it must outlive every call of `run`, the
  // retry included. It is sized up front because growing it could move the strings and leave the
  // pointers dangling.
  std::vector<std::string> texts(values.size());
  std::vector<const char*> pointers(values.size());
  std::vector<int> lengths(values.size()), formats(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const SqlValue& v = values[i];
    texts[i] = v.kind == SqlValue::Kind::Integer ? std::to_string(v.integer) : v.text;
    pointers[i] = texts[i].data();
    lengths[i] = static_cast<int>(texts[i].size());
    // Format 1 sends a blob as raw bytes with its length, so zero bytes survive; text parameters
    // end at their terminating zero and their length is ignored.
    formats[i] = v.kind == SqlValue::Kind::Blob ? 1 : 0;
  }
  // Rows come back in binary only for the statement that reads a recording;
  // the rest as text.
  const int binary = name == "recording" ? 1 : 0;
  auto run = [&]() {
    return Result(PQexecPrepared(db_, name.c_str(), static_cast<int>(values.size()),
                                 pointers.data(), lengths.data(), formats.data(), binary),
                  PQclear);
  };
  // Must be read before the statement runs: once the connection is bad, libpq reports the
  // transaction state as unknown.
  const bool outsideTransaction = PQtransactionStatus(db_) == PQTRANS_IDLE;
  Result result = run();
  // A connection that broke outside a transaction is made anew once; inside
  // one, the transaction fails whole.
  if (outsideTransaction && PQstatus(db_) == CONNECTION_BAD && Reconnect()) result = run();
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw DatabaseError(name + ": " + OneLine(PQerrorMessage(db_)));
  }
  std::vector<SqlRow> rows;
  for (int r = 0; r < PQntuples(result.get()); ++r) {
    SqlRow row;
    for (int c = 0; c < PQnfields(result.get()); ++c) {
      // The explicit length keeps zero bytes inside a binary column. An SQL NULL arrives as an
      // empty string, the same as empty text.
      row.emplace_back(PQgetvalue(result.get(), r, c),
                       static_cast<size_t>(PQgetlength(result.get(), r, c)));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}
