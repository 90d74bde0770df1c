// The settings store on its database: what a flush writes, numbered deletes, the import of the older
// text store, damaged and foreign files, files it must never overwrite or write through, and a full
// disk.
#include "engine/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::SettingsStore;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool isDatabase(const std::string& path) {
  return readFile(path).compare(0, 16, std::string("SQLite format 3\0", 16)) == 0;
}

// Names in `dir` that start with `start`, sorted.
std::vector<std::string> namesStartingWith(const std::string& dir, const std::string& start) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(start, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `check` as an unprivileged user when the tests run as root (root reads any file whatever its
// mode); `check` answers "" or what went wrong.
std::string runUnprivileged(const std::function<std::string()>& check) {
  if (geteuid() != 0) return check();
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    if (setgid(65534) != 0 || setuid(65534) != 0) {
      result = "cannot drop privileges";
    } else {
      result = check();
    }
    SettingsStore::destroyInstance();
    const ssize_t ignored = write(fds[1], result.data(), result.size());
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the check did not finish)";
  return result;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarrow-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern + "/";
    path = dir + "settings.store";
    store = SettingsStore::getInstance();
    store->setFilePath(path);
  }
  void TearDown() override {
    SettingsStore::destroyInstance();
    if (!mounted.empty()) ::umount2(mounted.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, ignored);
    fs::remove_all(dir, ignored);
  }
  // Closes the database and reads the file afresh, as the next start of the program does.
  void reopen() {
    SettingsStore::destroyInstance();
    store = SettingsStore::getInstance();
    store->setFilePath(path);
  }
  // A store on disk with a few values.
  void makeStore(const std::map<std::string, int>& values) {
    for (const auto& [k, v] : values) store->setIntegerForKey(k, v);
    ASSERT_TRUE(store->flush());
    reopen();
  }
  // A 1 MB tmpfs at `mount` (false where mounting is not allowed), unmounted at the end of the test.
  bool mountSmallDisk(const std::string& mount) {
    fs::create_directory(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=1m") != 0) return false;
    mounted = mount;
    return true;
  }
  static void fillDisk(const std::string& filler) {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'f');
    while (out.write(block.data(), block.size())) {
    }
  }
  std::string dir, path, mounted;
  SettingsStore* store = nullptr;
};

TEST_F(SettingsStoreTest, AFlushWritesOnlyTheKeysThatChanged) {
  const std::string state(470, 's');
  for (int i = 0; i < 300; ++i) store->setStringForKey("key" + std::to_string(i), state + std::to_string(i));
  ASSERT_TRUE(store->flush());
  EXPECT_TRUE(store->lastFlushStats().wholeStoreWritten);
  EXPECT_EQ(store->lastFlushStats().rowsWritten, 300);

  // The saved game writes every turn again after each move: only the new one may reach the disk.
  for (int i = 0; i < 300; ++i) store->setStringForKey("key" + std::to_string(i), state + std::to_string(i));
  store->setStringForKey("key300", "new turn");
  store->setIntegerForKey("numTurns", 302);
  ASSERT_TRUE(store->flush());
  EXPECT_FALSE(store->lastFlushStats().wholeStoreWritten);
  EXPECT_EQ(store->lastFlushStats().rowsWritten, 2);
  EXPECT_EQ(store->lastFlushStats().rowsDeleted, 0);

  // The same value under another type is a change.
  store->setStringForKey("numTurns", "302");
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(store->lastFlushStats().rowsWritten, 1);

  reopen();
  EXPECT_EQ(store->getStringForKey("key300"), "new turn");
  EXPECT_EQ(store->getStringForKey("key299"), state + "299");
  EXPECT_EQ(store->getIntegerForKey("numTurns"), 302);
  EXPECT_TRUE(isDatabase(path));
}

