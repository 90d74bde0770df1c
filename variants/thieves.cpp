/*
 * Lays out and referees three related patiences with one class: fortyThievesVariation() and
 * isThirty() pick the deal and the rules of the game in play. setUpBoard() has to run first,
 * because the move and win tests work on the piles it stores. Dragged and tapped cards meet the
 * same tests in canBitMoveFrom() and canBitMoveFromTo(); a tap also has to find its own target.
 * redealsLeft_ ties together the deal, the redeal and the felt under the stock.
 */
#include "variants/thieves.h"

#include <cmath>

#include "game/game_kinds.h"
#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
constexpr const char* kFoundationFelt = "felt_a.png";
constexpr const char* kEgyptColumnFelt = "felt_k.png";
constexpr int kThirtyFoundations = 4;
constexpr int kEgyptRedeals = 1;
}  // namespace

ThievesOfEgypt::ThievesOfEgypt() {
  setNumberOfPlayers(1);
}

bool ThievesOfEgypt::isThirty() const {
  // The answer comes from the object's dynamic type, so it holds only after construction: inside
  // the base constructor this cast would give null even for Thirty Thieves.
  return dynamic_cast<const ThirtyThieves*>(this) != nullptr;
}
bool ThievesOfEgypt::isColumn(BitHolder* holder) const {
  return isOneOf(columns_, holder);
}
bool ThievesOfEgypt::isFoundation(BitHolder* holder) const {
  return isOneOf(foundations_, holder);
}

void ThievesOfEgypt::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const float W = layer.width, H = layer.height;
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float P = f.pitch, w = f.width, h = f.height, G = f.gap, g = f.halfGap;
  f.applyCardSize();
  const float topY = f.topRowY(H);
  const bool thirty = isThirty();
  const bool forty = fortyThievesVariation();

  const float stockX = g + w;
  stock_ = placePile(gameLayer_, Deck::initWithPlayingCards(thirty ? 1 : 2), {stockX, topY}, role::kStock,
                     nullptr, true);
  stock_->shuffle();
  const float wasteX = stockX + P + G;
  waste_ = static_cast<MultiDeck*>(
      placePile(gameLayer_, MultiDeck::create(), {wasteX, topY}, role::kKlondikeWaste, nullptr, false));
  waste_->setShowMultiple(turnOverCardCount() > 1);

  foundationCount_ = thirty ? kThirtyFoundations : kMaxFoundations;
  float x = thirty ? wasteX + P : wasteX;
  for (int k = 0; k < foundationCount_; ++k) {
    x += P;
    foundations_[static_cast<std::size_t>(k)] =
        placePile(gameLayer_, Deck::create(), {x, topY}, role::kFoundation, kFoundationFelt, false);
  }

  eng::Rect frame(g + w / 2, G, w, H - h - 4 * G);
  const int steps = W < H ? kPortraitSpacingSteps : kLandscapeSpacingSteps;
  // One card height is taken off first because the last card of a fan shows in full, so seven
  // steps have room for eight cards.
  const eng::Size spacing(0, std::floor((frame.size.height - h) / static_cast<float>(steps)));
  // The fan keeps the step above; the frame it is compressed into stops short of the menu bar.
  keepFrameAboveMenuBar(this, frame);
  for (int c = 0; c < kColumns; ++c) {
    eng::Rect columnFrame = frame;
    columnFrame.origin.x += static_cast<float>(c) * P;
    Stack* column = placeColumn(gameLayer_, columnFrame, {w / 2, h / 2}, spacing,
                                forty ? nullptr : kEgyptColumnFelt, true, role::kTableau);
    columns_[static_cast<std::size_t>(c)] = column;
    // Forty Thieves deals 40 of 104 cards and keeps 64 in the stock, Thirty Thieves deals 30 of 52
    // and keeps 22. Thieves of Egypt deals 55 of 104 and keeps 49, with only the last card of each
    // column face up.
    if (forty)
      dealIntoStack(stock_, column, 0, thirty ? kThirtyCardsPerColumn : kFortyCardsPerColumn);
    else
      dealIntoStack(stock_, column, kEgyptColumnCards[static_cast<std::size_t>(c)] - 1, 1);
  }

  redealsLeft_ = forty ? 0 : kEgyptRedeals;
  stock_->setContents(redealFeltName(redealsLeft_));

  // The top row can be lined up only now that the columns exist. The mirrored layout puts the
  // stock over column 9 and the waste over column 8.
  alignDeckWithStack(stock_, columns_[mirrored_ ? kColumns - 1 : 0]);
  alignDeckWithStack(waste_, columns_[mirrored_ ? kColumns - 2 : 1]);
  for (int k = 0; k < foundationCount_; ++k) {
    // Eight foundations stand over columns 2 to 9 and four over columns 6 to 9. Mirrored, they
    // take 0 to 7 or 0 to 3, which leaves the two columns at the other end to the stock and the
    // waste.
    const int over = mirrored_ ? k : kColumns - foundationCount_ + k;
    alignDeckWithStack(foundations_[static_cast<std::size_t>(k)], columns_[static_cast<std::size_t>(over)]);
  }
}

