/*
 * Keeps one SQLite connection and a map of named prepared statements, and turns SQLite's error
 * codes into DatabaseError. The constructor opens and configures the file. SQL without values goes
 * through Execute, while Prepare must have stored a statement before Run can bind values to it and
 * collect its rows as strings. The destructor finalizes the statements before closing, because
 * sqlite3_close refuses while one remains.
 */
#include "server/sqlite_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

SqliteDatabase::SqliteDatabase(const std::string& path) {
  // Only a regular file or a new one: never a FIFO or a device that would
  // hang the server or a link that points it elsewhere.
  struct stat info {};
  // lstat judges a link itself, not its target; a path that does not exist passes and is created
  // below.
  if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    throw DatabaseError(path + ": not a regular file");
  }
  if (sqlite3_open_v2(
          path.c_str(), &db_,
          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX,
          nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close; the throw keeps the
    // destructor from running.
    const std::string what = db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(path + ": " + what);
  }
  sqlite3_busy_timeout(db_, 5000);
  Execute("PRAGMA journal_mode = WAL");
  Execute("PRAGMA synchronous = FULL");
}

SqliteDatabase::~SqliteDatabase() {
  for (auto& [name, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

void SqliteDatabase::Fail(const std::string& what) {
  throw DatabaseError(what + ": " + sqlite3_errmsg(db_));
}

void SqliteDatabase::LockForMigration() { Execute("BEGIN IMMEDIATE"); }

void SqliteDatabase::Execute(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string what = message != nullptr ? message : "failed";
    sqlite3_free(message);
    throw DatabaseError(sql.substr(0, sql.find('\n')) + ": " + what);
  }
}

void SqliteDatabase::Prepare(const std::string& name, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK) {
    Fail("preparing " + name);
  }
  statements_[name] = statement;
}

std::vector<SqlRow> SqliteDatabase::Run(const std::string& name,
                                        const std::vector<SqlValue>& values) {
  sqlite3_stmt* statement = statements_.at(name);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  for (size_t i = 0; i < values.size(); ++i) {
    // SQLite numbers $ parameters by first appearance, so each is looked up by name: values[0]
    // goes to "$1" wherever it stands. A name the SQL lacks gives 0, and the bind fails.
    const int at = sqlite3_bind_parameter_index(statement, ("$" + std::to_string(i + 1)).c_str());
    const SqlValue& v = values[i];
    int result = SQLITE_OK;
    switch (v.kind) {
      case SqlValue::Kind::Text:
        result = sqlite3_bind_text(statement, at, v.text.data(), static_cast<int>(v.text.size()),
                                   SQLITE_TRANSIENT);
        break;
      case SqlValue::Kind::Integer:
        result = sqlite3_bind_int64(statement, at, v.integer);
        break;
      case SqlValue::Kind::Blob:
        result = sqlite3_bind_blob(statement, at, v.text.data(), static_cast<int>(v.text.size()),
                                   SQLITE_TRANSIENT);
        break;
    }
    if (result != SQLITE_OK) Fail(name);
  }
  std::vector<SqlRow> rows;
  for (;;) {
    const int step = sqlite3_step(statement);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      // Resetting reports the failed step's error again, so Fail still reads its message.
      sqlite3_reset(statement);
      Fail(name);
    }
    SqlRow row;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      // Integers come back as their decimal text, 42 as "42"; NULL and an empty value both become
      // an empty string.
      const char* data = static_cast<const char*>(sqlite3_column_blob(statement, c));
      row.emplace_back(data != nullptr ? data : "",
                       static_cast<size_t>(sqlite3_column_bytes(statement, c)));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_reset(statement);
  return rows;
}
