/*
 * Keeps the settings in one SQLite table and moves them between that table and an in-memory map.
 * open() accepts a file only after the integrity check and checkLayout(), then prepares the
 * statements that writeChanges() reuses and loads the rows. writeChanges() applies a set of
 * changes in one transaction, while writeComplete() fills a fresh file through a connection of its
 * own. Both writers store values through bindValue(), and readValue() turns the columns back into
 * text.
 */
#include "settings_database.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "settings_files.h"

namespace eng {

namespace {

using Kind = SettingsStore::Kind;

// "TRWS": marks the database as a settings store of this program.
constexpr int kApplicationId = 0x54525753;
constexpr int kLayoutVersion = 1;
// checkLayout() compares this text with the one SQLite stored at creation, so even a changed space
// between the columns makes existing databases fail the check.
constexpr const char* kTableSql =
    "CREATE TABLE settings (key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
// How long a write waits for another instance of the program to finish its own.
constexpr int kBusyTimeoutMs = 2000;
// After a checkpoint the log is cut back to this size.
constexpr int kJournalSizeLimit = 1 << 20;

// The type matters: 0.1f gives "0.1" as a float, but "0.10000000149011612" once widened to double.
template <class T>
std::string shortest(T value) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? ptr : buffer);
}

// Leftover characters are a failure, so "12px" is not 12. from_chars ignores the locale and takes
// no leading space or plus sign.
template <class T>
bool parseWhole(const std::string& text, T& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Damaged or foreign content is moved aside; anything else (permissions, I/O, locks) is left alone.
SettingsDatabase::Outcome outcomeOf(int code) {
  // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
  // & 0xff is 11, SQLITE_CORRUPT.
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return SettingsDatabase::Outcome::kNotAStore;
    default:
      return SettingsDatabase::Outcome::kRefused;
  }
}

// With a handle, the text is that of its latest call, so this must run before anything else uses
// the connection. Without one, only the code can be explained.
std::string describe(sqlite3* db, int code) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  const int error = db ? sqlite3_system_errno(db) : 0;
  if (error != 0) text += std::string(" (") + std::strerror(error) + ")";
  return text;
}