// Saving after every move must not wait for the disk each time, but a power cut may cost only the
// last seconds, and a win is on the disk before the flush returns.
TEST_F(SettingsStoreTest, AFlushWaitsForTheDiskWhenAskedAndEveryFewSeconds) {
  store->setIntegerForKey("n", 0);
  ASSERT_TRUE(store->flush());
  EXPECT_TRUE(store->lastFlushStats().waitedForDisk) << "a new store is synced whole";
  store->setIntegerForKey("n", 1);
  ASSERT_TRUE(store->flush());
  EXPECT_FALSE(store->lastFlushStats().waitedForDisk);
  store->setIntegerForKey("n", 2);
  ASSERT_TRUE(store->flush(true));
  EXPECT_TRUE(store->lastFlushStats().waitedForDisk);
  store->setIntegerForKey("n", 3);
  ASSERT_TRUE(store->flush());
  EXPECT_FALSE(store->lastFlushStats().waitedForDisk);
  usleep(static_cast<useconds_t>(SettingsStore::kSyncSeconds * 1e6) + 100000);
  store->setIntegerForKey("n", 4);
  ASSERT_TRUE(store->flush());
  EXPECT_TRUE(store->lastFlushStats().waitedForDisk) << "none waited for the disk for a while";
  reopen();
  EXPECT_EQ(store->getIntegerForKey("n"), 4);
}

TEST_F(SettingsStoreTest, NumberedKeysGoInOneDeleteAndOnlyTheRightOnes) {
  const std::vector<std::string> keys = {
      "key",           "key0",  "key2",  "key3",  "key9", "key10", "key123", "key007", "key2147483647",
      "key2147483648", "key-4", "key3x", "keys5", "kez9", "ke",    "score3", "Key5"};
  struct Case {
    std::string prefix;
    int from;
    std::set<std::string> gone;
  };
  const Case cases[] = {
      {"key", 3, {"key3", "key9", "key10", "key123", "key2147483647"}},
      {"key", 0, {"key0", "key2", "key3", "key9", "key10", "key123", "key2147483647"}},
      {"key", 2147483647, {"key2147483647"}},
      {"key", 124, {"key2147483647"}},
      {"score", 3, {"score3"}},
      {"nothing", 0, {}},
  };
  for (const Case& c : cases) {
    store->setFilePath(path + "-" + c.prefix + std::to_string(c.from));
    for (const std::string& k : keys) store->setStringForKey(k, "v" + k);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->deleteNumberedKeys(c.prefix, c.from), static_cast<int>(c.gone.size()))
        << c.prefix << c.from;
    for (const std::string& k : keys) EXPECT_EQ(store->hasKey(k), !c.gone.count(k)) << k << " in memory";
    ASSERT_TRUE(store->flush());
    if (!c.gone.empty()) {
      EXPECT_EQ(store->lastFlushStats().rowsDeleted, static_cast<int>(c.gone.size())) << c.prefix << c.from;
      EXPECT_EQ(store->lastFlushStats().rowsWritten, 0);
    }
    // The database holds exactly what memory held.
    store->setFilePath(path + "-" + c.prefix + std::to_string(c.from));
    for (const std::string& k : keys) EXPECT_EQ(store->hasKey(k), !c.gone.count(k)) << k << " on disk";
  }
}

TEST_F(SettingsStoreTest, KeysWrittenAroundANumberedDeleteSurviveIt) {
  for (int i = 0; i < 10; ++i) store->setIntegerForKey("key" + std::to_string(i), i);
  ASSERT_TRUE(store->flush());
  store->setIntegerForKey("key8", 80);  // before the delete: goes with it
  store->deleteNumberedKeys("key", 5);
  store->setIntegerForKey("key6", 60);  // after it: stays
  store->deleteNumberedKeys("key", 7);  // a second, narrower delete before the flush
  store->setIntegerForKey("key5", 50);
  ASSERT_TRUE(store->flush());
  reopen();
  const std::map<std::string, int> expected = {{"key0", 0}, {"key1", 1},  {"key2", 2}, {"key3", 3},
                                               {"key4", 4}, {"key5", 50}, {"key6", 60}};
  for (int i = 0; i < 10; ++i) {
    const std::string k = "key" + std::to_string(i);
    auto it = expected.find(k);
    EXPECT_EQ(store->getIntegerForKey(k, -1), it == expected.end() ? -1 : it->second) << k;
  }
}

