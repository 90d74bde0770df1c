/*
 * Moves single cards between columns, foundations and a waste fed by the stock, and closes gaps by
 * itself. A drop is checked by canBitMoveFromTo(), and a tap searches for a target with the same
 * check, foundations before columns. bitMovedFromTo() then refills an emptied waste or column
 * before it passes the move to the base class. Refilling a column can use up the waste, so
 * refillColumn() ends by calling refillWaste().
 */
#include "variants/red_and_black.h"

#include <cmath>

#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
// A foundation here goes up in alternating colours: the card is one rank above the top, of the other colour.
bool buildsUpAlternating(const PlayingCard* card, const PlayingCard* top) {
  // A black 6 fits on a red 5; a red 6 or a black 7 doesn't. Both pointers must be non-null, so
  // callers deal with an empty foundation first.
  return top->color() != card->color() && card->rank() == top->rank() + 1;
}
}  // namespace

RedAndBlack::RedAndBlack() {
  setNumberOfPlayers(1);
}

bool RedAndBlack::isColumn(BitHolder* holder) const {
  return isOneOf(columns_, holder);
}
bool RedAndBlack::isFoundation(BitHolder* holder) const {
  return isOneOf(foundations_, holder);
}

void RedAndBlack::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const float W = layer.width, H = layer.height;
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float P = f.pitch, w = f.width, h = f.height, G = f.gap;
  f.applyCardSize();

  const float b = cardAtBottom();
  const float stockX = std::floor(W / 2 - w / 2 - G);
  // Holder numbers follow creation order: stock 0, waste 1, foundations from 2, columns from 10.
  // Keep the piles in this sequence.
  stock_ =
      placePile(gameLayer_, Deck::initWithPlayingCards(kPacks), {stockX, b}, role::kStock, nullptr, true);
  stock_->shuffle();
  waste_ = placePile(gameLayer_, Deck::create(), {stockX + P + G, b}, role::kCanfieldWaste, nullptr, false);
  const float foundationY = std::floor(H - h / 2 - G);
  for (int i = 0; i < kFoundations; ++i) {
    const eng::Vec2 at(1.5f * w + G / 2 + static_cast<float>(i) * P, foundationY);
    foundations_[static_cast<std::size_t>(i)] =
        placePile(gameLayer_, Deck::create(), at, role::kFoundation, nullptr, false);
  }

  // The aces start the foundations in the order they come; the rest go back onto the stock.
  int nextFoundation = 0;
  // Runs the stock down to nothing, with the waste as a temporary holding pile. The test on
  // nextFoundation keeps the index inside the array. Of 104 cards, 8 aces leave and 96 return.
  while (Card* card = stock_->removeTopCard()) {
    auto* playing = dynamic_cast<PlayingCard*>(card);
    if (rules::isAce(playing) && nextFoundation < kFoundations) {
      foundations_[static_cast<std::size_t>(nextFoundation++)]->addCard(card);
      card->setFaceUp(true);
    } else {
      waste_->addCard(card);
    }
  }
  stock_->addCards(waste_->removeAllCards());

  eng::Rect frame(std::floor(w + G / 2), 0.75f * h, w, H - 1.5f * h - 6 * G);
  // The step is worked out from the full frame, before it may be shortened below, so shortening
  // doesn't tighten the normal fan.
  const eng::Size spacing(0, std::floor((frame.size.height - h) / kSpacingSteps));
  // A long column is compressed before it reaches the stock and the waste below it.
  const float clearOfStock = b + h / 2 + G;
  if (frame.origin.y < clearOfStock) {
    // Cutting the height by as much as the bottom edge rises keeps the top edge still: a frame
    // from 60 to 500 with a limit of 90 becomes 90 to 500, so 440 shrinks to 410.
    frame.size.height -= clearOfStock - frame.origin.y;
    frame.origin.y = clearOfStock;
  }
  for (int c = 0; c < kColumns; ++c) {
    eng::Rect columnFrame = frame;
    columnFrame.origin.x += static_cast<float>(c) * P;
    Stack* column =
        placeColumn(gameLayer_, columnFrame, {w / 2, h / 2}, spacing, nullptr, false, role::kTableau);
    columns_[static_cast<std::size_t>(c)] = column;
    dealIntoStack(stock_, column, 0, 1);
  }

  // Set directly and not from redeals(), whose unlimited answer would let actionForEmptyHolder()
  // turn the waste over.
  redealsLeft_ = 0;
  stock_->setContents(redealFeltName(redealsLeft_));
  // The eight columns have left 88 cards; this one opens the waste, so the first emptied column
  // has a card to draw on.
  if (Card* card = stock_->removeTopCard()) {
    waste_->addCard(card);
    card->setFaceUp(true);
  }
}

