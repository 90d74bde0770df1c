/*
 * Lays out and plays a family of solitaire games that share one set of rules and differ in such
 * things as reserve size, decks and foundations. setUpBoard deals the reserve, the columns and one
 * foundation card from a shuffled stock, and that card's rank becomes baseRank_, with which the
 * other foundations must start. Taps are checked with canBitMoveFromTo and finished by
 * bitMovedFromTo, which turns up the next reserve card and refills an emptied column.
 * actionForEmptyHolder turns the waste back into the stock, and undoActionFinished recovers
 * baseRank_ from the board.
 */
#include "variants/canfield.h"

#include <cmath>

#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/table_entry.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
constexpr int kPitchDivisor = 8;
constexpr int kDoublePitchDivisor = 10;
constexpr int kReserveCards = 10;
constexpr int kDemonReserveCards = 13;
// The reserve frame is divided into more steps than the cards need: 10 cards use 9 of 14 steps, 13
// cards use 12 of 17.
constexpr int kReserveSteps = 14;
constexpr int kDemonReserveSteps = 17;
constexpr int kColumnSteps = 8;
constexpr int kFoundationsPerRow = 4;
// The columns start two places right of the reserve.
constexpr float kColumnsOffsetPitches = 3;
// A three-card waste fans to the right; mirrored, it moves left to make room.
constexpr float kMirroredFanGaps = 3;
}  // namespace

Canfield::Canfield() {
  setNumberOfPlayers(1);
}

// Asks for the object's real type, so do not call it from the Canfield constructor: there the
// object is still a plain Canfield and the answer is false for every variant.
bool Canfield::isDoubleCanfield() const {
  return dynamic_cast<const DoubleCanfield*>(this) != nullptr;
}
bool Canfield::isDemon() const {
  return dynamic_cast<const Demon*>(this) != nullptr;
}

void Canfield::setUpBoard() {
  foundationCount_ = isDoubleCanfield() ? kMaxFoundations : kFoundationsPerRow;
  // The foundation rows and a reserve card under them fit above the menu bar.
  const int cardRows = isDoubleCanfield() ? 3 : 2;
  const CardFigures f = CardFigures::layOutOnPitch(
      gameLayer_,
      CardFigures::pitchForRows(
          gameLayer_->getContentSize().width, isDoubleCanfield() ? kDoublePitchDivisor : kPitchDivisor,
          gameLayer_->getContentSize().height - menuBarTopInLayer(gameLayer_), cardRows, 2 * cardRows + 1));
  const float W = f.layerWidth;
  const float H = f.layerHeight;
  const float P = f.pitch;
  const float w = f.width;
  const float h = f.height;
  const float G = f.gap;
  const float g = f.halfGap;
  const float y = f.topRowY(H);
  auto mirror = [&](float x) { return mirrored_ ? W - x : x; };

  const float stockX = g + w;
  stock_ = Deck::initWithPlayingCards(isDoubleCanfield() ? 2 : 1);
  stock_->shuffle();
  stock_->setPosition(eng::Vec2(mirror(stockX), y));
  stock_->setTag(role::kStock);
  gameLayer_->addChild(stock_);
  stock_->setContents(kStockFelt);

  const bool fanned = turnOverCardCount() > 1;
  const float wasteX = stockX + P + G;
  waste_ = MultiDeck::create();
  waste_->setPosition(eng::Vec2(mirror(wasteX) - (mirrored_ && fanned ? kMirroredFanGaps * G : 0), y));
  waste_->setTag(role::kCanfieldWaste);
  gameLayer_->addChild(waste_);
  waste_->setShowMultiple(fanned);
  waste_->showCount(false);

  const float firstFoundationX = wasteX + w + P;
  for (int i = 0; i < foundationCount_; ++i) {
    const int row = i / kFoundationsPerRow;
    const float x = firstFoundationX + static_cast<float>(i % kFoundationsPerRow) * P;
    Deck* foundation = Deck::create();
    foundation->setPosition(eng::Vec2(mirror(x), y - static_cast<float>(row) * (G + h)));
    foundation->setTag(role::kFoundation);
    foundation->showCount(false);
    gameLayer_->addChild(foundation);
    foundations_[i] = foundation;
  }

  const float frameHeight = isDoubleCanfield() ? std::floor(H - 2 * h - 4 * G) : std::floor(H - h - 3 * G);
  const eng::Rect basic(g + w / 2, std::floor(G), w, frameHeight);
  // Mirrors by the left edge: a frame 80 wide at 100 on a layer of 1000 goes to 1000 - 100 - 80 =
  // 820. The mirror helper would give 900, one width too far right.
  auto placed = [&](float left) {
    eng::Rect frame = basic;
    frame.origin.x = mirrored_ ? W - left - frame.size.width : left;
    return frame;
  };
  const eng::Vec2 start(w / 2, h / 2);

  const int reserveSteps = isDemon() ? kDemonReserveSteps : kReserveSteps;
  // A frame height of 520 with cards of 100 gives 420 / 14 = 30 per card, so ten cards span 9 * 30
  // + 100 = 370.
  reserve_ = Stack::initWithStartPosAndSpacing(
      start, eng::Size(0, std::floor((frameHeight - h) / static_cast<float>(reserveSteps))));
  reserve_->setFrame(placed(basic.origin.x + P));
  reserve_->setDragsRuns(false);
  reserve_->setTag(role::kReserve);
  gameLayer_->addChild(reserve_);
  const int reserveCards = isDemon() ? kDemonReserveCards : kReserveCards;
  for (int k = 0; k < reserveCards; ++k) {
    if (Card* card = stock_->removeTopCard()) reserve_->addBit(card);
  }
  // Just the last card dealt is shown; the ones below are turned up later, when bitMovedFromTo or
  // refillColumn uncovers them.
  if (auto* top = dynamic_cast<Card*>(reserve_->topBit())) top->setFaceUp(true);

  const eng::Size columnSpacing(0, std::floor((frameHeight - h) / kColumnSteps));
  for (int i = 0; i < kColumns; ++i) {
    Stack* column = Stack::initWithStartPosAndSpacing(start, columnSpacing);
    column->setFrame(placed(basic.origin.x + (kColumnsOffsetPitches + static_cast<float>(i)) * P));
    column->setDragsRuns(true);
    column->setTag(role::kTableau);
    gameLayer_->addChild(column);
    if (Card* card = stock_->removeTopCard()) {
      column->addBit(card);
      card->setFaceUp(true);
    }
    columns_[i] = column;
  }

  if (Card* card = stock_->removeTopCard()) {
    foundations_[0]->addCard(card);
    card->setFaceUp(true);
    if (auto* playing = dynamic_cast<PlayingCard*>(card)) baseRank_ = playing->rank();
  }
  showBaseRankImages(0);
  dead_ = false;

  if (scoreType() == kCashScore) {
    score_ = StatTracking::getStat(statCash);
    // The game restored at program start has already paid for its deal.
    if (!TarrowSolitaire::isInitialising()) {
      score_ -= kStake;
      StatTracking::setStat(statCash, score_);
    }
  }
}

