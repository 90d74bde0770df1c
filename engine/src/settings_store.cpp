/*
 * Holds the settings in memory as text plus a kind and saves them to an SQLite database. The first
 * access loads the file, whose first bytes decide whether it is opened as a database, imported
 * from the older text form or moved aside. Setters and deletes touch only the map in memory and
 * note what changed; flush then hands those changes to the open database or, when there is none,
 * writes a whole new file. A file that must be left alone sets a refusal reason, and flush fails
 * until another path is set.
 */
#include "engine/settings_store.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/file_utils.h"
#include "internal.h"
#include "settings_database.h"
#include "settings_files.h"

namespace eng {

namespace files = settings_files;

namespace {

SettingsStore* instance = nullptr;
constexpr const char* kDefaultFileName = "settings.store";
constexpr const char kOldHeader[] = "tarrow-settings 1\n";
constexpr const char kSqliteMagic[] = "SQLite format 3";  // and a NUL
// A store of the old format is a few hundred kilobytes; anything far larger is no store.
constexpr std::size_t kOldStoreLimit = 64u << 20;

bool startsWith(const std::string& text, std::string_view head) {
  return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}

// The kind an old-format text was most likely written as; its text is kept exactly either way.
SettingsStore::Value inferredValue(const std::string& text) {
  using Kind = SettingsStore::Kind;
  // Each number test prints the parsed value again and wants the same text back: "007" parses to 7
  // but prints as "7", so it is not taken for an integer.
  if (text == "true" || text == "false") return {Kind::kBool, text};
  int integer = 0;
  auto [iptr, iec] = std::from_chars(text.data(), text.data() + text.size(), integer);
  if (iec == std::errc() && iptr == text.data() + text.size() && std::to_string(integer) == text)
    return {Kind::kInteger, text};
  // Whole numbers outside the range of int, such as 3000000000, fail the test above and reach this
  // one.
  double real = 0;
  auto [dptr, dec] = std::from_chars(text.data(), text.data() + text.size(), real);
  if (dec == std::errc() && dptr == text.data() + text.size() && shortestText(real) == text)
    return {Kind::kDouble, text};
  return {Kind::kString, text};
}

// The steady clock has no meaningful origin but never jumps with the wall clock, so only
// differences between two readings are of use.
double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class T>
bool parseWhole(const std::string& text, T& out) {
  // The whole text must be the number: "12px" stops at the p and fails, as do an empty text and a
  // value out of range for T.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

SettingsStore* SettingsStore::getInstance() {
  if (!instance) instance = new SettingsStore();
  return instance;
}

// Does not flush: changes made since the last flush are lost with the instance.
void SettingsStore::destroyInstance() {
  delete instance;
  instance = nullptr;
}

std::string SettingsStore::getFilePath() const {
  if (!path_.empty()) return path_;
  return FileUtils::getInstance()->getWritablePath() + kDefaultFileName;
}

// Forgets all state of the former path, unflushed changes included, and reads nothing yet; the
// next access loads from the new path. The far past value of lastDiskWait_ makes the timed disk
// wait in flush due at once.
void SettingsStore::setFilePath(const std::string& path) {
  path_ = path;
  loaded_ = false;
  values_.clear();
  changed_.clear();
  numberedDeletes_.clear();
  db_.reset();
  pendingImport_ = false;
  oldStoreText_.clear();
  refused_.clear();
  movedAside_.clear();
  importedAside_.clear();
  lastFlushFailed_ = false;
  lastFlush_ = {};
  lastDiskWait_ = -1e9;
}

// Loads first, so the answer is about the actual file; an empty text means it was not refused.
const std::string& SettingsStore::unusableReason() {
  ensureLoaded();
  return refused_;
}

void SettingsStore::ensureLoaded() {
  if (loaded_) return;
  // Set before loading, whatever the result, so a refused or unreadable file is not examined again
  // on each access.
  loaded_ = true;
  load(files::withResolvedDirectory(getFilePath()));
}

// An empty map makes getters return their defaults, and the non-empty refused_ is what stops flush
// from writing over the file.
void SettingsStore::refuse(const std::string& reason) {
  values_.clear();
  db_.reset();
  pendingImport_ = false;
  refused_ = reason;
  logMessage("settings store " + getFilePath() + ": " + reason +
             ". It is left as it is and nothing will be saved to it");
}

void SettingsStore::load(const std::string& path) {
  int error = 0;
  switch (files::examine(path, error)) {
    case files::PathKind::kAbsent:
      return;  // defaults; the first flush creates the store
    case files::PathKind::kSymlink:
      refuse("it is a symbolic link, which is never followed");
      return;
    case files::PathKind::kOther:
      refuse("it is not a plain file");
      return;
    case files::PathKind::kUnexaminable:
      refuse(std::string("it cannot be examined (") + std::strerror(error) + ")");
      return;
    case files::PathKind::kRegular:
      break;
  }
  std::string head;
  // 32 bytes cover both signatures: 16 for SQLite with its NUL, 18 for the old header with its
  // newline.
  if (!files::readHead(path, 32, head, error)) {
    refuse(std::string("it cannot be read (") + std::strerror(error) + ")");
    return;
  }

  std::string why;
  // An empty file is a valid empty database to SQLite, so it goes this way too. The explicit size
  // keeps the NUL in the comparison.
  if (head.empty() || startsWith(head, std::string_view(kSqliteMagic, sizeof kSqliteMagic))) {
    // Plain journals stay, since the database beside them may still need them for recovery.
    if (!files::clearJournals(path, false, why)) {
      refuse(why);
      return;
    }
    SettingsDatabase::Outcome outcome = SettingsDatabase::Outcome::kOk;
    db_ = SettingsDatabase::open(path, values_, outcome, why);
    if (db_) return;
    // A refusal leaves the file in place; any other failure to open falls through to the move
    // aside below.
    if (outcome == SettingsDatabase::Outcome::kRefused) {
      refuse("it cannot be used: " + why);
      return;
    }
  } else if (startsWith(head, kOldHeader)) {
    std::string text;
    std::map<std::string, std::string> old;
    if (!files::readFile(path, text, kOldStoreLimit, error) && error != EFBIG) {
      refuse(std::string("it cannot be read (") + std::strerror(error) + ")");
      return;
    }
    // EFBIG is not treated as a read error: a file over the limit is moved aside like an
    // incomplete one.
    if (error != EFBIG && parse(text, old)) {
      importOldStore(path, text, old);
      return;
    }
    why = "not a complete store";
  } else {
    why = "not a settings store";
  }

  // Not a store: it is kept for inspection, and the store starts afresh.
  values_.clear();
  // Once the file is moved, db_ is still null and the name is free, so the next flush with changes
  // creates a new database there. If the move fails, refusing keeps the file from being replaced.
  movedAside_ = files::moveAside(path, "corrupt", kMaxBackups);
  if (movedAside_.empty()) {
    refuse("it is unreadable (" + why + ") and could not be moved aside");
    return;
  }
  logMessage("settings store " + path + " is unreadable (" + why + "); moved it to " + movedAside_ +
             " and using defaults");
}

// Takes the old file's values; the flush below (at once) writes the new database, copies the old
// file aside and only then gives the new database the store's name. Until that has worked the old
// file is read as it is and every flush tries again.
void SettingsStore::importOldStore(const std::string& path, const std::string& text,
                                   const std::map<std::string, std::string>& old) {
  // Stays set when the write below fails, so that flush retries even without changed keys.
  pendingImport_ = true;
  oldStoreText_ = text;
  for (const auto& [key, value] : old) values_[key] = inferredValue(value);
  if (writeNewDatabase(true)) {
    logMessage("settings store " + path + ": imported the store of the older format; kept it as " +
               importedAside_);
  }
}

// Builds the complete database in a temporary file and renames it into place as the last step, so
// a failure before that leaves whatever is at the path as it was. On failure the pending changes
// are kept for the next flush.
bool SettingsStore::writeNewDatabase(bool replacingOldStore) {
  const std::string directory = FileUtils::directoryOf(getFilePath());
  if (!directory.empty() && !FileUtils::getInstance()->isDirectoryExist(directory))
    FileUtils::getInstance()->createDirectory(directory);
  // Resolved only after the folder was created, because a missing folder cannot be resolved.
  const std::string path = files::withResolvedDirectory(getFilePath());
  std::string why;
  files::removeStaleTemporaries(path);
  if (!files::clearJournals(path, true, why)) {
    noteFlushFailure("settings store " + path + ": " + why);
    return false;
  }
  const std::string temp = files::createTemporary(path);
  if (temp.empty()) {
    noteFlushFailure("settings store " + path + ": cannot create a file beside it (" + std::strerror(errno) +
                     ")");
    return false;
  }
  // Synced before the rename, so the store's name cannot come to stand for contents that are not
  // on disk yet.
  bool ok = SettingsDatabase::writeComplete(temp, values_, why) && files::syncFile(temp);
  // A retry after a failed rename finds importedAside_ already set and makes no second copy.
  if (ok && replacingOldStore && importedAside_.empty()) {
    importedAside_ = files::copyAside(path, "imported", oldStoreText_, kMaxBackups);
    if (importedAside_.empty()) {
      why = std::string("cannot keep a copy of the old store (") + std::strerror(errno) + ")";
      ok = false;
    }
  }
  if (ok) {
    // An import has to replace the old file; otherwise a file that appeared at the path since
    // loading makes the rename fail instead of being overwritten.
    ok =
        replacingOldStore ? std::rename(temp.c_str(), path.c_str()) == 0 : files::renameNoReplace(temp, path);
    if (!ok) why = std::string("cannot give the new store its name (") + std::strerror(errno) + ")";
  }
  if (!ok) {
    ::remove(temp.c_str());
    noteFlushFailure("settings store " + path + ": writing a new store failed: " + why);
    return false;
  }
  // The rename is an entry in the directory, which needs its own sync to survive a power loss.
  files::syncDirectoryOf(path);
  SettingsDatabase::Values reread;
  SettingsDatabase::Outcome outcome = SettingsDatabase::Outcome::kOk;
  // Read into a throwaway map: values_ is what was just written and stays the current state.
  db_ = SettingsDatabase::open(path, reread, outcome, why);
  if (!db_) {
    noteFlushFailure("settings store " + path + ": the new store cannot be opened: " + why);
    return false;
  }
  lastFlush_ = {static_cast<int>(values_.size()), 0, true, true};
  lastDiskWait_ = monotonicSeconds();
  // The new file was written from all of values_, so it already reflects every pending change and
  // numbered delete.
  changed_.clear();
  numberedDeletes_.clear();
  pendingImport_ = false;
  oldStoreText_.clear();
  lastFlushFailed_ = false;
  return true;
}

void SettingsStore::noteFlushFailure(const std::string& message) {
  // Saving runs after every move: one message per run of failures, not one per move.
  if (!lastFlushFailed_) logMessage(message);
  lastFlushFailed_ = true;
}

// The pointer leads into values_ and is good only until that entry is changed or erased.
const std::string* SettingsStore::find(const std::string& key) {
  ensureLoaded();
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second.text;
}

void SettingsStore::set(const std::string& key, Kind kind, std::string text) {
  ensureLoaded();
  Value value{kind, std::move(text)};
  auto it = values_.find(key);
  // Storing an equal value marks nothing, so repeated sets cause no write.
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  changed_.insert(key);
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
  const std::string* v = find(key);
  if (!v) return defaultValue;
  if (*v == "true") return true;
  if (*v == "false") return false;
  return defaultValue;
}

// Getters parse the text and ignore the stored kind: "1.5" read as an integer gives the default,
// not 1.
int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
  const std::string* v = find(key);
  int out = 0;
  return v && parseWhole(*v, out) ? out : defaultValue;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
  const std::string* v = find(key);
  float out = 0;
  return v && parseWhole(*v, out) ? out : defaultValue;
}

double SettingsStore::getDoubleForKey(const std::string& key, double defaultValue) {
  const std::string* v = find(key);
  double out = 0;
  return v && parseWhole(*v, out) ? out : defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
  const std::string* v = find(key);
  return v ? *v : defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
  set(key, Kind::kBool, value ? "true" : "false");
}
void SettingsStore::setIntegerForKey(const std::string& key, int value) {
  set(key, Kind::kInteger, std::to_string(value));
}
void SettingsStore::setFloatForKey(const std::string& key, float value) {
  set(key, Kind::kFloat, shortestText(value));
}
void SettingsStore::setDoubleForKey(const std::string& key, double value) {
  set(key, Kind::kDouble, shortestText(value));
}
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
  set(key, Kind::kString, value);
}

bool SettingsStore::hasKey(const std::string& key) {
  return find(key) != nullptr;
}

void SettingsStore::deleteValueForKey(const std::string& key) {
  ensureLoaded();
  // The key stays in changed_ without an entry in values_, which is how a delete is told from a
  // new value. An absent key marks nothing.
  if (values_.erase(key)) changed_.insert(key);
}

int SettingsStore::deleteNumberedKeys(const std::string& prefix, int from) {
  ensureLoaded();
  int removed = 0;
  // Keys with the same prefix lie together in the sorted map, but in text order: "level10" comes
  // before "level2". So each one is tested instead of stopping at the first match. With "level"
  // and 3, "level12" goes while "level2" and "level03" stay.
  for (auto it = values_.lower_bound(prefix); it != values_.end() && startsWith(it->first, prefix);) {
    if (!files::isNumberedKeyFrom(it->first, prefix, from)) {
      ++it;
      continue;
    }
    // The numbered delete of the flush covers it; it runs before the changed keys are written.
    changed_.erase(it->first);
    it = values_.erase(it);
    ++removed;
  }
  if (removed > 0) {
    auto [entry, added] = numberedDeletes_.emplace(prefix, from);
    // Two deletes of one prefix before a flush merge into the lower start: 5 and then 3 leaves 3,
    // which covers both. Keys set again in between are in changed_ and are written after the
    // delete.
    if (!added && from < entry->second) entry->second = from;
  }
  return removed;
}

bool SettingsStore::flush(bool waitForDisk) {
  ensureLoaded();
  if (!refused_.empty()) {
    noteFlushFailure("settings store " + getFilePath() + " is refused (" + refused_ + "); nothing is saved");
    return false;
  }
  // With nothing pending this succeeds without touching the disk, so unchanged defaults never
  // create a file.
  if (changed_.empty() && numberedDeletes_.empty() && !pendingImport_) return true;
  if (!db_) {
    const bool written = writeNewDatabase(pendingImport_);
    if (written) syncPersistentFiles();
    return written;
  }
  std::string why;
  FlushStats stats;
  const double now = monotonicSeconds();
  // Even a caller that does not ask to wait does so once kSyncSeconds have passed since the last
  // wait, which limits how long saves go without one.
  waitForDisk = waitForDisk || now - lastDiskWait_ >= kSyncSeconds;
  if (!db_->writeChanges(numberedDeletes_, changed_, values_, waitForDisk, stats, why)) {
    noteFlushFailure("settings store " + getFilePath() + ": saving failed (" + why +
                     "); the store keeps what it held");
    return false;
  }
  // Cleared only after success; a failed write returns above with both sets intact for the next
  // attempt.
  changed_.clear();
  numberedDeletes_.clear();
  lastFlush_ = stats;
  if (stats.waitedForDisk) lastDiskWait_ = now;
  lastFlushFailed_ = false;
  syncPersistentFiles();
  return true;
}

}  // namespace eng
