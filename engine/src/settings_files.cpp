/*
 * File handling for the settings store: examining paths, reading plain files, setting files aside
 * as backups and making temporary ones. Failures come back as return values, with the reason in an
 * output argument or in errno. moveAside() and copyAside() both try dated names until one is free,
 * then sync the directory and prune older backups. kJournalSuffixes ties a database to its
 * companion files when journals are cleared and backups pruned. isNumberedKeyFrom() stands apart
 * and touches no file: it is the key test behind the SQL delete statements.
 */
#include "settings_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/file_utils.h"

namespace eng::settings_files {

namespace {

std::string baseNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The system calls fail on an empty name, so a bare file name gets the current directory.
std::string directoryOrDot(const std::string& path) {
  const std::string dir = FileUtils::directoryOf(path);
  return dir.empty() ? "." : dir;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool isJournalName(const std::string& name) {
  for (const char* suffix : kJournalSuffixes)
    if (endsWith(name, suffix)) return true;
  return false;
}

// Entries of the directory of `path` whose names start with the base name of `path` and `tail`.
std::vector<std::string> siblingsStartingWith(const std::string& path, const std::string& tail) {
  std::vector<std::string> names;
  const std::string start = baseNameOf(path) + tail;
  DIR* dir = ::opendir(directoryOrDot(path).c_str());
  // A directory that cannot be read looks the same as one without matches.
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > start.size() && name.compare(0, start.size(), start) == 0) names.push_back(name);
  }
  ::closedir(dir);
  // readdir() promises no order, and pruneBackups() needs the oldest name first.
  std::sort(names.begin(), names.end());
  return names;
}

bool readAll(int fd, std::string& out, std::size_t limit, int& error) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) return true;
    // Tested before appending, so out never grows past the limit; a file of exactly limit bytes
    // passes. The bytes read so far stay in out on failure.
    if (out.size() + static_cast<std::size_t>(n) > limit) {
      error = EFBIG;
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

// Opens a plain file for reading: no link followed, no waiting on a pipe or device.
int openPlainForReading(const std::string& path, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat st {};
  // Looks at the open descriptor, not the path, so the file that was checked is the one that gets
  // read even if the name changes meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = EINVAL;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write() may take only part of the bytes, so each round goes on where the last one stopped. A
    // result of 0 counts as failure, or the loop might never end.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

PathKind examine(const std::string& path, int& error) {
  struct stat st {};
  error = 0;
  if (::lstat(path.c_str(), &st) != 0) {
    error = errno;
    // ENOTDIR means that a parent in the path is not a directory, so nothing can exist there.
    return (errno == ENOENT || errno == ENOTDIR) ? PathKind::kAbsent : PathKind::kUnexaminable;
  }
  if (S_ISLNK(st.st_mode)) return PathKind::kSymlink;
  return S_ISREG(st.st_mode) ? PathKind::kRegular : PathKind::kOther;
}

// Resolves links in the directory only and leaves the last part alone, so examine() can still see
// a link there. With cfg linking to /data, "cfg/store" becomes "/data/store". A directory that
// cannot be resolved leaves the path as it was.
std::string withResolvedDirectory(const std::string& path) {
  char resolved[PATH_MAX];
  if (!::realpath(directoryOrDot(path).c_str(), resolved)) return path;
  std::string out = resolved;
  if (out.empty() || out.back() != '/') out += '/';
  return out + baseNameOf(path);
}

// With orphaned set, plain journals are deleted as leftovers of a database that is gone. Otherwise
// they stay, because a log may hold committed data that the database still needs.
bool clearJournals(const std::string& path, bool orphaned, std::string& why) {
  for (const char* suffix : kJournalSuffixes) {
    const std::string journal = path + suffix;
    int error = 0;
    switch (examine(journal, error)) {
      case PathKind::kAbsent:
        break;
      case PathKind::kSymlink:
        // SQLite never makes links; this one is not ours and must not be written through.
        if (::unlink(journal.c_str()) != 0) {
          why = journal + " is a symbolic link that cannot be removed";
          return false;
        }
        std::fprintf(stderr, "engine: settings store: removed the symbolic link %s (never followed)\n",
                     journal.c_str());
        break;
      case PathKind::kRegular:
        if (orphaned && ::unlink(journal.c_str()) != 0) {
          why = "cannot remove the stale journal " + journal;
          return false;
        }
        break;
      case PathKind::kOther:
      case PathKind::kUnexaminable:
        why = journal + " is not a plain file";
        return false;
    }
  }
  return true;
}

bool readFile(const std::string& path, std::string& out, std::size_t limit, int& error) {
  out.clear();
  const int fd = openPlainForReading(path, error);
  if (fd < 0) return false;
  const bool ok = readAll(fd, out, limit, error);
  ::close(fd);
  return ok;
}

// A file shorter than count is no error: out is cut to what was read, so the caller must look at
// its size.
bool readHead(const std::string& path, std::size_t count, std::string& out, int& error) {
  out.assign(count, '\0');
  const int fd = openPlainForReading(path, error);
  if (fd < 0) return false;
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, out.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  ::close(fd);
  return true;
}

// On failure errno tells the caller what to do: EEXIST means that another name may work.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two say that the filesystem or the kernel lacks the flag; other errors are the real
  // answer.
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // Filesystems without the flag: a hard link fails when the name exists.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // Reached when link() failed for another reason than a taken name, for instance where hard links
  // do not exist.
  int error = 0;
  if (examine(to, error) != PathKind::kAbsent) {
    // Set by hand, as finding the name taken is no failed call, and the callers test errno.
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string backupNameFor(const std::string& path, const std::string& kind, int attempt) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm utc{};
  ::gmtime_r(&now.tv_sec, &utc);
  char stamp[64];
  // UTC and zero-padded fields make the order of the names the order in time, on which
  // pruneBackups() relies.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%09ld", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<long>(now.tv_nsec));
  std::string name = path + "." + kind + "-" + stamp;
  if (attempt > 0) name += "-" + std::to_string(attempt);
  return name;
}

// Returns the new name, or an empty string when the file could not be moved. The database moves
// first, so its companions are touched only after that has worked.
std::string moveAside(const std::string& path, const std::string& kind, int keep) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string aside = backupNameFor(path, kind, attempt);
    if (!renameNoReplace(path, aside)) {
      if (errno == EEXIST) continue;
      return "";
    }
    // The log of a database goes with it (it may hold committed data); the shared-memory index is
    // rebuilt from the log, so it is simply dropped.
    int error = 0;
    // SQLite looks for the log under the database's full name plus "-wal", so the suffix must stay
    // at the end for the backup to find its log.
    if (examine(path + "-wal", error) == PathKind::kRegular) renameNoReplace(path + "-wal", aside + "-wal");
    if (examine(path + "-journal", error) == PathKind::kRegular)
      renameNoReplace(path + "-journal", aside + "-journal");
    if (examine(path + "-shm", error) == PathKind::kRegular) ::unlink((path + "-shm").c_str());
    syncDirectoryOf(path);
    pruneBackups(path, kind, keep, aside);
    return aside;
  }
  return "";
}