// Owns one prepared statement for a scope. Check code before use: after a failed prepare stmt is
// null, which sqlite3_finalize() ignores.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  int code = SQLITE_OK;
  Statement(sqlite3* db, const char* sql) { code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

// Runs a statement to its end; the first text column of the first row goes to `firstText`.
int run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  Statement s(db, sql);
  if (s.code != SQLITE_OK) return s.code;
  bool first = true;
  for (;;) {
    const int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
    // Without any row firstText stays as the caller set it; a NULL makes it empty.
    if (first && firstText) {
      const unsigned char* text = sqlite3_column_text(s.stmt, 0);
      *firstText = text ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
}

int runInteger(sqlite3* db, const char* sql, long long& out) {
  Statement s(db, sql);
  if (s.code != SQLITE_OK) return s.code;
  const int rc = sqlite3_step(s.stmt);
  // Both queries passed here give one row in a sound database, so a missing row counts as
  // corruption.
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
  out = sqlite3_column_int64(s.stmt, 0);
  return SQLITE_OK;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive the call.
void bindBytes(sqlite3_stmt* stmt, int index, const std::string& bytes) {
  // A blob, never text: keys and strings are bytes, compared byte by byte.
  sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// The pointer is fetched before the size, since fetching it may convert the value. SQLite returns
// null for an empty blob, so NULL and empty both give an empty string.
std::string columnBytes(sqlite3_stmt* stmt, int index) {
  const void* data = sqlite3_column_blob(stmt, index);
  const int size = sqlite3_column_bytes(stmt, index);
  return data && size > 0 ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : "";
}

// Binds a value in its natural column type; a text that does not read as its kind is kept as bytes.
void bindValue(sqlite3_stmt* stmt, int index, const SettingsStore::Value& value) {
  switch (value.kind) {
    case Kind::kBool:
      if (value.text == "true" || value.text == "false") {
        sqlite3_bind_int(stmt, index, value.text == "true" ? 1 : 0);
        return;
      }
      break;
    case Kind::kInteger: {
      long long number = 0;
      // Stored as a number only if printing it gives the same text again: "007" parses as 7 but
      // prints as "7", so its bytes are kept.
      if (parseWhole(value.text, number) && shortest(number) == value.text) {
        sqlite3_bind_int64(stmt, index, number);
        return;
      }
      break;
    }
    case Kind::kFloat: {
      float number = 0;
      // The comparison is made as a float, where "0.1" prints back as "0.1"; widening to double
      // for the column loses nothing. NaN must stay bytes, because SQLite turns a bound NaN into
      // NULL.
      if (parseWhole(value.text, number) && !std::isnan(number) && shortest(number) == value.text) {
        sqlite3_bind_double(stmt, index, static_cast<double>(number));
        return;
      }
      break;
    }
    case Kind::kDouble: {
      double number = 0;
      if (parseWhole(value.text, number) && !std::isnan(number) && shortest(number) == value.text) {
        sqlite3_bind_double(stmt, index, number);
        return;
      }
      break;
    }
    case Kind::kString:
      break;
  }
  bindBytes(stmt, index, value.text);
}

// Reads a value back into the text its setter made.
bool readValue(sqlite3_stmt* stmt, int kindColumn, int valueColumn, SettingsStore::Value& out) {
  const long long kind = sqlite3_column_int64(stmt, kindColumn);
  // An unknown kind is read as a string, so no invalid enum value gets into the map.
  out.kind = (kind >= static_cast<int>(Kind::kBool) && kind <= static_cast<int>(Kind::kString))
                 ? static_cast<Kind>(kind)
                 : Kind::kString;
  switch (sqlite3_column_type(stmt, valueColumn)) {
    case SQLITE_NULL:
      // NULL has no text form; open() leaves such a row out of the map.
      return false;
    case SQLITE_INTEGER: {
      const long long number = sqlite3_column_int64(stmt, valueColumn);
      out.text = out.kind == Kind::kBool ? (number != 0 ? "true" : "false") : shortest(number);
      return true;
    }
    case SQLITE_FLOAT: {
      const double number = sqlite3_column_double(stmt, valueColumn);
      // Converting a double beyond the float range is undefined, so such values, and infinities,
      // are printed as doubles.
      const bool fitsFloat = std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max();
      out.text =
          out.kind == Kind::kFloat && fitsFloat ? shortest(static_cast<float>(number)) : shortest(number);
      return true;
    }
    default:
      out.text = columnBytes(stmt, valueColumn);
      return true;
  }
}

// tarrow_numbered(key, prefix, from): the numbered-key test of the store, so the one delete statement
// removes exactly the keys the store removed from memory.
void numberedFunction(sqlite3_context* context, int, sqlite3_value** args) {
  auto bytes = [](sqlite3_value* v) {
    const void* data = sqlite3_value_blob(v);
    const int size = sqlite3_value_bytes(v);
    return data && size > 0 ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                            : "";
  };
  sqlite3_result_int(context, settings_files::isNumberedKeyFrom(bytes(args[0]), bytes(args[1]),
                                                                sqlite3_value_int64(args[2])));
}

// The smallest byte string above every string that starts with `prefix` ("" when there is none).
std::string successorOf(std::string prefix) {
  while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xff) prefix.pop_back();
  // The trailing 0xff bytes are gone, so the last byte grows without wrapping: "item" gives
  // "iten", and "a" followed by 0xff gives "b".
  if (!prefix.empty()) prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
  return prefix;
}

// Settings for a database whose content is not trusted: no triggers, no views, no functions of
// ours called from its schema, no writes to the schema tables.
void harden(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

// Without SQLITE_OPEN_CREATE a missing file is an error, so the caller makes it first. With
// NOMUTEX, a connection must not be used by two threads at once.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;

// Checks that the database holds this program's table and nothing else; creates the table in an
// empty database.
int checkLayout(sqlite3* db, std::string& why) {
  long long applicationId = 0, entries = 0;
  int rc = runInteger(db, "PRAGMA application_id", applicationId);
  if (rc == SQLITE_OK) rc = runInteger(db, "SELECT count(*) FROM sqlite_schema", entries);
  if (rc != SQLITE_OK) {
    why = describe(db, rc);
    return rc;
  }
  // An empty database is taken over only if it has no application id or ours; another id falls
  // through to the refusal below.
  if (entries == 0 && (applicationId == 0 || applicationId == kApplicationId)) {
    std::string create = std::string(kTableSql) + ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                         ";PRAGMA user_version=" + std::to_string(kLayoutVersion);
    rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) why = describe(db, rc);
    return rc;
  }
  std::string sql;
  rc = run(db, "SELECT sql FROM sqlite_schema WHERE type='table' AND name='settings'", &sql);
  if (rc != SQLITE_OK) {
    why = describe(db, rc);
    return rc;
  }
  // One schema entry is expected, because the primary key of a WITHOUT ROWID table is the table
  // itself and adds no index entry. An extra index or view makes the count 2.
  if (applicationId != kApplicationId || entries != 1 || sql != kTableSql) {
    why = "a database, but not a settings store";
    // This code makes outcomeOf() answer kNotAStore, so open() reports the file as one to move
    // aside.
    return SQLITE_NOTADB;
  }
  return SQLITE_OK;
}

}  // namespace

std::string shortestText(float value) {
  return shortest(value);
}
std::string shortestText(double value) {
  return shortest(value);
}

std::unique_ptr<SettingsDatabase> SettingsDatabase::open(const std::string& path, Values& values,
                                                         Outcome& outcome, std::string& why) {
  values.clear();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, kOpenFlags, nullptr);
  // Takes the handle before rc is looked at, because SQLite usually hands one out even when
  // opening fails, and it must still be closed.
  std::unique_ptr<SettingsDatabase> db(new SettingsDatabase(raw));
  // Every failing return goes through here, so the caller never keeps a half-read map; leaving the
  // function then closes the connection.
  auto fail = [&](int code, const std::string& reason) {
    outcome = outcomeOf(code);
    why = reason;
    values.clear();
    return nullptr;
  };
  if (rc != SQLITE_OK) return fail(rc, describe(raw, rc));
  harden(raw);
  // SQLite may fall back to read-only access and still report success.
  if (sqlite3_db_readonly(raw, "main") == 1) return fail(SQLITE_READONLY, "it cannot be written");

  // The integrity check reads every page, so it also finds a file that is no database at all.
  std::string check;
  rc = run(raw, "PRAGMA integrity_check(1)", &check);
  if (rc != SQLITE_OK) return fail(rc, describe(raw, rc));
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);
  rc = checkLayout(raw, why);
  if (rc != SQLITE_OK) return fail(rc, why);

  std::string mode;
  // Switching the mode writes to the file, so it waits until checkLayout() has turned away the
  // databases of other programs.
  rc = run(raw, "PRAGMA journal_mode=WAL", &mode);
  if (rc == SQLITE_OK) rc = run(raw, "PRAGMA synchronous=NORMAL");
  if (rc == SQLITE_OK)
    rc = run(raw, ("PRAGMA journal_size_limit=" + std::to_string(kJournalSizeLimit)).c_str());
  if (rc != SQLITE_OK) return fail(rc, describe(raw, rc));

  // Must come before prepareStatements(), because two of the statements name this function and
  // would not compile without it.
  rc = sqlite3_create_function_v2(raw, "tarrow_numbered", 3,
                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                  numberedFunction, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK || !db->prepareStatements(why)) return fail(rc == SQLITE_OK ? SQLITE_ERROR : rc, why);

  // Declared after db, so it is finalized first on every return; sqlite3_close() refuses while a
  // statement is open.
  Statement all(raw, "SELECT key, kind, value FROM settings");
  if (all.code != SQLITE_OK) return fail(all.code, describe(raw, all.code));
  for (;;) {
    rc = sqlite3_step(all.stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return fail(rc, describe(raw, rc));
    SettingsStore::Value value;
    if (readValue(all.stmt, 1, 2, value)) values[columnBytes(all.stmt, 0)] = std::move(value);
  }
  outcome = Outcome::kOk;
  return db;
}

bool SettingsDatabase::prepareStatements(std::string& why) {
  // The range on key lets the primary key narrow the scan before the function tests each row. It
  // can leave out the prefix itself, as a numbered key has at least one digit after it. The last
  // statement skips ?2 but keeps ?3, so the lowest number is bound at the same index in both.
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&upsert_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)"},
      {&erase_, "DELETE FROM settings WHERE key = ?1"},
      {&eraseNumbered_, "DELETE FROM settings WHERE key > ?1 AND key < ?2 AND tarrow_numbered(key, ?1, ?3)"},
      {&eraseNumberedOpen_, "DELETE FROM settings WHERE key > ?1 AND tarrow_numbered(key, ?1, ?3)"},
  };
  for (const auto& [stmt, sql] : statements) {
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
      why = describe(db_, rc);
      return false;
    }
  }
  return true;
}

