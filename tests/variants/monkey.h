#pragma once

// The rules monkey: deals a catalogue game, then makes random legal actions through the calls the touch
// code makes (drags the game accepts, taps on cards, the stock and holders, undos) and checks the table
// after every one of them:
// - the cards on the table are exactly the deal's cards (same serials, same counts);
// - every card lies in exactly one holder, as that holder's child (or undisplayed in a pile), and no card
//   or dragged run is left lying on the table;
// - the state string has one record per card and reads back to itself;
// - the table matches the last recorded turn, so every change is an undoable turn;
// - undoing back to turn 0 restores the first state string exactly (checked at every rewind).
// The monkey's own choices come from a seeded generator; the deal is shuffled as in play and printed
// with any failure so that it can be replayed with --deal.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/card_game.h"
#include "game/tw_games.h"
#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/multi_deck.h"
#include "pieces/stack.h"
#include "solver/game/touch_driver.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/variant_fixture.h"

namespace monkey {

struct Options {
  int actions = 600;
  std::uint32_t seed = 20261222;
  // Undo back to turn 0 and check the first state this often (and at the end).
  int rewindEvery = 250;
  // Play with card animations running (the time multiplier of play) instead of laying moves out at once.
  bool animated = false;
  // Replay this deal instead of a fresh shuffle.
  std::string deal;
  // Print what the monkey did for every game (the soak command does).
  bool report = false;
};

// The budget the test suite and the soak command use; the soak command raises it.
inline Options& budget() {
  static Options options;
  return options;
}

struct Tally {
  int drags = 0;
  int taps = 0;
  int holderTaps = 0;
  int undos = 0;
  int refused = 0;
  int wins = 0;
  int rewinds = 0;
  // Actions that recorded a new turn.
  int turns = 0;
};

class RulesMonkey : public VariantFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Plays one game; returns an empty text when every check held, else what failed and where.
  std::string play(int catalogueIndex, const Options& options, Tally& tally) {
    rng_.seed(options.seed ^ (static_cast<std::uint32_t>(catalogueIndex) * 2654435761u));
    options_ = options;
    catalogueIndex_ = catalogueIndex;
    if (!startGame(catalogueIndex)) return "no game was built";
    if (!options.deal.empty()) {
      setState(options.deal);
      game_->setFirstTurnState(state());
    }
    TarrowSolitaire::setTimeMultiplier(options.animated ? 1.0f : 0.0f);
    dealState_ = state();
    dealCards_ = cardCensus();
    if (std::string problem = checkTable("after the deal"); !problem.empty()) return problem;

    for (int step = 1; step <= options.actions; ++step) {
      const int turnsBefore = game_->getTurnCount();
      const std::string what = act(tally);
      if (game_->getTurnCount() > turnsBefore) ++tally.turns;
      advance(options.animated ? std::uniform_int_distribution<int>(0, 20)(rng_) : 1, step % kDrawEvery == 0);
      if (std::string problem = checkTable(what); !problem.empty()) return failure(step, problem);
      if (game_->checkForWinner()) ++tally.wins;
      if (step % options.rewindEvery == 0 || step == options.actions || game_->checkForWinner()) {
        if (std::string problem = rewind(tally); !problem.empty()) return failure(step, problem);
      }
    }
    return {};
  }