std::string copyAside(const std::string& path, const std::string& kind, const std::string& bytes, int keep) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string aside = backupNameFor(path, kind, attempt);
    // O_EXCL makes the call fail with EEXIST instead of overwriting, and mode 0600 leaves the copy
    // readable by its owner only.
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return "";
    }
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close() can report a late write error, so it counts too. An incomplete copy is deleted and
    // never passes for a backup.
    if (::close(fd) != 0 || !ok) {
      ::unlink(aside.c_str());
      return "";
    }
    syncDirectoryOf(path);
    pruneBackups(path, kind, keep, aside);
    return aside;
  }
  return "";
}

// Deletes the oldest backups of one kind until keep are left: of five with keep 3, the indices 0
// and 1 go, since 5 and 4 exceed 3.
void pruneBackups(const std::string& path, const std::string& kind, int keep, const std::string& keepAlways) {
  std::vector<std::string> backups;
  // Companion files do not count as backups; they go together with the one they belong to.
  for (const std::string& name : siblingsStartingWith(path, "." + kind + "-"))
    if (!isJournalName(name)) backups.push_back(name);
  const std::string dir = FileUtils::directoryOf(path);
  const std::string keptName = baseNameOf(keepAlways);
  // Oldest first: the names carry the time they were made.
  for (std::size_t i = 0; i < backups.size() && backups.size() - i > static_cast<std::size_t>(keep); ++i) {
    // The newest backup can sort first if the clock was set back. It is passed over but still
    // counted, so keep + 1 may remain.
    if (backups[i] == keptName) continue;
    const std::string full = dir + backups[i];
    ::unlink(full.c_str());
    for (const char* suffix : kJournalSuffixes) ::unlink((full + suffix).c_str());
  }
}

// Leaves an empty file behind, because writeComplete() opens without creating. The pid in the name
// lets removeStaleTemporaries() tell whose file it is.
std::string createTemporary(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) return "";
  }
  return "";
}

void removeStaleTemporaries(const std::string& path) {
  const std::string dir = FileUtils::directoryOf(path);
  for (const std::string& name : siblingsStartingWith(path, ".new-")) {
    // "<base>.new-<pid>-<n>[-journal]": left by a process that is gone when that pid is not running.
    const std::string rest = name.substr(baseNameOf(path).size() + 5);
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    // Signal 0 sends nothing and only asks whether the process exists. A name without a number
    // gives 0, which must not reach kill(), where it means the whole process group; that file is
    // removed.
    if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
    if (pid == ::getpid()) continue;
    ::unlink((dir + name).c_str());
  }
}

bool syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // close() comes first in the condition, so the descriptor is released even when fsync() failed.
  return ::close(fd) == 0 && ok;
}

// A new, renamed or deleted name is sure to outlast a power failure only once its directory is
// synced as well.
bool syncDirectoryOf(const std::string& path) {
  const int fd = ::open(directoryOrDot(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// With prefix "item" and from 3, "item3" and "item12" match, while "item", "item2", "item03" and
// "item3x" do not.
bool isNumberedKeyFrom(const std::string& key, const std::string& prefix, long long from) {
  if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return false;
  const std::size_t digits = key.size() - prefix.size();
  // INT_MAX has ten digits, and this bound also keeps the sum below from overflowing.
  if (digits > 10) return false;
  // Only the form that printing an integer gives is accepted, so "0" passes and "07" does not.
  if (key[prefix.size()] == '0' && digits > 1) return false;
  long long number = 0;
  for (std::size_t i = prefix.size(); i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return false;
    number = number * 10 + (key[i] - '0');
  }
  // Ten digits can still exceed an int: 2147483648 is refused here.
  return number <= INT_MAX && number >= from;
}

}  // namespace eng::settings_files
