// The settings store's hot path: the save after one move of a long game. The saved game writes every
// recorded turn ("key%d", "score%d"), its header keys and the statistics after each move, and the
// store must write only what changed. Each iteration is one move (a new turn) or its undo, so the game
// stays at 300 turns; the store file is on the machine's disk (the temporary folder).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings_store.h"

namespace {

constexpr int kTurns = 300;
constexpr int kGames = 54;
const char* const kPerGameKeys[] = {"HighScore", "BestTime", "Starts",   "Wins",    "Losses",
                                    "Time",      "Streak",   "Favorite", "Winnable"};
const char* const kTotals[] = {"ags",    "agw",      "agl",  "tt", "sc",     "hsc",     "str", "wonat",
                               "lostat", "streakat", "pfor", "ca", "frrank", "wrlrank", "win", "bestime"};

// A state string of one deck: 2 + 9 * 52 characters, different for every turn.
std::string stateOf(int turn) {
  std::string state = "-9";
  for (int card = 0; card < 52; ++card) {
    char record[16];
    std::snprintf(record, sizeof record, "-%02d-%03d-%d", (card + turn) % 13, card + 1, (card + turn) % 2);
    state += record;
  }
  return state;
}

struct SavedGame {
  eng::SettingsStore* store;
  int turns = kTurns;  // recorded turns, the last one being "state"
  int seconds = 0;
  std::vector<std::string> states;  // made once: the game has them in its turns already

  explicit SavedGame(eng::SettingsStore* s) : store(s) {
    for (int i = 0; i <= kTurns + 1; ++i) states.push_back(stateOf(i));
  }

  // What the saved game and the statistics write after a move, then the one flush.
  void save() {
    for (int i = 0; i + 1 < turns; ++i) {
      store->setStringForKey("key" + std::to_string(i), states[static_cast<std::size_t>(i)]);
      store->setIntegerForKey("score" + std::to_string(i), i * 5);
    }
    store->deleteNumberedKeys("key", turns - 1);
    store->deleteNumberedKeys("score", turns - 1);
    store->setBoolForKey("realsave", true);
    store->setIntegerForKey("numTurns", turns);
    store->setIntegerForKey("currentTurn", turns);
    store->setIntegerForKey("gameNumber", 0);
    store->setIntegerForKey("gamescore", turns * 5);
    store->setIntegerForKey("redeals", -1);
    store->setStringForKey("state", states[static_cast<std::size_t>(turns - 1)]);
    for (int t = 0; t < 16; ++t) store->setIntegerForKey(kTotals[t], t == 3 ? seconds : t);
    for (int g = 0; g < kGames; ++g)
      for (const char* key : kPerGameKeys)
        store->setIntegerForKey(key + std::to_string(g), key == kPerGameKeys[5] && g == 0 ? seconds : g);
    store->flush();
  }
};

void BM_SaveAfterOneMoveOf300Turns(benchmark::State& state) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tarrow-store-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  store->setFilePath(dir + "/settings.store");
  SavedGame game(store);
  game.save();
  long rows = 0, whole = 0, saves = 0;
  for (auto _ : state) {
    // A move adds a turn; the next iteration undoes it.
    game.turns += (saves % 2 == 0) ? 1 : -1;
    ++game.seconds;
    game.save();
    rows += store->lastFlushStats().rowsWritten + store->lastFlushStats().rowsDeleted;
    whole += store->lastFlushStats().wholeStoreWritten ? 1 : 0;
    ++saves;
  }
  state.counters["rows_per_save"] =
      benchmark::Counter(static_cast<double>(rows) / static_cast<double>(saves));
  state.counters["whole_store_writes"] = static_cast<double>(whole);
  eng::SettingsStore::destroyInstance();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveAfterOneMoveOf300Turns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
