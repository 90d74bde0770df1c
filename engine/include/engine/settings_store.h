// The settings store: typed values by key with defaults, kept in one SQLite database (a single table
// of keys and typed values, write-ahead log). The whole store is read into memory on first use; a
// flush writes only the keys changed since the last flush, all in one transaction, so a crash, a
// kill or a full disk at any moment leaves the old or the new store, never a mix of both.
//
// Files it meets at its path:
// - none: defaults; the database is created (complete, then renamed into place) by the first flush;
// - a store of the older text format: imported once into a new database, the old file kept beside
//   it as "<path>.imported-<time>";
// - a file that is not a store, or a database that fails its integrity check: moved aside as
//   "<path>.corrupt-<time>" (reported on stderr), and the store starts from defaults;
// - a store that exists but cannot be examined, opened, read or written (permissions, a symbolic
//   link, not a plain file): refused. Nothing is read from it, nothing is ever written to it, and
//   every flush fails, so the player's statistics and saved game in it are never overwritten. The
//   reason is on stderr and in unusableReason(); the program shows it to the player. The refusal
//   holds until the path is set again (in the program: until it starts again).
// Symbolic links are never followed: not for the store, not for its journal files, not for the
// temporary files the store creates. At most kMaxBackups files of each kind moved aside are kept.
// Keys and values may hold any bytes; floats and doubles round-trip exactly. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class SettingsDatabase;

class SettingsStore {
 public:
  // Files moved aside of one kind (corrupt stores, imported old stores) that are kept; older ones go.
  static constexpr int kMaxBackups = 5;

  enum class Kind : unsigned char { kBool = 1, kInteger = 2, kFloat = 3, kDouble = 4, kString = 5 };
  struct Value {
    Kind kind = Kind::kString;
    std::string text;  // the canonical text the getters read
    bool operator==(const Value&) const = default;
  };
  // What the last flush that wrote something did.
  struct FlushStats {
    int rowsWritten = 0;
    int rowsDeleted = 0;
    bool wholeStoreWritten = false;  // a new database file was created
    bool waitedForDisk = false;
  };

  static SettingsStore* getInstance();
  static void destroyInstance();

  bool getBoolForKey(const std::string& key, bool defaultValue = false);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  float getFloatForKey(const std::string& key, float defaultValue = 0);
  double getDoubleForKey(const std::string& key, double defaultValue = 0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key);
  void deleteValueForKey(const std::string& key);
  // Deletes every key that is `prefix` followed by a number n >= `from` written in plain decimal (no
  // sign, no leading zero, n <= INT_MAX), such as the numbered keys "key%d" of a saved game. Costs
  // as much as the keys that exist, whatever `from` is; the flush removes them in one statement.
  // Returns how many keys went.
  int deleteNumberedKeys(const std::string& prefix, int from);
  // Writes what changed since the last flush in one transaction. True when everything is stored;
  // false when writing failed or the store is refused (the store on disk then holds exactly what it
  // held before, and the changes stay pending for the next flush).
  // A stored flush survives a kill or a crash of the program at once. It also survives a power cut
  // once the disk has it: a flush waits for the disk when `waitForDisk` is set (a win, leaving the
  // program) or when kSyncSeconds have passed since the last flush that waited, so a power cut loses
  // at most those last seconds and most flushes (a save after every move) cost no disk wait.
  static constexpr double kSyncSeconds = 2.0;
  bool flush(bool waitForDisk = false);

  // Uses another file (by default "settings.store" in the writable directory). Values not yet
  // flushed are dropped; the new file is read on the next access.
  void setFilePath(const std::string& path);
  std::string getFilePath() const;
  // Where the last unreadable store was moved ("" when none was).
  const std::string& getMovedAsidePath() const { return movedAside_; }
  // Where an imported store of the older format was kept ("" when none was imported).
  const std::string& getImportedAsidePath() const { return importedAside_; }
  // Why the store at the path is refused ("" when it is usable); reads the store first if need be.
  const std::string& unusableReason();
  const FlushStats& lastFlushStats() const { return lastFlush_; }

  // The older text form of a store and its parser (the import reads it). parse() returns false for
  // anything that is not a complete store.
  static std::string serialize(const std::map<std::string, std::string>& values);
  static bool parse(const std::string& text, std::map<std::string, std::string>& values);

  ~SettingsStore();

 private:
  SettingsStore();
  void ensureLoaded();
  void load(const std::string& path);
  void refuse(const std::string& reason);
  void importOldStore(const std::string& path, const std::string& text,
                      const std::map<std::string, std::string>& old);
  bool writeNewDatabase(bool replacingOldStore);
  void set(const std::string& key, Kind kind, std::string text);
  const std::string* find(const std::string& key);
  void noteFlushFailure(const std::string& message);

  std::string path_;
  bool loaded_ = false;
  std::map<std::string, Value> values_;
  // Keys set or deleted since the last flush, and numbered deletes (prefix, from) to run first.
  std::set<std::string> changed_;
  std::map<std::string, int> numberedDeletes_;  // prefix -> lowest number deleted
  std::unique_ptr<SettingsDatabase> db_;
  bool pendingImport_ = false;  // values_ came from an old-format file not yet replaced
  std::string oldStoreText_;    // that file, kept aside when the new database replaces it
  std::string refused_;
  std::string movedAside_;
  std::string importedAside_;
  bool lastFlushFailed_ = false;
  FlushStats lastFlush_;
  double lastDiskWait_ = -1e9;  // monotonic seconds of the last flush that waited for the disk
};

}  // namespace eng