SettingsDatabase::~SettingsDatabase() {
  // Statements go first, or sqlite3_close() would fail. After a failed prepareStatements() some
  // are still null, which is harmless here.
  for (sqlite3_stmt* stmt : {upsert_, erase_, eraseNumbered_, eraseNumberedOpen_}) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

bool SettingsDatabase::writeChanges(const std::map<std::string, int>& numberedDeletes,
                                    const std::set<std::string>& changed, const Values& values,
                                    bool waitForDisk, SettingsStore::FlushStats& stats, std::string& why) {
  stats = {};
  // FULL syncs the log at this commit, and with it every commit before; NORMAL leaves that to the
  // system (a kill or crash of the program loses nothing either way).
  if (waitForDisk != waitsForDisk_) {
    // SQLite does not change this setting inside a transaction, so it is done before BEGIN.
    const int set = sqlite3_exec(db_, waitForDisk ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                                 nullptr, nullptr, nullptr);
    if (set == SQLITE_OK) waitsForDisk_ = waitForDisk;
  }
  stats.waitedForDisk = waitsForDisk_;
  // Resets even after a failed step, so that no statement is left running when COMMIT or ROLLBACK
  // comes.
  auto step = [&](sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  // IMMEDIATE takes the write lock now, so any wait for another instance happens here and not
  // halfway through the changes.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // These run before the changed keys so that a key set again later survives: with "item" deleted
  // from 3 on and "item5" then set, the second loop writes "item5" back.
  for (auto it = numberedDeletes.begin(); rc == SQLITE_OK && it != numberedDeletes.end(); ++it) {
    const std::string upper = successorOf(it->first);
    sqlite3_stmt* stmt = upper.empty() ? eraseNumberedOpen_ : eraseNumbered_;
    bindBytes(stmt, 1, it->first);
    if (!upper.empty()) bindBytes(stmt, 2, upper);
    sqlite3_bind_int64(stmt, 3, it->second);
    rc = step(stmt);
    stats.rowsDeleted += sqlite3_changes(db_);
  }
  for (auto it = changed.begin(); rc == SQLITE_OK && it != changed.end(); ++it) {
    const auto found = values.find(*it);
    if (found == values.end()) {
      bindBytes(erase_, 1, *it);
      rc = step(erase_);
      stats.rowsDeleted += sqlite3_changes(db_);
    } else {
      bindBytes(upsert_, 1, *it);
      sqlite3_bind_int(upsert_, 2, static_cast<int>(found->second.kind));
      bindValue(upsert_, 3, found->second);
      rc = step(upsert_);
      ++stats.rowsWritten;
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  // Taken before ROLLBACK, which would replace the message.
  why = describe(db_, rc);
  // Autocommit is on when BEGIN failed or when SQLite has already rolled back by itself, as it may
  // on a full disk; there is then nothing to undo.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  stats = {};
  return false;
}

bool SettingsDatabase::writeComplete(const std::string& path, const Values& values, std::string& why) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, kOpenFlags, nullptr);
  // The file is new and gets its name only once complete, so it needs no journal of its own.
  if (rc == SQLITE_OK) {
    harden(raw);
    // The transaction also covers the table that checkLayout() creates, and spares a commit for
    // each row.
    rc = sqlite3_exec(raw, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=NORMAL; BEGIN", nullptr, nullptr,
                      nullptr);
  }
  if (rc == SQLITE_OK) rc = checkLayout(raw, why) == SQLITE_OK ? SQLITE_OK : SQLITE_ERROR;
  if (rc == SQLITE_OK) {
    // The block ends this statement's life before sqlite3_close(), which would fail with it open.
    Statement insert(raw, "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3)");
    rc = insert.code;
    // The map is in byte order, the same order as the blob keys, so each row goes in after the one
    // before.
    for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
      bindBytes(insert.stmt, 1, it->first);
      sqlite3_bind_int(insert.stmt, 2, static_cast<int>(it->second.kind));
      bindValue(insert.stmt, 3, it->second);
      rc = sqlite3_step(insert.stmt);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
      sqlite3_reset(insert.stmt);
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  // The reason from checkLayout() is kept, as it can say more than the connection's last error.
  // The caller should pass why in empty, or its old text stays.
  if (rc != SQLITE_OK && why.empty()) why = describe(raw, rc);
  sqlite3_close(raw);
  return rc == SQLITE_OK;
}

}  // namespace eng