void Canfield::showBaseRankImages(int firstFoundation) {
  for (int i = firstFoundation; i < foundationCount_; ++i)
    foundations_[i]->setContents(feltNameForRank(baseRank_));
}

bool Canfield::isColumn(BitHolder* holder) const {
  for (Stack* column : columns_) {
    if (column && column == holder) return true;
  }
  return false;
}

// The suit is free on an empty foundation, the rank is not: with a base rank of 9 just a 9 may
// open it. Later cards must follow the top card in suit.
bool Canfield::fitsFoundation(const PlayingCard* card, Deck* foundation) const {
  const auto* top = dynamic_cast<PlayingCard*>(foundation->topCard());
  if (!top) return card && card->rank() == baseRank_;
  return rules::isNextInSuitAround(card, top);
}

bool Canfield::canBitMoveFrom(Bit* bit, BitHolder*) {
  if (busy_) return false;
  if (!isRun(bit)) return true;
  const PlayingCard* first = movingCard(bit);
  return first && first->isFaceUp();
}

bool Canfield::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || !to || from == stock_) return false;
  // Must stand before the casts below: the stock is a Deck and the reserve a Stack, so they would
  // otherwise be taken for a foundation and a column.
  if (to == stock_ || to == waste_ || to == reserve_) return false;
  const PlayingCard* card = movingCard(bit);
  if (!card) return false;
  if (auto* foundation = dynamic_cast<Deck*>(to)) return !isRun(bit) && fitsFoundation(card, foundation);
  auto* column = dynamic_cast<Stack*>(to);
  if (!column) return false;
  if (const auto* top = dynamic_cast<PlayingCard*>(column->topBit())) {
    return rules::buildsDownAlternatingAround(card, top);
  }
  // An empty column is normally refilled at once; it stays open only when nothing is left to fill it.
  return reserve_->empty() && waste_->empty();
}

bool Canfield::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  BitHolder* source = bit->getHolder();
  if (source == stock_) {
    for (int i = 0; i < turnOverCardCount(); ++i) {
      Card* card = stock_->removeTopCard();
      if (!card) break;
      waste_->addCard(card);
      card->setFaceUpPretty(true);
    }
    deckDeal();
    endTurn();
    return true;
  }

  BitHolder* target = nullptr;
  if (isRun(bit)) {
    for (Stack* column : columns_) {
      if (!target && column != source && canBitMoveFromTo(bit, source, column)) target = column;
    }
  } else {
    auto* card = dynamic_cast<Card*>(bit);
    if (!card || !card->isFaceUp()) return false;
    // Foundations are tried before columns and the first match is kept, so a tap sends a card up
    // whenever it fits there.
    for (int i = 0; i < foundationCount_ && !target; ++i) {
      if (canBitMoveFromTo(bit, source, foundations_[i])) target = foundations_[i];
    }
    for (Stack* column : columns_) {
      if (!target && canBitMoveFromTo(bit, source, column)) target = column;
    }
  }
  if (!target) return false;
  animateAndPlaceBitFromTo(bit, source, target);
  // The next reserve card is turned up and an emptied column refilled from this call, so it must
  // follow the placing.
  bitMovedFromTo(bit, source, target);
  return true;
}

