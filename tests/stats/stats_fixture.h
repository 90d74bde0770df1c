#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/settings_store.h"
#include "stats/stat_tracking.h"

namespace stats_test {

// The game the tests pretend is in play; -1 means none.
inline int gGameInPlay = -1;
inline int gameInPlay() {
  return gGameInPlay;
}

// Each test gets its own data directory with an empty settings file, loads the statistics from
// it and plays with a game chosen by the test.
class StatsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static eng::SettingsStore& settings() { return *eng::SettingsStore::getInstance(); }
  // Points the store at its file again so that what follows reads what is on disk.
  void reopenStore();
  std::string readSettingsFile() const;

  std::filesystem::path dataDir;
  std::filesystem::path settingsFile;
};

}  // namespace stats_test