 private:
  // Most frames only run the timers and the actions: drawing is what the other tests look at, and the
  // monkey draws every so often to keep the drawing code in the loop.
  static constexpr int kDrawEvery = 16;
  void advance(int frames, bool draw) {
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
      if (draw) {
        stepFrames(1);
        continue;
      }
      director->getScheduler()->update(kFrameSeconds);
      director->getActionManager()->update(kFrameSeconds);
      eng::PoolManager::getInstance()->getCurrentPool()->clear();
    }
  }

  std::string failure(int step, const std::string& problem) const {
    std::ostringstream out;
    out << "step " << step << ": " << problem << "\n  deal: " << dealState_ << "\n  now:  " << state()
        << "\n  replay: rules_monkey --soak " << options_.actions << " --seed " << options_.seed
        << (options_.animated ? " --animated" : "") << " --deal <deal> --gtest_filter='*/" << catalogueIndex_
        << "_*'";
    return out.str();
  }

  int pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Holders a finger can reach: on the table and shown.
  static bool reachable(eng::Node* node) {
    if (!node->getParent()) return false;
    for (eng::Node* n = node; n; n = n->getParent()) {
      if (!n->isVisible()) return false;
    }
    return true;
  }

  std::vector<BitHolder*> holders() const {
    std::vector<BitHolder*> list;
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      BitHolder* h = BitHolder::getUndoBitFor(i);
      if (h && reachable(h)) list.push_back(h);
    }
    return list;
  }

  // Cards a finger can land on: a pile's shown card, any card of a fan; not while they move.
  std::vector<Bit*> touchableCards() const {
    std::vector<Bit*> cards;
    for (BitHolder* h : holders()) {
      if (auto* stack = dynamic_cast<Stack*>(h)) {
        for (Bit* card : stack->cards()) {
          if (card->getParent() == stack) cards.push_back(card);
        }
      } else if (auto* deck = dynamic_cast<Deck*>(h)) {
        if (Card* shown = deck->shownCard(); shown && shown->getParent() == deck) cards.push_back(shown);
      }
    }
    std::erase_if(cards, [](Bit* card) { return card->getNumberOfRunningActions() > 0; });
    return cards;
  }

  // A real drag over the table, dropped on one of the holders the game highlights (or given back).
  bool dragToLegalTarget(solver::touch::Lift& lifted) {
    std::vector<BitHolder*> targets;
    for (BitHolder* h : holders()) {
      if (solver::touch::accepts(game_, lifted, h)) targets.push_back(h);
    }
    BitHolder* target =
        targets.empty() ? nullptr : targets[static_cast<std::size_t>(pick(static_cast<int>(targets.size())))];
    return solver::touch::drop(game_, lifted, target);
  }

  // One random action; returns its description for the failure text.
  std::string act(Tally& tally) {
    const int roll = pick(100);
    if (roll < 8 && game_->getTurnCount() > 0) {
      ++tally.undos;
      game_->undo();
      return "undo";
    }
    if (roll < 16) {
      std::vector<BitHolder*> all = holders();
      if (all.empty()) return "nothing to tap";
      BitHolder* h = all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
      ++tally.holderTaps;
      game_->actionForEmptyHolder(h);
      return "tap on holder " + std::to_string(h->getHolderNumber()) + " outside its cards";
    }
    std::vector<Bit*> cards = touchableCards();
    if (cards.empty()) return "no card to touch";
    // Drags are tried on several cards until one has somewhere to go.
    const bool wantsDrag = roll < 60;
    for (int attempt = 0; attempt < (wantsDrag ? 12 : 1); ++attempt) {
      Bit* touched = cards[static_cast<std::size_t>(pick(static_cast<int>(cards.size())))];
      const std::string where = describe(touched);
      solver::touch::Lift lifted;
      if (!solver::touch::take(table_, game_, touched, lifted)) {
        ++tally.refused;
        continue;
      }
      if (!wantsDrag) {
        ++tally.taps;
        solver::touch::release(game_, lifted);
        return "tap on " + where;
      }
      if (dragToLegalTarget(lifted)) {
        ++tally.drags;
        return "drag of " + where;
      }
      ++tally.refused;
    }
    return "drags refused";
  }

  static std::string describe(Bit* bit) {
    std::ostringstream out;
    if (auto* card = dynamic_cast<Card*>(bit)) out << "card " << card->getSerialNumber();
    if (BitHolder* h = bit->getHolder()) out << " in holder " << h->getHolderNumber();
    return out.str();
  }

  // Serial number -> count over every holder of the registry.
  std::map<int, int> cardCensus() const {
    std::map<int, int> census;
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      BitHolder* h = BitHolder::getUndoBitFor(i);
      if (auto* stack = dynamic_cast<Stack*>(h)) {
        for (Bit* bit : stack->cards())
          if (auto* card = dynamic_cast<Card*>(bit)) ++census[card->getSerialNumber()];
      } else if (auto* deck = dynamic_cast<Deck*>(h)) {
        for (Card* card : deck->cards()) ++census[card->getSerialNumber()];
      }
    }
    return census;
  }

  // Every card in exactly one holder, drawn by that holder or not at all.
  std::string checkPlacement() const {
    std::set<const Bit*> seen;
    int cards = 0;
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      BitHolder* h = BitHolder::getUndoBitFor(i);
      std::vector<Bit*> held;
      bool fanned = false;
      // A three-card waste redisplays a moment after a change; until then new cards are still drawn
      // where they came from.
      const auto* waste = dynamic_cast<MultiDeck*>(h);
      const bool settling = waste && waste->isPending();
      if (auto* stack = dynamic_cast<Stack*>(h)) {
        for (Bit* bit : stack->cards()) held.push_back(bit);
        fanned = true;
      } else if (auto* deck = dynamic_cast<Deck*>(h)) {
        for (Card* card : deck->cards()) held.push_back(card);
      }
      for (Bit* bit : held) {
        ++cards;
        if (!seen.insert(bit).second) return describe(bit) + " lies in two holders";
        if (!dynamic_cast<Card*>(bit))
          return "holder " + std::to_string(i) + " holds something that is not a card";
        // A fan draws every card; a pile may leave cards under its top undrawn.
        if (bit->getParent() != h && (fanned || bit->getParent()) && !settling)
          return "card " + std::to_string(static_cast<Card*>(bit)->getSerialNumber()) + " of holder " +
                 std::to_string(i) + " is drawn elsewhere";
      }
    }
    for (eng::Node* layer :
         {static_cast<eng::Node*>(table_), static_cast<eng::Node*>(game_->getGameLayer())}) {
      for (eng::Node* child : layer->getChildren()) {
        if (dynamic_cast<Card*>(child) || dynamic_cast<DraggedStack*>(child))
          return "a card or run is left lying on the table";
      }
    }
    return {};
  }

  std::string checkTable(const std::string& after) {
    const std::string prefix = "after " + after + ": ";
    if (cardCensus() != dealCards_) return prefix + "the cards on the table are not the deal's cards";
    if (std::string problem = checkPlacement(); !problem.empty()) return prefix + problem;

    const std::string s = state();
    int count = 0;
    for (const auto& [serial, n] : dealCards_) count += n;
    if (s.size() !=
        static_cast<std::size_t>(CardGame::kStateHeaderLength + CardGame::kStateRecordLength * count))
      return prefix + "the state string does not have one record per card";
    if (game_->getTurnCount() + 1 != static_cast<int>(game_->getTurns().size()))
      return prefix + "the turn counter does not match the recorded turns";
    if (game_->getTurns().back()->state != s) return prefix + "the table differs from the last recorded turn";

    // Reading the state back must give the same position; it shows every holder, so visibility is kept.
    std::vector<std::pair<BitHolder*, bool>> shown;
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      BitHolder* h = BitHolder::getUndoBitFor(i);
      shown.emplace_back(h, h->isVisible());
    }
    LOADERROR = 0;
    game_->setStateString(s);
    for (auto& [h, visible] : shown) h->setVisible(visible);
    if (LOADERROR) return prefix + "the state string did not read back cleanly";
    if (state() != s) return prefix + "the state string does not read back to itself";
    return {};
  }

  std::string rewind(Tally& tally) {
    ++tally.rewinds;
    while (game_->getTurnCount() > 0) {
      const int before = game_->getTurnCount();
      game_->undo();
      advance(1, false);
      if (game_->getTurnCount() != before - 1) return "undo did not step back one turn";
      if (std::string problem = checkTable("undo while rewinding"); !problem.empty()) return problem;
    }
    if (state() != dealState_) return "undo back to turn 0 did not restore the first state string";
    return {};
  }

  std::mt19937 rng_;
  Options options_;
  int catalogueIndex_ = 0;
  std::string dealState_;
  std::map<int, int> dealCards_;
};

// Test-name suffix: the catalogue index and the game's name in letters and digits.
inline std::string gameName(const ::testing::TestParamInfo<int>& info) {
  std::string name = std::to_string(info.param) + "_";
  for (const char* c = getHumanNameForGame(info.param); c && *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

}  // namespace monkey
