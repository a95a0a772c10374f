// The embedded database: one SQLite file in WAL mode, every commit on disk
// before it returns.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "server/database.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path);  // throws DatabaseError
  ~SqliteDatabase() override;

  std::string RowIdType() const override { return "INTEGER PRIMARY KEY"; }
  std::string BytesType() const override { return "BLOB"; }
  void LockForMigration() override;
  void Execute(const std::string& sql) override;
  void Prepare(const std::string& name, const std::string& sql) override;
  std::vector<SqlRow> Run(const std::string& name, const std::vector<SqlValue>& values) override;

 private:
  [[noreturn]] void Fail(const std::string& what);
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};
