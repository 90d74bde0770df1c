/*
 * Checks the settings store against its file: defaults and typed values, damaged text stores, the
 * text format itself, and a writer killed while saving. Tests that save follow one path: set
 * values on the single store instance, flush, point the store at the same path again with reload,
 * then check what comes back from disk. The format test touches no file and runs serialize against
 * parse directly.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/file_utils.h"
#include "engine/settings_store.h"

namespace {

std::string tempDir() {
  char pattern[] = "/tmp/settings-test-XXXXXX";
  // mkdtemp replaces the X's in place, so the pattern must be a writable array, and the result is
  // copied into a string before that array goes out of scope.
  const char* dir = mkdtemp(pattern);
  return dir ? std::string(dir) + "/" : std::string("/tmp/");
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tempDir();
    path = dir + "store";
    store = eng::SettingsStore::getInstance();
    store->setFilePath(path);
  }
  void TearDown() override { eng::SettingsStore::destroyInstance(); }

  // Drops the in-memory copy so the next read comes from the file.
  void reload() { store->setFilePath(path); }

  std::string dir, path;
  eng::SettingsStore* store = nullptr;
};

TEST_F(Settings, DefaultsWhenNothingIsStored) {
  // Each default here differs from its type's zero or empty value, so a getter that ignored the
  // argument would fail.
  EXPECT_EQ(store->getIntegerForKey("missing", 17), 17);
  EXPECT_TRUE(store->getBoolForKey("missing", true));
  EXPECT_EQ(store->getStringForKey("missing", "x"), "x");
  EXPECT_FLOAT_EQ(store->getFloatForKey("missing", 2.5f), 2.5f);
}

TEST_F(Settings, EveryKindOfValueRoundTripsThroughTheFile) {
  // Tabs, newlines and backslashes have a meaning in the text format, and the last pair imitates
  // its closing and header lines. Strings holding a NUL need an explicit length, or they would end
  // at it.
  const std::map<std::string, std::string> strings = {
      {"plain", "hello"},
      {"empty", ""},
      {"lines", "one\ntwo\r\nthree\n"},
      {"tabs and slashes", "a\tb\\c\\\\n"},
      {"k\xc3\xa9y \xe2\x99\xa0", "caf\xc3\xa9 \xe2\x99\xa5 \x01\x7f\xff"},
      {std::string("nul\0inside", 10), std::string("v\0v", 3)},
      {"end 3", "tarrow-settings 1"},
  };
  for (const auto& [k, v] : strings) store->setStringForKey(k, v);
  const float floats[] = {0.1f, 1.0f / 3, -1e-30f, 3.4028235e38f, 1.17549435e-38f};
  for (int i = 0; i < 5; ++i) store->setFloatForKey("f" + std::to_string(i), floats[i]);
  store->setDoubleForKey("d", 0.1 + 0.2);
  // Written as a subtraction because 2147483648 does not fit in an int literal.
  store->setIntegerForKey("i", -2147483647 - 1);
  store->setBoolForKey("b", true);
  ASSERT_TRUE(store->flush());
  reload();
  // The "?" default tells a lost key from the stored empty string.
  for (const auto& [k, v] : strings) EXPECT_EQ(store->getStringForKey(k, "?"), v) << k;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(store->getFloatForKey("f" + std::to_string(i)), floats[i]);
  EXPECT_EQ(store->getDoubleForKey("d"), 0.1 + 0.2);
  EXPECT_EQ(store->getIntegerForKey("i"), -2147483647 - 1);
  EXPECT_TRUE(store->getBoolForKey("b"));
  store->deleteValueForKey("plain");
  ASSERT_TRUE(store->flush());
  reload();
  EXPECT_FALSE(store->hasKey("plain"));
  EXPECT_EQ(store->getStringForKey("lines"), "one\ntwo\r\nthree\n");
}

TEST_F(Settings, AnUnreadableStoreIsMovedAsideAndDefaultsAreUsed) {
  // In order: no header, no closing line, a closing count of 2 for one entry, an entry without a
  // tab, and an unknown escape.
  const char* bad[] = {"garbage", "tarrow-settings 1\nkey\tvalue\n", "tarrow-settings 1\nkey\tvalue\nend 2\n",
                       "tarrow-settings 1\nno tab here\nend 1\n", "tarrow-settings 1\nk\tv\\q\nend 1\n"};
  for (const char* content : bad) {
    {
      std::ofstream out(path, std::ios::binary);
      out << content;
    }
    reload();
    // Capture starts after reload because the report is expected from the first read, not from
    // setting the path.
    testing::internal::CaptureStderr();
    EXPECT_EQ(store->getIntegerForKey("key", 5), 5) << content;
    std::string err = testing::internal::GetCapturedStderr();
    const std::string aside = store->getMovedAsidePath();
    ASSERT_FALSE(aside.empty()) << content;
    EXPECT_NE(err.find(aside), std::string::npos);
    EXPECT_EQ(readFile(aside), content);  // kept, byte for byte
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(path));
    std::remove(aside.c_str());
    // A fresh store can be written where the bad one was.
    store->setIntegerForKey("key", 9);
    ASSERT_TRUE(store->flush());
    reload();
    EXPECT_EQ(store->getIntegerForKey("key"), 9);
    std::remove(path.c_str());
  }
}

TEST(SettingsFormat, ParsesOnlyCompleteStores) {
  std::map<std::string, std::string> values = {{"a", "1"}, {"b\n", "x\ty"}};
  std::string text = eng::SettingsStore::serialize(values);
  std::map<std::string, std::string> back;
  ASSERT_TRUE(eng::SettingsStore::parse(text, back));
  EXPECT_EQ(back, values);
  // Every strict prefix of a store is torn and must be refused.
  for (std::size_t n = 0; n < text.size(); ++n) {
    std::map<std::string, std::string> partial;
    EXPECT_FALSE(eng::SettingsStore::parse(text.substr(0, n), partial)) << n;
  }
}

// A child process flushes a growing store as fast as it can and is killed with SIGKILL mid-storm;
// the store left behind must read back as one complete generation.
TEST_F(Settings, AKillDuringAFlushStormLeavesAReadableStore) {
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // With the child's own read end closed, its writes cannot go on succeeding once the parent
      // is gone.
      close(pipeFds[0]);
      eng::SettingsStore* s = eng::SettingsStore::getInstance();
      s->setFilePath(path);
      const std::string filler(4096, 'x');
      for (int gen = 1;; ++gen) {
        s->setIntegerForKey("generation", gen);
        for (int k = 0; k < 40; ++k)
          s->setStringForKey("key" + std::to_string(k), std::to_string(gen) + filler);
        s->flush();
        // One byte is sent per finished flush, so the parent can count them.
        char byte = 1;
        if (write(pipeFds[1], &byte, 1) != 1) _exit(1);
      }
    }
    // Without this, a child that died early would leave the read below blocked instead of
    // returning 0.
    close(pipeFds[1]);
    // Let a few flushes complete, then kill the writer wherever it is.
    char byte;
    // Waits for 5, 12, then 19 flushes, so each round kills the writer at a different depth.
    for (int i = 0; i < 5 + round * 7; ++i) ASSERT_EQ(read(pipeFds[0], &byte, 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    // Read back as the next start would: nothing moved aside, one whole generation.
    reload();
    const std::string gen = store->getStringForKey("generation", "");
    EXPECT_TRUE(store->getMovedAsidePath().empty()) << "torn store in round " << round;
    EXPECT_TRUE(store->unusableReason().empty()) << "round " << round;
    ASSERT_FALSE(gen.empty()) << "round " << round;
    for (int k = 0; k < 40; ++k) {
      const std::string value = store->getStringForKey("key" + std::to_string(k), "");
      // Strips the filler: for generation 12 the value has 4098 characters, leaving "12". A
      // missing key gives an empty string, which also fails the comparison.
      EXPECT_EQ(value.substr(0, value.size() - 4096), gen) << "round " << round << " key " << k;
    }
    // Closes the database before the next fork, since an SQLite connection must not be carried
    // into a child process.
    eng::SettingsStore::destroyInstance();
    store = eng::SettingsStore::getInstance();
    store->setFilePath(path);
  }
}

}  // namespace
