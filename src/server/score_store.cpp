/*
 * Keeps runs and their ranked entries in a SQL database reached through one connection object. The
 * constructor first brings the schema up to date and then prepares the named statements that the
 * other methods run. Each public method holds mutex_ for its whole length, so statements and
 * transactions of different threads do not mix on that connection; the private helpers expect the
 * lock to be held already. Rows come back as text and are turned into numbers here.
 */
#include "server/score_store.h"

#include "server/postgres_database.h"
#include "server/sqlite_database.h"

namespace {

// The schema, one step a migration; a database is brought up to the last.
std::vector<std::string> Migrations(const Database& db) {
  // The position in this list is the schema version, so a new step goes at the end; a database
  // already past a step does not run it again.
  return {
      "CREATE TABLE runs (id " + db.RowIdType() +
          ", content_hash TEXT NOT NULL UNIQUE, recording " + db.BytesType() +
          " NOT NULL, submitted_at TEXT NOT NULL);"
          "CREATE TABLE entries (run_id BIGINT NOT NULL REFERENCES runs (id),"
          " position INTEGER NOT NULL, name TEXT NOT NULL, score BIGINT NOT NULL,"
          " level INTEGER NOT NULL, PRIMARY KEY (run_id, position));"
          "CREATE INDEX entries_ranked ON entries (score DESC, run_id, position)",
  };
}

// Ranks follow the game's own order: the higher score first, and of equal
// scores the one that came first (the older run, the run's earlier save).
constexpr const char* RankOf =
    "(SELECT COUNT(*) FROM entries o WHERE o.score > e.score OR (o.score = e.score AND"
    " (o.run_id < e.run_id OR (o.run_id = e.run_id AND o.position < e.position)))) + 1";

// Throws when the text does not start with a number, so it is used just on columns the schema
// declares as integers.
int64_t Number(const std::string& text) { return std::stoll(text); }

}  // namespace

ScoreStore::ScoreStore(std::unique_ptr<Database> database) : db_(std::move(database)) {
  // Servers that start at once on a new database make its schema one at a time.
  db_->LockForMigration();
  try {
    db_->Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    db_->Prepare("version", "SELECT COUNT(*), COALESCE(MAX(version), 0) FROM schema_version");
    const std::vector<std::string> migrations = Migrations(*db_);
    // Column 1 is the highest version, or 0 when the table is empty; an aggregate query gives one
    // row even then.
    const int64_t version = Number(db_->Run("version", {})[0][1]);
    if (version > static_cast<int64_t>(migrations.size())) {
      throw DatabaseError("the database's schema is version " + std::to_string(version) +
                          ", newer than this server's");
    }
    // Version v means that the first v steps are done, so the next one has index v. A new database
    // is at 0: step 0 runs and the row then says 1. Steps and version are committed together, so a
    // failure leaves neither ahead of the other.
    for (size_t step = static_cast<size_t>(version); step < migrations.size(); ++step) {
      db_->Execute(migrations[step]);
      db_->Execute("DELETE FROM schema_version");
      db_->Execute("INSERT INTO schema_version VALUES (" + std::to_string(step + 1) + ")");
    }
    db_->Execute("COMMIT");
  } catch (...) {
    db_->Execute("ROLLBACK");
    throw;
  }
  // The statements name tables that the migrations make, so they are prepared after the commit.
  db_->Prepare("find_run", "SELECT id FROM runs WHERE content_hash = $1");
  // On a known hash this inserts nothing and returns no row, which is how AddRun tells a stored
  // run from a new one.
  db_->Prepare("insert_run",
               "INSERT INTO runs (content_hash, recording, submitted_at) VALUES ($1, $2, $3)"
               " ON CONFLICT (content_hash) DO NOTHING RETURNING id");
  db_->Prepare("insert_entry",
               "INSERT INTO entries (run_id, position, name, score, level)"
               " VALUES ($1, $2, $3, $4, $5)");
  // The rank is one more than the number of entries ahead. If runs 1 and 2 each have one entry of
  // 500 and nothing is higher, run 1 has none ahead and rank 1, run 2 has one and rank 2.
  db_->Prepare("run_entries", std::string("SELECT e.run_id, e.name, e.score, e.level, ") + RankOf +
                                  " FROM entries e WHERE e.run_id = $1 ORDER BY e.position");
  db_->Prepare("table",
               "SELECT run_id, name, score, level FROM entries"
               " ORDER BY score DESC, run_id, position LIMIT $1");
  db_->Prepare("recording", "SELECT recording FROM runs WHERE id = $1");
  db_->Prepare("delete_entries", "DELETE FROM entries WHERE run_id = $1");
  db_->Prepare("delete_run", "DELETE FROM runs WHERE id = $1 RETURNING id");
}

