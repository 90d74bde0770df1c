#include "solver/game/headless_game.h"

#include <cmath>
#include <sstream>

#include "engine/engine.h"
#include "game/card_game.h"
#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "solver/game/table_from_game.h"
#include "solver/game/touch_driver.h"
#include "table/tarrow_solitaire.h"

namespace solver {

namespace {

constexpr int kSampleSteps = 9;

std::vector<Card*> cardsOf(BitHolder* holder) {
  std::vector<Card*> cards;
  if (auto* stack = dynamic_cast<Stack*>(holder)) {
    for (Bit* bit : stack->cards())
      if (auto* card = dynamic_cast<Card*>(bit)) cards.push_back(card);
  } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
    for (Card* card : deck->cards()) cards.push_back(card);
  }
  return cards;
}

// Which copy (from 1) of its serial a card is, counting through the holders in number order, as the
// script's tapcard and dragcard count.
int copyNumber(const Card* wanted) {
  int seen = 0;
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
    for (Card* card : cardsOf(BitHolder::getUndoBitFor(i))) {
      if (card->getSerialNumber() != wanted->getSerialNumber()) continue;
      ++seen;
      if (card == wanted) return seen;
    }
  }
  return 1;
}

// A point of `node` (in table points) where the table's hit test finds the node itself.
bool holderPoint(eng::Node* node, eng::Vec2& out) {
  const eng::Size& s = node->getContentSize();
  for (int row = 0; row < kSampleSteps; ++row) {
    const float y = s.height * (1.0f - (row + 0.5f) / kSampleSteps);
    for (int c = 0; c < kSampleSteps; ++c) {
      const int k = (c % 2 == 0) ? c / 2 : -(c + 1) / 2;
      const float x = s.width * (0.5f + static_cast<float>(k) / kSampleSteps);
      const eng::Vec2 world = node->convertToWorldSpace(eng::Vec2(x, y));
      if (TarrowSolitaire::hitTestPoint(world, TarrowSolitaire::HitFilter::kHolder, nullptr) == node) {
        TarrowSolitaire* table = TarrowSolitaire::instance();
        out = table ? table->convertToNodeSpace(world) : world;
        return true;
      }
    }
  }
  return false;
}