TEST_F(SettingsStoreTest, TheOlderTextStoreIsImportedOnceAndKeptAside) {
  const std::map<std::string, std::string> old = {
      {"ags", "12"},     {"pref3", "true"},
      {"scale", "0.75"}, {"state", "-9-00-024-0"},
      {"odd", "007"},    {"nul", std::string("a\0b", 3)},
      {"neg", "-5"},
  };
  const std::string text = SettingsStore::serialize(old);
  writeFile(path, text);
  EXPECT_EQ(store->getIntegerForKey("ags"), 12);
  EXPECT_TRUE(store->getBoolForKey("pref3"));
  EXPECT_FLOAT_EQ(store->getFloatForKey("scale"), 0.75f);
  const std::string kept = store->getImportedAsidePath();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(readFile(kept), text);  // byte for byte
  EXPECT_TRUE(isDatabase(path));
  EXPECT_TRUE(store->getMovedAsidePath().empty());

  reopen();
  for (const auto& [k, v] : old) EXPECT_EQ(store->getStringForKey(k, "?"), v) << k;
  EXPECT_TRUE(store->getImportedAsidePath().empty()) << "imported a second time";
  EXPECT_EQ(namesStartingWith(dir, "settings.store.imported-").size(), 1u);
}

TEST_F(SettingsStoreTest, FilesThatAreNoStoreAreMovedAsideAndReported) {
  // A database that is not ours, a damaged database, a torn old-format store, random bytes.
  std::vector<std::function<void()>> makers = {
      [&] {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE photos (id INTEGER PRIMARY KEY, data BLOB)", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
      },
      [&] {
        SettingsStore* s = SettingsStore::getInstance();
        s->setFilePath(path);
        for (int i = 0; i < 400; ++i) s->setStringForKey("k" + std::to_string(i), std::string(300, 'v'));
        s->flush();
        SettingsStore::destroyInstance();
        std::string bytes = readFile(path);
        for (std::size_t i = 4096 + 100; i < 4096 * 3 && i < bytes.size(); ++i)
          bytes[i] = static_cast<char>(i * 7);
        writeFile(path, bytes);
      },
      [&] {
        writeFile(path, SettingsStore::serialize({{"a", "1"}, {"b", "2"}}).substr(0, 25));
      },
      [&] { writeFile(path, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, 'x')); },
  };
  for (std::size_t i = 0; i < makers.size(); ++i) {
    SettingsStore::destroyInstance();
    fs::remove(path);
    makers[i]();
    const std::string before = readFile(path);
    store = SettingsStore::getInstance();
    store->setFilePath(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(store->getIntegerForKey("a", -1), -1) << i;
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string aside = store->getMovedAsidePath();
    ASSERT_FALSE(aside.empty()) << i;
    EXPECT_NE(err.find(aside), std::string::npos) << i << ": " << err;
    EXPECT_EQ(readFile(aside), before) << i;
    EXPECT_FALSE(fs::exists(path)) << i;
    store->setIntegerForKey("a", 9);
    ASSERT_TRUE(store->flush()) << i;
    reopen();
    EXPECT_EQ(store->getIntegerForKey("a"), 9) << i;
  }
}

// Two damaged stores within one second used to share a name, the second overwriting the first.
TEST_F(SettingsStoreTest, StoresMovedAsideGetUniqueNamesAndOnlyTheNewestAreKept) {
  std::vector<std::string> asides;
  const int total = SettingsStore::kMaxBackups + 3;
  for (int i = 0; i < total; ++i) {
    writeFile(path, "damaged store number " + std::to_string(i));
    store->setFilePath(path);
    testing::internal::CaptureStderr();
    store->hasKey("x");
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(store->getMovedAsidePath().empty()) << i;
    asides.push_back(store->getMovedAsidePath());
    if (i == 1) {
      // Both of the first two are still there, each with its own content.
      EXPECT_NE(asides[0], asides[1]);
      EXPECT_EQ(readFile(asides[0]), "damaged store number 0");
      EXPECT_EQ(readFile(asides[1]), "damaged store number 1");
    }
  }
  const auto kept = namesStartingWith(dir, "settings.store.corrupt-");
  EXPECT_EQ(kept.size(), static_cast<std::size_t>(SettingsStore::kMaxBackups));
  for (int i = total - SettingsStore::kMaxBackups; i < total; ++i)
    EXPECT_EQ(readFile(asides[static_cast<std::size_t>(i)]), "damaged store number " + std::to_string(i))
        << i;
  EXPECT_FALSE(fs::exists(asides[0]));
}

