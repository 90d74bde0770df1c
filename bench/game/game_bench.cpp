// Costs of the move search, the state string round trip and an automatic finish, on real game objects
// built headless (time multiplier 0, no window).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/card_game.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "table/tarrow_solitaire.h"
#include "variants/klondike.h"

namespace {

TarrowSolitaire* gTable = nullptr;

void setUpTable() {
  if (gTable) return;
  char path[] = "/tmp/tarrow-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  eng::SettingsStore::getInstance()->setFilePath(path);
  eng::Director* director = eng::Director::getInstance();
  eng::View* view = eng::View::createHeadless({1280, 800});
  view->retain();
  director->setView(view);
  director->runWithScene(eng::Scene::create());
  director->stepFrame(1.0f / 60);
  gTable = TarrowSolitaire::createCore();
  director->getRunningScene()->addChild(gTable);
}

CardGame* start(int index) {
  setUpTable();
  gTable->reallyStartGame(static_cast<TWGames>(index));
  TarrowSolitaire::setTimeMultiplier(0);
  return gTable->getCurrentGame();
}

std::string record(int holder, int serial, bool faceUp) {
  char text[16];
  std::snprintf(text, sizeof text, "-%02d-%03d-%d", holder, serial, faceUp ? 1 : 0);
  return text;
}

// A fixed Klondike deal (seeded shuffle) played a little: ten cards turned onto the waste.
std::string midGameKlondike(CardGame* game) {
  std::vector<int> serials(52);
  std::iota(serials.begin(), serials.end(), 1);
  std::shuffle(serials.begin(), serials.end(), std::mt19937(7));
  std::string deal = "-9";
  size_t next = 0;
  for (int column = 0; column < 7; ++column) {
    for (int k = 0; k <= column; ++k) deal += record(6 + column, serials[next++], k == column);
  }
  while (next < serials.size()) deal += record(0, serials[next++], false);
  game->setStateString(deal);
  auto* klondike = static_cast<KlondikeGame*>(game);
  for (int i = 0; i < 10; ++i) game->clickedBit(klondike->getStock()->topCard());
  return game->stateString();
}

// Every card face up where the automatic move can take it: the waste holds 1..24 with the ace on top,
// the columns 25..52 with the next card needed on top of each.
std::string finishablePosition() {
  std::string position = "-9";
  for (int serial = 24; serial >= 1; --serial) position += record(1, serial, true);
  int next = 25;
  for (int column = 6; column >= 0; --column) {
    const int first = next;
    next += column + 1;
    for (int serial = next - 1; serial >= first; --serial) position += record(6 + column, serial, true);
  }
  return position;
}

void BM_MoveSearchKlondikeMidGame(benchmark::State& state) {
  CardGame* game = start(kKlondike1Card);
  midGameKlondike(game);
  for (auto _ : state) {
    int verdict = 0;
    benchmark::DoNotOptimize(game->isThereAMove(&verdict));
  }
}
BENCHMARK(BM_MoveSearchKlondikeMidGame);

void BM_MoveSearch104Cards(benchmark::State& state) {
  CardGame* game = start(kDoubleKlondike);
  if (game->stateString().size() != 2 + 9 * 104) {
    state.SkipWithError("no 104-card game is registered");
    return;
  }
  for (auto _ : state) {
    int verdict = 0;
    benchmark::DoNotOptimize(game->isThereAMove(&verdict));
  }
}
BENCHMARK(BM_MoveSearch104Cards);

void BM_StateStringRoundTrip(benchmark::State& state) {
  CardGame* game = start(kKlondike1Card);
  const std::string position = midGameKlondike(game);
  int frames = 0;
  for (auto _ : state) {
    game->setStateString(position);
    benchmark::DoNotOptimize(game->stateString());
    // Drain the autorelease pool now and then, as the end of every frame does (without drawing).
    if (++frames % 64 == 0) eng::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}
BENCHMARK(BM_StateStringRoundTrip);

void BM_AutomaticFinish(benchmark::State& state) {
  CardGame* game = start(kKlondike1Card);
  const std::string position = finishablePosition();
  for (auto _ : state) {
    state.PauseTiming();
    game->setNumberOfPlayers(1);
    game->setStateString(position);
    state.ResumeTiming();
    int moves = 0;
    do {
      game->autoMove();
      ++moves;
    } while (!game->checkForWinner() && moves < 60);
    if (!game->checkForWinner()) state.SkipWithError("the position did not finish");
    state.PauseTiming();
    eng::PoolManager::getInstance()->getCurrentPool()->clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AutomaticFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