// On the table and shown: a finger can reach it.
bool reachable(eng::Node* node) {
  if (!node->getParent()) return false;
  for (eng::Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// A fan's every card, a pile's shown card.
bool touchable(BitHolder* holder, Card* card) {
  if (dynamic_cast<Stack*>(holder)) return card->getParent() == holder;
  if (auto* deck = dynamic_cast<Deck*>(holder)) return deck->shownCard() == card && card->getParent() == deck;
  return false;
}

}  // namespace

void HeadlessGame::initEngine(float width, float height, const std::string& settingsFile) {
  std::string path = settingsFile;
  if (path.empty()) touch::temporarySettingsPath(path);
  touch::initEngine(width, height, path);
}

HeadlessGame::HeadlessGame() = default;

HeadlessGame::~HeadlessGame() {
  if (table_) {
    touch::closeTable(table_);
    eng::Director::getInstance()->stepFrame(touch::kFrameSeconds);
  }
}

bool HeadlessGame::start(int game) {
  game_ = touch::startGame(table_, game);
  index_ = game;
  settle();
  TarrowSolitaire::setTimeMultiplier(0.0f);
  if (!game_) return false;
  holders_ = describeTable(game, *game_);
  return true;
}

void HeadlessGame::load(const std::string& s) {
  table_->loadDealAsStart(s);
  table_->setMoveCounter(0);
  game_->setScore(0);
  settle();
}

std::string HeadlessGame::state() const {
  return game_ ? game_->stateString() : std::string();
}

bool HeadlessGame::won() const {
  return game_ && game_->checkForWinner() != nullptr;
}

int HeadlessGame::moves() const {
  return table_ ? table_->getMoveCounter() : 0;
}

int HeadlessGame::score() const {
  return game_ ? game_->getScore() : 0;
}

// Timers and actions only: nothing here needs the table drawn, and drawing is most of a frame's cost.
void HeadlessGame::settle() {
  touch::settle(touch::Frames::kUndrawn);
}

bool HeadlessGame::tap(Bit* touched) {
  return touch::tap(table_, game_, touched, touch::Frames::kUndrawn);
}

bool HeadlessGame::tapHolder(BitHolder* holder) {
  return touch::tapHolder(game_, holder, touch::Frames::kUndrawn);
}

bool HeadlessGame::drag(Bit* touched, BitHolder* to) {
  return touch::drag(table_, game_, touched, to, touch::Frames::kUndrawn);
}

void HeadlessGame::undo() {
  game_->undo();
  settle();
}

Bit* HeadlessGame::cardAt(int holder, int index) const {
  if (holder < 0 || holder >= BitHolder::getNumberBits()) return nullptr;
  std::vector<Card*> cards = cardsOf(BitHolder::getUndoBitFor(holder));
  if (index < 0 || index >= static_cast<int>(cards.size())) return nullptr;
  return cards[static_cast<std::size_t>(index)];
}

bool HeadlessGame::play(const Move& move) {
  if (move.from >= BitHolder::getNumberBits()) return false;
  const std::string before = state();
  bool taken = false;
  switch (move.action) {
    case Action::kDrag:
      if (move.to >= BitHolder::getNumberBits()) return false;
      taken = drag(cardAt(move.from, move.index), BitHolder::getUndoBitFor(move.to));
      break;
    case Action::kTapCard:
      taken = tap(cardAt(move.from, move.index));
      break;
    case Action::kTapHolder:
      taken = tapHolder(BitHolder::getUndoBitFor(move.from));
      break;
  }
  return taken && state() != before;
}

std::string HeadlessGame::scriptLine(const Move& move) const {
  std::ostringstream out;
  if (move.action == Action::kTapHolder) {
    eng::Vec2 at;
    BitHolder* holder =
        move.from < BitHolder::getNumberBits() ? BitHolder::getUndoBitFor(move.from) : nullptr;
    if (!holder || !holderPoint(holder, at))
      return "# holder " + std::to_string(move.from) + " cannot be reached";
    out << "tap " << std::lround(at.x) << ' ' << std::lround(at.y);
    return out.str();
  }
  auto* card = dynamic_cast<Card*>(cardAt(move.from, move.index));
  if (!card) return "# no card " + std::to_string(move.index) + " in holder " + std::to_string(move.from);
  out << (move.action == Action::kDrag ? "dragcard " : "tapcard ") << card->getSerialNumber();
  const int copy = copyNumber(card);
  if (copy > 1) out << ' ' << copy;
  if (move.action == Action::kDrag) out << ' ' << static_cast<int>(move.to);
  return out.str();
}

std::vector<Accepted> acceptedActions(HeadlessGame& g) {
  std::vector<Accepted> out;
  const int turnsBefore = g.game()->getTurnCount();
  auto takeBack = [&] {
    while (g.game()->getTurnCount() > turnsBefore) g.undo();
  };
  const int n = BitHolder::getNumberBits();
  for (int h = 0; h < n; ++h) {
    BitHolder* holder = BitHolder::getUndoBitFor(h);
    if (holder->getTag() == role::kExcluded) continue;
    // An undo rebuilds the table from the state string, and copies of one card may trade places: each
    // card is looked up by its place again after every try.
    const int count = static_cast<int>(cardsOf(holder).size());
    for (int i = 0; reachable(holder) && i < count; ++i) {
      auto touchableNow = [&] {
        auto* card = dynamic_cast<Card*>(g.cardAt(h, i));
        return card && touchable(holder, card);
      };
      if (!touchableNow()) continue;
      // Which holders take the lifted piece, asked as the touch code asks while the finger moves; only
      // those drops are then made for real.
      std::vector<int> targets;
      touch::Lift lift;
      if (touch::touchDown(g.table(), g.game(), g.cardAt(h, i), lift)) {
        for (int t = 0; t < n; ++t) {
          BitHolder* to = BitHolder::getUndoBitFor(t);
          if (reachable(to) && touch::accepts(g.game(), lift, to)) targets.push_back(t);
        }
        touch::drop(g.game(), lift, nullptr);
        g.settle();
      }
      for (int t : targets) {
        if (!touchableNow()) break;
        const Move m{Action::kDrag, static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(i),
                     static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(count - i)};
        if (g.play(m)) out.push_back({m, g.state()});
        takeBack();
      }
      if (!touchableNow()) continue;
      const Move tapMove{Action::kTapCard, static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(i), 0, 1};
      if (g.play(tapMove)) out.push_back({tapMove, g.state()});
      takeBack();
    }
    // Holders are tapped even when hidden: some games offer the same action through a menu-bar button
    // in the orientation that hides the holder (the Gaps games' re-deal).
    const Move holderMove{Action::kTapHolder, static_cast<std::uint8_t>(h), 0, 0, 0};
    if (g.play(holderMove)) out.push_back({holderMove, g.state()});
    takeBack();
  }
  return out;
}

}  // namespace solver
