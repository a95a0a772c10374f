// The shared table: every checked run, with the entries it saved, in one
// database (its schema made and brought up to date by migrations). A run is
// stored whole, with its entries, or not at all. Safe to use from several
// threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/database.h"
#include "server/run_check.h"
#include "server/server_options.h"

struct TableEntry {
  int64_t runId = 0;
  SavedEntry entry;
  int64_t rank = 0;  // on the shared table: the best score first, an older entry above a newer
};

class ScoreStore {
 public:
  // Brings the schema up to date and prepares the statements; throws DatabaseError.
  explicit ScoreStore(std::unique_ptr<Database> database);
  // The same on the database the options name: PostgreSQL when given, else
  // the SQLite file.
  explicit ScoreStore(const ServerOptions& options);

  // The entries of the run stored with this content hash, or nothing.
  std::optional<std::vector<TableEntry>> FindRun(const std::string& hash);
  // Stores the run and its entries. `added` says whether it is new; a run
  // already stored gives its stored entries.
  std::vector<TableEntry> AddRun(const std::string& hash, const std::string& recording,
                                 const std::vector<SavedEntry>& entries,
                                 const std::string& submittedAt, bool& added);
  // The best `limit` entries, best first.
  std::vector<TableEntry> Table(int64_t limit);
  std::optional<std::string> Recording(int64_t runId);
  // Removes the run and its entries; false when there is none.
  bool RemoveRun(int64_t runId);

 private:
  std::vector<TableEntry> EntriesOf(int64_t runId);
  // Runs `work` in one transaction: all of it is stored, or none.
  void InTransaction(const std::function<void()>& work);
  std::mutex mutex_;
  std::unique_ptr<Database> db_;
};