// A store the program may not read used to be taken for no store, and the first save replaced it.
TEST_F(SettingsStoreTest, AStoreThatCannotBeReadIsReportedAndNeverOverwritten) {
  makeStore({{"agw", 41}, {"Wins3", 7}});
  SettingsStore::destroyInstance();
  fs::permissions(dir, fs::perms::all);
  const std::string before = readFile(path);
  const std::string beforeDir = [&] {
    std::string names;
    for (const auto& name : namesStartingWith(dir, "")) names += name + "\n";
    return names;
  }();
  struct Case {
    const char* what;
    std::function<void()> block;
  };
  const Case cases[] = {
      {"file without read permission", [&] { fs::permissions(path, fs::perms::none); }},
      {"folder that cannot be searched", [&] { fs::permissions(dir, fs::perms::none); }},
  };
  for (const Case& c : cases) {
    c.block();
    const std::string problem = runUnprivileged([&]() -> std::string {
      SettingsStore* s = SettingsStore::getInstance();
      s->setFilePath(path);
      testing::internal::CaptureStderr();
      const int wins = s->getIntegerForKey("agw", 0);
      const std::string err = testing::internal::GetCapturedStderr();
      if (wins != 0) return "read a value it should not have";
      if (s->unusableReason().empty()) return "not reported as unusable";
      if (err.find(path) == std::string::npos) return "stderr does not name the store: " + err;
      s->setIntegerForKey("agw", 0);
      s->setIntegerForKey("Wins3", 0);
      testing::internal::CaptureStderr();
      const bool flushed = s->flush();
      testing::internal::GetCapturedStderr();
      if (flushed) return "a flush claimed success";
      return "";
    });
    EXPECT_EQ(problem, "") << c.what;
    fs::permissions(dir, fs::perms::all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(path), before) << c.what;
    std::string names;
    for (const auto& name : namesStartingWith(dir, "")) names += name + "\n";
    EXPECT_EQ(names, beforeDir) << c.what << ": nothing may be moved or added";
  }
  reopen();
  EXPECT_EQ(store->getIntegerForKey("agw"), 41);
  EXPECT_EQ(store->getIntegerForKey("Wins3"), 7);
}

// A link planted where the store writes must never lead a write to its target.
TEST_F(SettingsStoreTest, NoWriteFollowsASymbolicLink) {
  const std::string victim = dir + "victim";
  const std::string precious = "precious data that must stay";
  writeFile(victim, precious);
  // Every name the store writes beside itself, as a link to the victim; the store is then created
  // and written several times.
  const std::vector<std::string> planted = {".tmp", "-wal", "-shm", "-journal",
                                            ".new-" + std::to_string(getpid()) + "-0"};
  for (const std::string& suffix : planted) fs::create_symlink(victim, path + suffix);
  testing::internal::CaptureStderr();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i)
      store->setStringForKey("k" + std::to_string(i), std::string(200, 'a' + round));
    EXPECT_TRUE(store->flush()) << round;
    reopen();
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(store->getStringForKey("k7"), std::string(200, 'c'));
  EXPECT_EQ(readFile(victim), precious);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));

  // Journal links planted beside a store that exists: removed, never written through.
  SettingsStore::destroyInstance();
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::remove(path + suffix);
    fs::create_symlink(victim, path + suffix);
  }
  store = SettingsStore::getInstance();
  store->setFilePath(path);
  testing::internal::CaptureStderr();
  EXPECT_EQ(store->getStringForKey("k7"), std::string(200, 'c'));
  store->setStringForKey("k7", "changed");
  EXPECT_TRUE(store->flush());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("symbolic link"), std::string::npos) << err;
  reopen();
  EXPECT_EQ(store->getStringForKey("k7"), "changed");
  EXPECT_EQ(readFile(victim), precious);

  // The store itself a link: refused, the target neither read as a store nor written.
  SettingsStore::destroyInstance();
  fs::remove(path);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(path + suffix);
  fs::create_symlink(victim, path);
  store = SettingsStore::getInstance();
  store->setFilePath(path);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store->hasKey("k7"));
  EXPECT_FALSE(store->unusableReason().empty());
  store->setIntegerForKey("x", 1);
  EXPECT_FALSE(store->flush());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(readFile(victim), precious);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path)));
}

