// The table's frame cost while cards fly, and the time from a cold table object to its first drawn
// frame. Reported, never asserted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "platform/app_delegate.h"
#include "table/tarrow_solitaire.h"

#ifndef TARROW_RESOURCE_DIR
#define TARROW_RESOURCE_DIR ""
#endif

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFlyingCards = 20;

std::string freshDataDir() {
  char pattern[] = "/tmp/tarrow-bench-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

void launchTable(const std::string& dir, float w, float h) {
  auto* files = eng::FileUtils::getInstance();
  files->setWritablePath(dir);
  files->setDefaultResourceRootPath(TARROW_RESOURCE_DIR);
  eng::SettingsStore::getInstance()->setFilePath(dir + "/settings.store");
  eng::Director::getInstance()->setOpenGLView(eng::View::createHeadless(eng::Size(w, h)));
  AppDelegate app(eng::Size(w, h));
  app.launch();
}

void tearDown(const std::string& dir) {
  if (TarrowSolitaire* t = TarrowSolitaire::instance()) t->shutDown();
  eng::Director::destroyInstance();
  eng::SettingsStore::destroyInstance();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

std::vector<Card*> allCards() {
  std::vector<Card*> cards;
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
    BitHolder* h = BitHolder::getUndoBitFor(i);
    if (auto* s = dynamic_cast<Stack*>(h)) {
      for (Bit* b : s->cards())
        if (auto* c = dynamic_cast<Card*>(b)) cards.push_back(c);
    } else if (auto* d = dynamic_cast<Deck*>(h)) {
      for (Card* c : d->cards()) cards.push_back(c);
    }
  }
  return cards;
}

// 52 cards face up on a Klondike table, 20 of them always in flight.
class FlyingCards {
 public:
  FlyingCards() : dir_(freshDataDir()) {
    launchTable(dir_, 1280, 800);
    TarrowSolitaire* table = TarrowSolitaire::instance();
    table->startGameNumbered(kKlondike1Card, true);
    std::string sorted = "-9";
    char record[16];
    for (int suit = 0; suit < 4; ++suit)
      for (int rank = 13; rank >= 1; --rank) {
        std::snprintf(record, sizeof record, "-%02d-%03d-1", 6 + suit, suit * 13 + rank);
        sorted += record;
      }
    table->loadDealAsStart(sorted);
    for (int i = 0; i < 90; ++i) eng::Director::getInstance()->stepFrame(kFrame);
    cards_ = allCards();
    for (Card* c : cards_) home_.push_back(c->getPosition());
  }
  ~FlyingCards() { tearDown(dir_); }
  // Sends cards off (or home) until 20 are flying.
  void keepFlying() {
    int flying = 0;
    for (Card* c : cards_) flying += c->getNumberOfRunningActions() > 0 ? 1 : 0;
    for (; flying < kFlyingCards; ++flying, ++next_) {
      const std::size_t i = next_ % cards_.size();
      const eng::Vec2 away = home_[i] + eng::Vec2(static_cast<float>((next_ * 37) % 200) - 100, 60);
      cards_[i]->moveTo(cards_[i]->getPosition().distance(home_[i]) < 1 ? away : home_[i]);
    }
  }
  std::size_t cardCount() const { return cards_.size(); }

 private:
  std::string dir_;
  std::vector<Card*> cards_;
  std::vector<eng::Vec2> home_;
  std::size_t next_ = 0;
};

// A whole frame: input, timers, the table's per-frame pass, actions, drawing into the off-screen target.
void BM_FrameWithFlyingCards(benchmark::State& state) {
  FlyingCards table;
  auto* director = eng::Director::getInstance();
  for (auto _ : state) {
    table.keepFlying();
    director->stepFrame(kFrame);
  }
  state.counters["cards"] = static_cast<double>(table.cardCount());
}
BENCHMARK(BM_FrameWithFlyingCards)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same frame without drawing: the table's per-frame pass (raising flying cards) and the actions.
void BM_TableStepWithFlyingCards(benchmark::State& state) {
  FlyingCards table;
  auto* director = eng::Director::getInstance();
  TarrowSolitaire* layer = TarrowSolitaire::instance();
  for (auto _ : state) {
    table.keepFlying();
    layer->update(kFrame);
    director->getActionManager()->update(kFrame);
  }
  state.counters["cards"] = static_cast<double>(table.cardCount());
}
BENCHMARK(BM_TableStepWithFlyingCards)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// From nothing to the first drawn frame of the table: view, table layer, sheets registered, the first
// game dealt, one frame drawn. The texture and font files are in the file cache after the first round.
void BM_StartToFirstDrawnTable(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = freshDataDir();
    state.ResumeTiming();
    launchTable(dir, 1280, 800);
    eng::Director::getInstance()->stepFrame(kFrame);
    state.PauseTiming();
    tearDown(dir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstDrawnTable)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
