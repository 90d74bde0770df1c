// Loading, storing and resetting the statistics.

#include <iterator>
#include <string>

#include "engine/settings_store.h"
#include "stats/stat_tracking.h"

namespace {

// Moves the statistics between the static tables in memory and the settings store, one integer per
// key. Loading overwrites memory and clears the dirty flag; writing copies everything back while
// the flag is set and clears it after a successful flush. The resets touch memory alone and raise
// the flag, so the store keeps its old numbers until the next write.
constexpr const char* kLastWonKey = "lastwon";
constexpr int kNoGame = -1;

// Settings keys of the totals, in enumeration order.
constexpr const char* kTotalKeys[] = {
    "ags",    "agw",      "agl",  "tt", "sc",     "hsc",     "str", "wonat",
    "lostat", "streakat", "pfor", "ca", "frrank", "wrlrank", "win", "bestime",
};
// Checks the count, not the order: a key is found by its enumeration value (statCash is 11, so
// "ca"), and swapping two entries would load each total from the other's key.
static_assert(std::size(kTotalKeys) == StatTracking::kStatCount, "one key per total");

int defaultForStat(int stat) {
  switch (stat) {
    case statCash:
      return StatTracking::kDefaultCash;
    case statWallpaper:
      return StatTracking::kDefaultWallpaper;
    default:
      return 0;
  }
}

// The number follows the prefix directly: "Wins" and 7 give "Wins7".
std::string perGameKey(const char* prefix, int game) {
  return prefix + std::to_string(game);
}

eng::SettingsStore& store() {
  return *eng::SettingsStore::getInstance();
}

}  // namespace

// Loading and writing both walk this list, so a changed prefix leaves the values stored under the
// old one unread.
const std::array<StatTracking::PerGameTable, 9> StatTracking::kPerGameTables = {{
    {"HighScore", &StatTracking::highScores},
    {"BestTime", &StatTracking::bestTimes},
    {"Starts", &StatTracking::starts},
    {"Wins", &StatTracking::wins},
    {"Losses", &StatTracking::losses},
    {"Time", &StatTracking::playTime},
    {"Streak", &StatTracking::bestStreaks},
    {"Favorite", &StatTracking::favorites},
    {"Winnable", &StatTracking::winnableCounts},
}};

const char* StatTracking::keyForStat(statsTracked stat) {
  const int index = static_cast<int>(stat);
  return index >= 0 && index < kStatCount ? kTotalKeys[index] : nullptr;
}

void StatTracking::startStats() {
  eng::SettingsStore& settings = store();
  lastWon = settings.getIntegerForKey(kLastWonKey, kNoGame);
  for (int stat = 0; stat < kStatCount; ++stat) {
    totals[stat] = settings.getIntegerForKey(kTotalKeys[stat], defaultForStat(stat));
  }
  loadHighScores();
  // Memory now mirrors the store, so there is nothing to write back.
  dirty = false;
}

// Fills all nine per-game tables, not just the high scores, and leaves the dirty flag alone.
void StatTracking::loadHighScores() {
  eng::SettingsStore& settings = store();
  for (int game = 0; game < kGameCount; ++game) {
    for (const PerGameTable& table : kPerGameTables) {
      (*table.values)[game] = settings.getIntegerForKey(perGameKey(table.keyPrefix, game), 0);
    }
  }
}

// False means either nothing to write or a failed flush; isDirty afterwards tells which.
bool StatTracking::writeStats(bool waitForDisk) {
  if (!dirty) {
    return false;
  }
  eng::SettingsStore& settings = store();
  for (int stat = 0; stat < kStatCount; ++stat) {
    settings.setIntegerForKey(kTotalKeys[stat], totals[stat]);
  }
  settings.setIntegerForKey(kLastWonKey, lastWon);
  for (int game = 0; game < kGameCount; ++game) {
    for (const PerGameTable& table : kPerGameTables) {
      settings.setIntegerForKey(perGameKey(table.keyPrefix, game), (*table.values)[game]);
    }
  }
  // A store that could not be written keeps the statistics dirty, so the next write tries again.
  if (!settings.flush(waitForDisk)) {
    return false;
  }
  dirty = false;
  return true;
}

// Drops the mark without storing: unsaved values stay in memory and are written once another
// change raises it.
void StatTracking::resetDirty() {
  dirty = false;
}

bool StatTracking::isDirty() {
  return dirty;
}

void StatTracking::resetStats() {
  totals.fill(0);
  for (int game = 0; game < kGameCount; ++game) {
    for (Table* table : {&highScores, &starts, &wins, &losses, &playTime, &bestStreaks, &favorites}) {
      (*table)[game] = 0;
    }
    bestTimes[game] = kNoBestTime;
  }
  dirty = true;
}

// Clears these tables for every game, leaving favorites and winnableCounts.
void StatTracking::resetCurrentGanmeStats() {
  for (Table* table : {&totals, &highScores, &starts, &wins, &losses, &playTime, &bestStreaks}) {
    table->fill(0);
  }
  bestTimes.fill(kNoBestTime);
  dirty = true;
}
