// File handling of the settings store: examining its path without following links, moving or copying
// a store aside under a unique name with a bounded number kept, exclusive temporary files and
// no-replace renames. Engine-internal.
#pragma once

#include <string>

namespace eng::settings_files {

enum class PathKind {
  kAbsent,        // nothing there (or a missing directory on the way)
  kRegular,       // a plain file
  kSymlink,       // a symbolic link, never followed
  kOther,         // a directory, a device, a pipe...
  kUnexaminable,  // lstat failed for another reason (a directory that cannot be searched...)
};
// Examines `path` itself (a link is reported, not followed); errno of a failed lstat in `error`.
PathKind examine(const std::string& path, int& error);

// `path` with the folder part resolved to its real location (links in it followed: the folder is
// where the user keeps the data) and the last part left as it is, never followed. `path` itself when
// the folder cannot be resolved (it does not exist yet...).
std::string withResolvedDirectory(const std::string& path);

// The journal files SQLite keeps beside a database.
inline const char* const kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

// Makes the journal files beside `path` safe to open: a symbolic link there is removed (only the link;
// its target is left alone). When `orphaned` (no database at `path`), plain files there are removed
// too: they belong to no database and would be replayed into a new one. False, with the reason, when
// one of them is something else (a directory...) that is left alone.
bool clearJournals(const std::string& path, bool orphaned, std::string& why);

// Reads a plain file without following a link (and without blocking on a pipe); false with errno in
// `error` when it cannot be opened or read, or is larger than `limit` (error EFBIG).
bool readFile(const std::string& path, std::string& out, std::size_t limit, int& error);
// The first bytes of a plain file (fewer when it is shorter).
bool readHead(const std::string& path, std::size_t count, std::string& out, int& error);

// Renames `from` to `to` unless `to` exists (then false with EEXIST in errno).
bool renameNoReplace(const std::string& from, const std::string& to);

// "<path>.<kind>-YYYYMMDD-HHMMSS-<nanoseconds>[-<n>]": a name that sorts by the time it was made.
std::string backupNameFor(const std::string& path, const std::string& kind, int attempt);
// Moves `path` (and the journal files of a database beside it) to a new unique backup name of that
// kind, then keeps only the newest `keep` backups of the kind. The new name, or "" when it failed.
std::string moveAside(const std::string& path, const std::string& kind, int keep);
// Writes `bytes` to a new unique backup file of that kind (synced), then prunes as moveAside does.
std::string copyAside(const std::string& path, const std::string& kind, const std::string& bytes, int keep);
// Removes the oldest backups of that kind beyond `keep` (never `keepAlways`).
void pruneBackups(const std::string& path, const std::string& kind, int keep, const std::string& keepAlways);

// Creates a new empty file beside `path`, exclusively and without following links; its name, or ""
// (with errno) when none could be made.
std::string createTemporary(const std::string& path);
// Removes temporary files left beside `path` by a process that died while creating a store.
void removeStaleTemporaries(const std::string& path);

// fsync of a file by name (not following links) and of the directory holding a path.
bool syncFile(const std::string& path);
bool syncDirectoryOf(const std::string& path);

// True when `key` is `prefix` and then a plain decimal number (no sign, no leading zero, at most
// INT_MAX) that is at least `from`.
bool isNumberedKeyFrom(const std::string& key, const std::string& prefix, long long from);

}  // namespace eng::settings_files