namespace {

// A PostgreSQL string wins even when an SQLite path is set too.
std::unique_ptr<Database> OpenDatabase(const ServerOptions& options) {
  if (!options.postgres.empty()) return std::make_unique<PostgresDatabase>(options.postgres);
  return std::make_unique<SqliteDatabase>(options.sqlitePath);
}

}  // namespace

ScoreStore::ScoreStore(const ServerOptions& options) : ScoreStore(OpenDatabase(options)) {}

// Call with mutex_ held. The columns are read by position, so their order must match the
// "run_entries" statement. An unknown run gives an empty list.
std::vector<TableEntry> ScoreStore::EntriesOf(int64_t runId) {
  std::vector<TableEntry> entries;
  for (const SqlRow& row : db_->Run("run_entries", {SqlValue::Of(runId)})) {
    entries.push_back({Number(row[0]),
                       {row[1], Number(row[2]), static_cast<int>(Number(row[3]))},
                       Number(row[4])});
  }
  return entries;
}

std::optional<std::vector<TableEntry>> ScoreStore::FindRun(const std::string& hash) {
  std::lock_guard lock(mutex_);
  const std::vector<SqlRow> rows = db_->Run("find_run", {SqlValue::Of(hash)});
  if (rows.empty()) return std::nullopt;
  return EntriesOf(Number(rows[0][0]));
}

std::vector<TableEntry> ScoreStore::AddRun(const std::string& hash, const std::string& recording,
                                           const std::vector<SavedEntry>& entries,
                                           const std::string& submittedAt, bool& added) {
  // Held through the final read as well, so no RemoveRun on this store can come between storing
  // the run and ranking its entries.
  std::lock_guard lock(mutex_);
  int64_t runId = 0;
  InTransaction([&] {
    const std::vector<SqlRow> inserted = db_->Run(
        "insert_run", {SqlValue::Of(hash), SqlValue::BlobOf(recording), SqlValue::Of(submittedAt)});
    added = !inserted.empty();
    if (!added) {
      // The hash is taken, so the id comes from the earlier run, and the entries passed in are
      // ignored.
      runId = Number(db_->Run("find_run", {SqlValue::Of(hash)}).at(0).at(0));
      return;
    }
    runId = Number(inserted[0][0]);
    // The index becomes the position, which keeps the order of the saves and decides ties within a
    // run.
    for (size_t i = 0; i < entries.size(); ++i) {
      const SavedEntry& e = entries[i];
      db_->Run("insert_entry",
               {SqlValue::Of(runId), SqlValue::Of(static_cast<int64_t>(i)), SqlValue::Of(e.name),
                SqlValue::Of(e.score), SqlValue::Of(static_cast<int64_t>(e.level))});
    }
  });
  return EntriesOf(runId);
}

std::vector<TableEntry> ScoreStore::Table(int64_t limit) {
  std::lock_guard lock(mutex_);
  std::vector<TableEntry> table;
  for (const SqlRow& row : db_->Run("table", {SqlValue::Of(limit)})) {
    // The rows come best first from the top of the table, in the same order the rank query counts
    // by, so the rank is the row's place: the list is empty at the first row, giving 0 + 1 = 1.
    table.push_back({Number(row[0]),
                     {row[1], Number(row[2]), static_cast<int>(Number(row[3]))},
                     static_cast<int64_t>(table.size()) + 1});
  }
  return table;
}

std::optional<std::string> ScoreStore::Recording(int64_t runId) {
  std::lock_guard lock(mutex_);
  const std::vector<SqlRow> rows = db_->Run("recording", {SqlValue::Of(runId)});
  if (rows.empty()) return std::nullopt;
  return rows[0][0];
}

bool ScoreStore::RemoveRun(int64_t runId) {
  std::lock_guard lock(mutex_);
  bool removed = false;
  InTransaction([&] {
    // Entries refer to their run by a foreign key, so they go first.
    db_->Run("delete_entries", {SqlValue::Of(runId)});
    // RETURNING gives a row just when a run was deleted; for an unknown id the transaction still
    // commits, having changed nothing.
    removed = !db_->Run("delete_run", {SqlValue::Of(runId)}).empty();
  });
  return removed;
}

// Call with mutex_ held and not from within `work`, because BEGIN does not nest.
void ScoreStore::InTransaction(const std::function<void()>& work) {
  db_->Execute("BEGIN");
  try {
    work();
    db_->Execute("COMMIT");
  } catch (...) {
    // A failing ROLLBACK must not replace the exception that caused it, so its DatabaseError is
    // dropped and the first one is passed on.
    try {
      db_->Execute("ROLLBACK");
    } catch (const DatabaseError&) {
    }
    throw;
  }
}
