/*
 * Gives each statistics test a temporary directory with its own settings file, and removes it
 * afterwards. SetUp points the settings store at the file before startStats loads from it, and
 * installs the game source that reads gGameInPlay. Tests may also call TearDown and SetUp
 * themselves to start over midway.
 */
#include "stats_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace stats_test {

void StatsTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarrow-stats-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the pattern holds the real directory name
  // afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dataDir = pattern;
  settingsFile = dataDir / "settings.store";
  settings().setFilePath(settingsFile.string());
  gGameInPlay = -1;
  StatTracking::setGameInPlaySource(&gameInPlay);
  StatTracking::startStats();
}

void StatsTest::TearDown() {
  StatTracking::setGameInPlaySource(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

void StatsTest::reopenStore() {
  settings().setFilePath(settingsFile.string());
}

std::string StatsTest::readSettingsFile() const {
  std::ifstream in(settingsFile, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace stats_test
