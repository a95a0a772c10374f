// The one thing the score store needs of a database: statements prepared
// once by name, run with bound parameters, their rows as text. SQLite and
// PostgreSQL each give it; the store's SQL is the same for both.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct SqlValue {
  enum class Kind { Text, Integer, Blob };
  Kind kind;
  std::string text;  // Text and Blob
  int64_t integer = 0;

  static SqlValue Of(std::string text) { return {Kind::Text, std::move(text), 0}; }
  static SqlValue Of(int64_t integer) { return {Kind::Integer, "", integer}; }
  static SqlValue BlobOf(std::string bytes) { return {Kind::Blob, std::move(bytes), 0}; }
};

using SqlRow = std::vector<std::string>;

// What a database says when a statement fails: one line.
struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Database {
 public:
  virtual ~Database() = default;
  // The column type of a table's own row number, and of bytes.
  virtual std::string RowIdType() const = 0;
  virtual std::string BytesType() const = 0;
  // Begins a transaction that holds the lock keeping other servers out of
  // the schema until it ends.
  virtual void LockForMigration() = 0;
  // Statements without parameters: the schema, BEGIN, COMMIT.
  virtual void Execute(const std::string& sql) = 0;
  // Parameters are $1, $2 ... in the order they appear.
  virtual void Prepare(const std::string& name, const std::string& sql) = 0;
  // Runs the prepared statement; a column of bytes comes back as its bytes.
  virtual std::vector<SqlRow> Run(const std::string& name, const std::vector<SqlValue>& values) = 0;
};
