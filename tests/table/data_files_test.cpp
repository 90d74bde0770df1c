// Where the program keeps its files: the choice of the data directory from the options and the
// environment, its checks, and the bounded analytics log.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "options.h"
#include "platform/host_bridge.h"

namespace {

using Env = std::map<std::string, std::string>;

// Runs chooseDataDir against a map in place of the process environment. A name missing from the
// map is answered with null, the way getenv reports an unset variable. The pointers handed out
// refer to strings inside env, so they hold for the length of the call.
DataDirChoice choose(const std::string& option, const Env& env) {
  return chooseDataDir(option, [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

// path and source are the expected results: the directory chosen and the setting it came from.
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ChoiceCase {
  const char* name;
  std::string option;
  Env env;
  std::string path;
  std::string source;
};

class DataDirChoiceTable : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DataDirChoiceTable, TakesTheFirstThatIsSet) {
  const ChoiceCase& c = GetParam();
  const DataDirChoice got = choose(c.option, c.env);
  EXPECT_EQ(got.error, "");
  EXPECT_EQ(got.note, "");
  EXPECT_EQ(got.path, c.path);
  EXPECT_EQ(got.source, c.source);
}

// The rows show the precedence: --data-dir, then TARROW_DATA_DIR, then XDG_DATA_HOME, then HOME.
// The first two are taken as the directory itself, while the others get a subdirectory: /x becomes
// /x/tarrow-solitaire and /h becomes /h/.local/share/tarrow-solitaire.
INSTANTIATE_TEST_SUITE_P(
    Sources, DataDirChoiceTable,
    testing::Values(
        ChoiceCase{"Option", "/o", {{"TARROW_DATA_DIR", "/t"}, {"HOME", "/h"}}, "/o", "--data-dir"},
        ChoiceCase{"TarrowDataDir",
                   "",
                   {{"TARROW_DATA_DIR", "/t"}, {"XDG_DATA_HOME", "/x"}},
                   "/t",
                   "TARROW_DATA_DIR"},
        ChoiceCase{"Xdg",
                   "",
                   {{"TARROW_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
                   "/x/tarrow-solitaire",
                   "XDG_DATA_HOME"},
        ChoiceCase{"RelativeXdgIsIgnored",
                   "",
                   {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
                   "/h/.local/share/tarrow-solitaire",
                   "HOME"},
        ChoiceCase{"Home", "", {{"HOME", "/h"}}, "/h/.local/share/tarrow-solitaire", "HOME"}),
    [](const testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

TEST(DataDir, WithoutHomeUsesTheUserDatabaseAndSaysSo) {
  const DataDirChoice got = choose("", {});
  // The expected home is looked up here as well, so the test follows whichever account runs it.
  const passwd* entry = getpwuid(getuid());
  // An account without an entry or without an absolute home leaves nothing to build a path on, so
  // an error is expected in place of a directory.
  if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/') {
    EXPECT_NE(got.error, "");
    EXPECT_EQ(got.path, "");
    return;
  }
  EXPECT_EQ(got.error, "");
  EXPECT_EQ(got.path, std::string(entry->pw_dir) + "/.local/share/tarrow-solitaire");
  EXPECT_NE(got.note.find("HOME is not set"), std::string::npos) << got.note;
  // Never the current directory.
  EXPECT_NE(got.path.rfind("/", 0), std::string::npos);
}

class DataDirOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tarrow-datadir-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // With an error code passed in, a failed clean-up is not thrown as a filesystem error out of
    // TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::string root_;
};

TEST_F(DataDirOnDisk, AFileIsRefusedAndAMissingDirectoryIsCreated) {
  std::ofstream(root_ + "/plain-file") << "not a directory";
  // XDG_DATA_HOME gets /tarrow-solitaire appended, so this file sits exactly where that choice
  // wants its directory.
  std::ofstream(root_ + "/tarrow-solitaire") << "not a directory either";
  const std::vector<std::pair<const char*, DataDirChoice>> files = {
      {"--data-dir", choose(root_ + "/plain-file", {})},
      {"TARROW_DATA_DIR", choose("", {{"TARROW_DATA_DIR", root_ + "/plain-file"}})},
      {"XDG_DATA_HOME", choose("", {{"XDG_DATA_HOME", root_}})},
  };
  for (const auto& [source, choice] : files) {
    const std::string problem = prepareDataDir(choice);
    EXPECT_NE(problem.find("is not a directory"), std::string::npos) << source << ": " << problem;
    // The message must also name the setting that led to the path, so the user knows which one to
    // change.
    EXPECT_NE(problem.find(source), std::string::npos) << problem;
  }
  // None of a, b and c exists yet, so the parents have to be created too.
  EXPECT_EQ(prepareDataDir(choose(root_ + "/a/b/c", {})), "");
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/a/b/c"));
}

TEST_F(DataDirOnDisk, TheAnalyticsLogIsRotatedAtItsLimit) {
  platform::DesktopHost host;
  host.setLogDirectory(root_);
  const std::string log = root_ + "/" + platform::DesktopHost::kLogName;
  host.event("game_started", "first");
  ASSERT_TRUE(std::filesystem::exists(log));
  EXPECT_FALSE(std::filesystem::exists(log + ".1"));
  // Fill it to the limit: the next event moves it aside and starts a new log.
  std::filesystem::resize_file(log, platform::DesktopHost::kMaxLogBytes);
  host.event("game_won", "second");
  ASSERT_TRUE(std::filesystem::exists(log + ".1"));
  // A size of exactly the limit shows that the second event was not appended before the old log
  // was moved aside.
  EXPECT_EQ(static_cast<long>(std::filesystem::file_size(log + ".1")), platform::DesktopHost::kMaxLogBytes);
  std::ifstream fresh(log);
  std::string line;
  ASSERT_TRUE(std::getline(fresh, line));
  EXPECT_NE(line.find("game_won\tsecond"), std::string::npos) << line;
  EXPECT_FALSE(std::getline(fresh, line));
  // Only one old log is kept, however often the log fills up.
  for (int round = 0; round < 3; ++round) {
    // Ten bytes past the limit must rotate as well, and each round has to replace the .1 file left
    // by the one before.
    std::filesystem::resize_file(log, platform::DesktopHost::kMaxLogBytes + 10);
    host.event("game_lost", std::to_string(round));
  }
  EXPECT_FALSE(std::filesystem::exists(log + ".2"));
  EXPECT_LT(static_cast<long>(std::filesystem::file_size(log)), 100);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root_)) ++files;
  // The log and its .1 file; counting every entry also catches an old log kept under some other
  // name.
  EXPECT_EQ(files, 2u);
}

}  // namespace
