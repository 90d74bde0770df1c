// The real saved game after one move of a Klondike game of 300 turns: CardGame::saveGame on a game
// built headless, with its store in the machine's temporary folder (on disk). Each iteration turns a
// stock card (one turn) and saves; the undo (and its save) that keeps the game at 300 turns is not
// timed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "table/tarrow_solitaire.h"
#include "tests/fuzz/headless_table.h"
#include "variants/klondike.h"

namespace {

constexpr int kTurns = 300;
constexpr int kDealsTried = 200;

void BM_RealSaveAfterOneMoveOf300Turns(benchmark::State& state) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tarrow-saved-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  TarrowSolitaire* table = startHeadlessTable(dir + "/settings.store");
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  eng::Director* director = eng::Director::getInstance();
  KlondikeGame* game = nullptr;
  auto turnStock = [&] {
    if (Card* top = game->getStock()->topCard()) {
      game->clickedBit(top);
    } else {
      game->actionForEmptyHolder(game->getStock());
    }
  };
  // A deal whose stock shows no playable card on a pass is dead after its first redeal, and a dead
  // game's save only voids the saved game; the deal is dealt again until the stock keeps it alive.
  for (int deal = 0; deal < kDealsTried && (!game || game->deckIsDead()); ++deal) {
    table->reallyStartGame(static_cast<TWGames>(0));
    TarrowSolitaire::setTimeMultiplier(0);
    game = static_cast<KlondikeGame*>(table->getCurrentGame());
    while (static_cast<int>(game->getTurns().size()) < kTurns) turnStock();
  }
  game->saveGame();
  auto finish = [&] {
    table->closeGame();
    table->removeFromParentAndCleanup(true);
    director->stepFrame(1.0f / 60);
    eng::SettingsStore::destroyInstance();
    std::filesystem::remove_all(dir);
  };
  if (game->deckIsDead() || !store->getBoolForKey("realsave", false)) {
    state.SkipWithError("no deal kept its stock playable for 300 turns: the save would not be a real one");
    finish();
    return;
  }
  long saves = 0, rows = 0, whole = 0;
  for (auto _ : state) {
    turnStock();
    game->saveGame();
    rows += store->lastFlushStats().rowsWritten + store->lastFlushStats().rowsDeleted;
    whole += store->lastFlushStats().wholeStoreWritten ? 1 : 0;
    ++saves;
    // The undo is saved too, so the next timed save has a change to write.
    state.PauseTiming();
    game->undo();
    game->saveGame();
    state.ResumeTiming();
  }
  state.counters["turns"] = static_cast<double>(game->getTurns().size());
  state.counters["saved_turns"] = store->getIntegerForKey("numTurns", -1);
  state.counters["realsave"] = store->getBoolForKey("realsave", false) ? 1 : 0;
  state.counters["rows_per_save"] = static_cast<double>(rows) / static_cast<double>(saves);
  state.counters["whole_store_writes"] = static_cast<double>(whole);
  finish();
}
BENCHMARK(BM_RealSaveAfterOneMoveOf300Turns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
