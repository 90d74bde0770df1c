// The SQLite side of the settings store: one table of keys and typed values. Engine-internal.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// Shortest texts that read back as the same value.
std::string shortestText(float value);
std::string shortestText(double value);

class SettingsDatabase {
 public:
  using Values = std::map<std::string, SettingsStore::Value>;
  enum class Outcome {
    kOk,
    kNotAStore,  // not a database, damaged, or a database of something else: to be moved aside
    kRefused,    // cannot be opened, read or written as things stand: to be left alone
  };

  // Opens the database in the plain file `path` for reading and writing (no link followed), checks
  // its integrity and layout, switches it to the write-ahead log and reads every value. An empty file
  // becomes an empty store. Null, with the outcome and the reason, when it cannot be used.
  static std::unique_ptr<SettingsDatabase> open(const std::string& path, Values& values, Outcome& outcome,
                                                std::string& why);
  // Fills the new empty file `path` with a complete store of `values` and closes it, synced.
  static bool writeComplete(const std::string& path, const Values& values, std::string& why);

  // One transaction: the numbered deletes (prefix, lowest number) first, then every changed key
  // written as it now is in `values` (or deleted when it is not there). On failure the transaction
  // is rolled back and the database holds what it held before.
  // With `waitForDisk` the commit returns once the disk holds it; without, once the system does.
  bool writeChanges(const std::map<std::string, int>& numberedDeletes, const std::set<std::string>& changed,
                    const Values& values, bool waitForDisk, SettingsStore::FlushStats& stats,
                    std::string& why);

  ~SettingsDatabase();
  SettingsDatabase(const SettingsDatabase&) = delete;
  SettingsDatabase& operator=(const SettingsDatabase&) = delete;

 private:
  explicit SettingsDatabase(sqlite3* db) : db_(db) {}
  bool prepareStatements(std::string& why);

  sqlite3* db_ = nullptr;
  bool waitsForDisk_ = false;  // the connection's synchronous setting is FULL
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseNumbered_ = nullptr;      // keys in [prefix, successor of prefix)
  sqlite3_stmt* eraseNumberedOpen_ = nullptr;  // keys from the prefix on (it has no successor)
};

}  // namespace eng