// Forty Thieves moves one card at a time; Thieves of Egypt lifts any run from a face-up card.
bool ThievesOfEgypt::canBitMoveFrom(Bit* bit, BitHolder*) {
  if (busy_) return false;
  auto* run = dynamic_cast<DraggedStack*>(bit);
  if (run && fortyThievesVariation()) return run->bits().size() == 1;
  return isSingleOrFaceUpRun(bit);
}

bool ThievesOfEgypt::buildsOn(const PlayingCard* card, const PlayingCard* top) {
  if (fortyThievesVariation()) return rules::buildsDownInSuit(card, top);
  // Only this deal has face-down cards in the columns, so only this rule needs the face-up test.
  return top->isFaceUp() && rules::buildsDownAlternating(card, top);
}

bool ThievesOfEgypt::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // Cards enter the waste and leave the stock only by turning or redealing, never as an ordinary
  // move.
  if (busy_ || from == stock_ || to == stock_ || to == waste_) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  if (isFoundation(to)) return !isRun(bit) && rules::fitsFoundationUpInSuit(card, getCard(to));
  if (!isColumn(to)) return false;
  PlayingCard* top = getCard(to);
  if (!top) return fortyThievesVariation() || rules::isKing(card);
  return buildsOn(card, top);
}

bool ThievesOfEgypt::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  BitHolder* holder = bit->getHolder();
  // A tap here turns a card instead of moving one, so it comes before the move rules, which refuse
  // the stock as a source.
  if (holder == stock_) {
    turnStockAndRecord(this, stock_, waste_, 1);
    return true;
  }
  if (!canBitMoveFrom(bit, holder)) return false;
  // Forty Thieves sends a tapped card onto another card only, never into an empty column.
  auto takes = [&](BitHolder* to) {
    if (fortyThievesVariation() && isColumn(to) && to->empty()) return false;
    return canBitMoveFromTo(bit, holder, to);
  };
  BitHolder* target = klondikeTapTarget(bit, holder, foundations_, columns_, takes);
  return target && playAndRecord(this, bit, holder, target);
}

void ThievesOfEgypt::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // A move off a column may uncover a face-down card; moves from the waste or a foundation turn
  // nothing.
  if (isColumn(from)) turnUpTopCard(from);
  CardGame::bitMovedFromTo(bit, from, to);
}

bool ThievesOfEgypt::actionForEmptyHolder(BitHolder* holder) {
  // Forty and Thirty Thieves start with no redeals and stop here. Thieves of Egypt passes once,
  // when the count goes from 1 to 0.
  if (busy_ || holder != stock_ || redealsLeft_ <= 0 || !stock_->empty()) return false;
  --redealsLeft_;
  turnWasteOverOntoStock(stock_, waste_);
  endTurn();
  stock_->setContents(redealFeltName(redealsLeft_));
  deckDeal();
  return true;
}

bool ThievesOfEgypt::canStillRedeal() {
  return (!stock_->empty() || !waste_->empty()) && redealsLeft_ > 0;
}

bool ThievesOfEgypt::undoActionFinished() {
  const bool done = CardGame::undoActionFinished();
  // The felt depends on the redeals left, so it is refreshed after the base class has finished the
  // undo.
  restoreRedealImage(this, stock_);
  return done;
}

Player* ThievesOfEgypt::checkForWinner() {
  // The count is passed along because Thirty Thieves fills only the first four slots and leaves
  // the others null.
  return everyPileHolds(foundations_, foundationCount_, serial::kCardsPerSuit) ? getPlayer(0) : nullptr;
}

namespace {
const bool registeredEgypt = registerGame(kThievesOfEgypt, []() -> CardGame* { return new ThievesOfEgypt; });
const bool registeredForty = registerGame(kFortyThieves, []() -> CardGame* { return new FortyThieves; });
const bool registeredThirty = registerGame(kThirtyThieves, []() -> CardGame* { return new ThirtyThieves; });
// The cast also accepts ThirtyThieves, which derives from FortyThieves, so both games count as
// this kind.
const bool fortyKind = registerGameKind(GameKind::FortyThieves, [](const CardGame* game) {
  return dynamic_cast<const FortyThieves*>(game) != nullptr;
});
}  // namespace