// Only the store's own name is never followed: a data folder reached through a link is where the
// player keeps the data (a home folder elsewhere, a phone's storage alias).
TEST_F(SettingsStoreTest, AStoreInAFolderReachedThroughALinkIsUsed) {
  fs::create_directory(dir + "real");
  fs::create_directory_symlink(dir + "real", dir + "alias");
  path = dir + "alias/settings.store";
  store->setFilePath(path);
  store->setIntegerForKey("agw", 3);
  ASSERT_TRUE(store->flush());
  reopen();
  EXPECT_EQ(store->getIntegerForKey("agw"), 3);
  EXPECT_TRUE(store->unusableReason().empty());
  EXPECT_TRUE(isDatabase(dir + "real/settings.store"));
}

// On a small filesystem of its own: a flush that runs out of room fails, and the store keeps what it
// held before.
TEST_F(SettingsStoreTest, AFullDiskFailsTheFlushAndKeepsTheOldStore) {
  const std::string mount = dir + "small";
  if (!mountSmallDisk(mount)) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the full-disk case is not exercised";
  }
  path = mount + "/settings.store";
  store->setFilePath(path);
  std::map<std::string, std::string> old;
  for (int i = 0; i < 100; ++i) old["key" + std::to_string(i)] = std::string(1000, 'o') + std::to_string(i);
  for (const auto& [k, v] : old) store->setStringForKey(k, v);
  ASSERT_TRUE(store->flush());
  reopen();
  EXPECT_EQ(store->getStringForKey("key5"), old["key5"]);

  fillDisk(mount + "/filler");
  for (int i = 0; i < 100; ++i) store->setStringForKey("key" + std::to_string(i), std::string(3000, 'n'));
  store->deleteNumberedKeys("key", 90);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store->flush());
  EXPECT_FALSE(store->flush());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("saving failed"), std::string::npos) << err;
  EXPECT_EQ(err.find("saving failed"), err.rfind("saving failed")) << "reported once: " << err;

  // What the next start reads: the old store, whole.
  {
    SettingsStore::destroyInstance();
    SettingsStore* again = SettingsStore::getInstance();
    again->setFilePath(path);
    for (const auto& [k, v] : old) EXPECT_EQ(again->getStringForKey(k), v) << k;
    EXPECT_TRUE(again->getMovedAsidePath().empty());
    EXPECT_TRUE(again->unusableReason().empty());
    SettingsStore::destroyInstance();
  }
  // A new store that cannot be created leaves nothing at the store's name.
  store = SettingsStore::getInstance();
  store->setFilePath(mount + "/other.store");
  for (const auto& [k, v] : old) store->setStringForKey(k, v);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store->flush());
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(mount + "/other.store"));
  EXPECT_TRUE(namesStartingWith(mount, "other.store").empty());

  // With room again, the pending changes are written.
  fs::remove(mount + "/filler");
  EXPECT_TRUE(store->flush());
}

// An old store found when there is no room for the new one: read as it is, left in place, and imported
// by the first flush that has room.
TEST_F(SettingsStoreTest, AnImportWithoutRoomKeepsTheOldStoreAndTriesAgain) {
  const std::string mount = dir + "small";
  if (!mountSmallDisk(mount)) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the full-disk import is not exercised";
  }
  path = mount + "/settings.store";
  std::map<std::string, std::string> old;
  for (int i = 0; i < 60; ++i) old["Wins" + std::to_string(i)] = std::to_string(i * 3);
  const std::string text = SettingsStore::serialize(old);
  writeFile(path, text);
  fillDisk(mount + "/filler");
  store->setFilePath(path);
  testing::internal::CaptureStderr();
  EXPECT_EQ(store->getIntegerForKey("Wins7"), 21);
  store->setIntegerForKey("Wins7", 22);
  EXPECT_FALSE(store->flush());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(readFile(path), text) << "the old store must stay as it was";
  EXPECT_TRUE(store->getMovedAsidePath().empty());

  fs::remove(mount + "/filler");
  ASSERT_TRUE(store->flush());
  EXPECT_TRUE(isDatabase(path));
  EXPECT_EQ(readFile(store->getImportedAsidePath()), text);
  reopen();
  EXPECT_EQ(store->getIntegerForKey("Wins7"), 22);
  EXPECT_EQ(store->getIntegerForKey("Wins59"), 177);
}

}  // namespace