// Only the single-card rule is kept here. The source pile is not looked at; canBitMoveFromTo() is
// what rules out the stock.
bool RedAndBlack::canBitMoveFrom(Bit* bit, BitHolder*) {
  return !busy_ && !isRun(bit);
}

bool RedAndBlack::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // Stock to waste transfers are made by the game itself, so as a player's move they are refused
  // here.
  if (busy_ || from == stock_ || to == stock_ || to == waste_) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  PlayingCard* top = getCard(to);
  if (isFoundation(to)) {
    if (isRun(bit)) return false;
    return top ? buildsUpAlternating(card, top) : rules::isAce(card);
  }
  // Since an emptied column is refilled at once, a king can be placed by hand only when the waste
  // and the stock have both run out.
  if (isColumn(to))
    return top ? top->isFaceUp() && rules::buildsDownAlternating(card, top) : rules::isKing(card);
  return false;
}

bool RedAndBlack::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  auto* card = dynamic_cast<Card*>(bit);
  if (!card) return false;
  BitHolder* holder = bit->getHolder();
  if (holder == stock_) {
    turnStockAndRecord(this, stock_, waste_, 1);
    return true;
  }
  if (!card->isFaceUp()) return false;
  auto takes = [&](BitHolder* to) { return canBitMoveFromTo(bit, holder, to); };
  BitHolder* target = firstTaking(foundations_, holder, takes);
  // A tapped card goes onto another card only; an empty column is refilled by itself.
  if (!target)
    target = firstTaking(columns_, holder, [&](BitHolder* to) { return !to->empty() && takes(to); });
  return target && playAndRecord(this, bit, holder, target);
}

// Does nothing while the waste holds a card, so callers needn't check first.
void RedAndBlack::refillWaste() {
  if (waste_->empty()) turnStockOntoWaste(stock_, waste_, 1);
}

// The waste must be refilled after its card has left: taking its last card then brings up a new
// one from the stock. If both piles are empty, the column stays empty.
void RedAndBlack::refillColumn(Stack* column) {
  if (Card* card = waste_->topCard()) {
    animateAndPlaceBitFromTo(card, waste_, column);
    refillWaste();
    score(card, waste_, column);
  } else if (Card* fromStock = stock_->topCard()) {
    fromStock->setFaceUpPretty(true);
    animateAndPlaceBitFromTo(fromStock, stock_, column);
    refillWaste();
    score(fromStock, stock_, column);
  }
}

// The refills come before the base class call, so it finds the gaps already closed. The
// static_cast relies on isColumn(), which has matched the pointer against columns_.
void RedAndBlack::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (from == waste_) refillWaste();
  if (isColumn(from) && from->empty()) refillColumn(static_cast<Stack*>(from));
  CardGame::bitMovedFromTo(bit, from, to);
}

// A fresh deal has no redeal left; a position that carries one turns the waste back over.
bool RedAndBlack::actionForEmptyHolder(BitHolder* holder) {
  // Any count but 0 passes, so a negative, unlimited one does too. Taps on a stock that still has
  // cards go through clickedBit() instead.
  if (busy_ || holder != stock_ || redealsLeft_ == 0 || !stock_->empty()) return false;
  redealWasteAndRecord(this, stock_, waste_);
  return true;
}

bool RedAndBlack::canStillRedeal() {
  return wasteCanBeTurnedAgain(stock_, waste_, redealsLeft_);
}

Player* RedAndBlack::checkForWinner() {
  // Eight foundations of 13 make 104 cards, both packs, so nothing can be left elsewhere.
  return everyPileHolds(foundations_, kFoundations, serial::kCardsPerSuit) ? getPlayer(0) : nullptr;
}

namespace {
// The lambda captures nothing, which lets it convert to the plain function pointer that
// GameFactory is.
const bool registered = registerGame(kRedAndBlack, []() -> CardGame* { return new RedAndBlack; });
}  // namespace