// Fills from the reserve first, then the waste, then the stock; with all three empty the column
// stays open.
void Canfield::refillColumn(Stack* column) {
  if (!reserve_->empty()) {
    animateAndPlaceBitFromTo(reserve_->topBit(), reserve_, column);
    if (auto* top = dynamic_cast<Card*>(reserve_->topBit())) top->setFaceUpPretty(true);
    return;
  }
  Card* card = waste_->removeTopCard();
  if (!card) {
    card = stock_->removeTopCard();
    if (card) card->setFaceUp(true);
  }
  if (card) column->addBit(card);
  // Keeps a card on the waste while the stock has any. With the waste empty and 5 cards in the
  // stock, one goes to the column and one to the waste, leaving 3.
  if (waste_->empty()) {
    if (Card* next = stock_->removeTopCard()) {
      waste_->addCard(next);
      next->setFaceUp(true);
    }
  }
}

void Canfield::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (from == reserve_) {
    if (auto* top = dynamic_cast<Card*>(reserve_->topBit())) top->setFaceUpPretty(true);
  }
  // isColumn makes the static_cast valid. The refill comes before the base class is told of the
  // move, so it finds the column already filled.
  if (isColumn(from) && from->empty()) refillColumn(static_cast<Stack*>(from));
  CardGame::bitMovedFromTo(bit, from, to);
}

// Steps through the waste from the bottom, in the order it will be turned again, and tests the
// cards that end up on top of a full turn: 9 cards turned by 3 show positions 2, 5 and 8. Call it
// while idle, since canBitMoveFromTo refuses everything when busy_ is set and the result would be
// true.
bool Canfield::nextPassIsDead() {
  const int t = turnOverCardCount();
  const eng::RefVector<Card>& cards = waste_->cards();
  const int count = waste_->getCardCount();
  if (count < t) return true;
  for (int position = t - 1; position < count; position += t) {
    Card* card = cards[static_cast<std::size_t>(position)];
    for (int i = 0; i < foundationCount_; ++i) {
      if (canBitMoveFromTo(card, waste_, foundations_[i])) return false;
    }
    for (Stack* column : columns_) {
      if (canBitMoveFromTo(card, waste_, column)) return false;
    }
  }
  return true;
}

// A tap on the empty stock turns the waste over, as often as the player likes.
bool Canfield::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stock_ || !stock_->empty()) return false;
  // Must run while the cards still lie in the waste, because it reads them there; the next step
  // empties it.
  dead_ = nextPassIsDead();
  stock_->addCardsNoPeeking(waste_->removeAllCards());
  stock_->flip();
  endTurn();
  deckDeal();
  return true;
}

// The state string does not carry the base rank: it is read back from foundation 1's lowest card.
bool Canfield::undoActionFinished() {
  // Keeps front() below off an empty pile; baseRank_ then stays as it was.
  if (!foundations_[0] || foundations_[0]->empty()) return false;
  if (auto* lowest = dynamic_cast<PlayingCard*>(foundations_[0]->cards().front())) baseRank_ = lowest->rank();
  // Foundation 1 too: a restored deal may start from another rank than the one dealt here.
  showBaseRankImages(0);
  return true;
}

Player* Canfield::checkForWinner() {
  for (int i = 0; i < foundationCount_; ++i) {
    // Counting is enough, because fitsFoundation has checked the rank and suit of each card moved
    // there.
    if (!foundations_[i] || foundations_[i]->getCardCount() < kCardsPerFoundation) return nullptr;
  }
  return getPlayer(0);
}

bool StoreHouse::canStillRedeal() {
  if (stock_->empty() && waste_->empty()) return false;
  // The unlimited marker is tested by itself, so its value need not be positive.
  return redealsLeft_ > 0 || redealsLeft_ == kUnlimitedRedeals;
}

namespace {
// Runs registerGame during static initialisation; the array exists for that effect alone and
// nothing reads it.
[[maybe_unused]] const bool registered[] = {
    registerGame(kCanfield, []() -> CardGame* { return new Canfield; }),
    registerGame(kCanfieldOneCard, []() -> CardGame* { return new CanfieldOneCard; }),
    registerGame(kDemon, []() -> CardGame* { return new Demon; }),
    registerGame(kDoubleCanfield, []() -> CardGame* { return new DoubleCanfield; }),
    registerGame(kStoreHouse, []() -> CardGame* { return new StoreHouse; }),
};
}  // namespace
