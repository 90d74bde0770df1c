/*
 * Runs the two-pack Klondike in its three-card and one-card forms, which differ only in what
 * turnOverCardCount returns. setUpBoard builds the table and deals; the move checks then decide
 * each step from the holder pointers it stored. When the stock is empty, redeal first looks
 * through the waste for a card the coming pass could play, and marks the deal dead if there is
 * none. That verdict is kept in dead_, which deckIsDead reports.
 */
#include "variants/double_klondike.h"

#include <cmath>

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
constexpr const char* kColumnFelt = "felt_k.png";
constexpr int kMirroredWasteGaps = 3;
}  // namespace

DoubleKlondike::DoubleKlondike() {
  setNumberOfPlayers(1);
}

void DoubleKlondike::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const float W = layer.width, H = layer.height;
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float a = f.pitch, cw = f.width, ch = f.height, d = f.gap, e = f.halfGap;
  f.applyCardSize();
  const float topY = f.topRowY(H);

  const float stockX = e + cw;
  stock_ = placePile(gameLayer_, Deck::initWithPlayingCards(kPacks), {mirroredX(mirrored_, W, stockX), topY},
                     role::kStock, nullptr, true);
  stock_->shuffle();

  // The waste stands one gap further out than a full pitch. The foundations take that gap off
  // again, so the first one lies at stockX + 3 * a.
  const float wasteX = e + cw + a + d;
  float shownWasteX = mirroredX(mirrored_, W, wasteX);
  // Applies to the mirrored three-card game, where the waste shows several cards; the one-card
  // game keeps the plain mirrored place.
  if (mirrored_ && turnOverCardCount() > 1) shownWasteX -= kMirroredWasteGaps * d;
  waste_ = static_cast<MultiDeck*>(
      placePile(gameLayer_, MultiDeck::create(), {shownWasteX, topY}, role::kKlondikeWaste, nullptr, false));
  waste_->setShowMultiple(turnOverCardCount() > 1);

  for (int i = 0; i < kFoundations; ++i) {
    const float x = wasteX + 2 * a - d + static_cast<float>(i) * a;
    foundations_[static_cast<std::size_t>(i)] =
        placePile(gameLayer_, Deck::create(), {mirroredX(mirrored_, W, x), topY}, role::kFoundation,
                  kFoundationFelt, false);
  }

  // Set before the felt is chosen, because the stock's image is picked from this count.
  redealsLeft_ = redeals();
  stock_->setContents(redealFeltName(redealsLeft_));

  eng::Rect frame(e + 1.5f * cw, d, cw, H - ch - 4 * d);
  Stack::longFrame(frame);
  // The height less one card is split into 16 steps, so 17 cards fit at full spacing.
  const eng::Size spacing(0, std::floor((frame.size.height - ch) / kSpacingSteps));
  for (int i = 0; i < kColumns; ++i) {
    eng::Rect columnFrame = frame;
    columnFrame.origin.x += static_cast<float>(i) * a;
    Stack* column =
        placeColumn(gameLayer_, columnFrame, {cw / 2, ch / 2}, spacing, kColumnFelt, true, role::kTableau);
    columns_[static_cast<std::size_t>(i)] = column;
    // Column i receives i + 1 cards, from 1 in the first to 9 in the last. That is 45 in all and
    // leaves 59 of the 104 in the stock.
    dealIntoStack(stock_, column, i, 1);
  }
  // Clears the verdict that an earlier redeal may have set.
  dead_ = false;
}

bool DoubleKlondike::isColumn(BitHolder* holder) const {
  return isOneOf(columns_, holder);
}
bool DoubleKlondike::isFoundation(BitHolder* holder) const {
  return isOneOf(foundations_, holder);
}

bool DoubleKlondike::canBitMoveFrom(Bit* bit, BitHolder*) {
  // The order within a run isn't tested: a column starts with one face-up card and grows by the
  // rule in canBitMoveFromTo, so its face-up cards are already in sequence.
  return !busy_ && isSingleOrFaceUpRun(bit);
}

bool DoubleKlondike::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || from == stock_ || to == stock_ || to == waste_) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  if (isFoundation(to)) return !isRun(bit) && rules::fitsFoundationUpInSuit(card, getCard(to));
  if (isColumn(to)) return rules::fitsColumnAlternatingKingOnEmpty(card, getCard(to));
  return false;
}

bool DoubleKlondike::clickedBit(Bit* bit) {
  return klondikeTap(this, bit, stock_, waste_, turnOverCardCount(), foundations_, columns_);
}

void DoubleKlondike::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // Only columns hold face-down cards under playable ones, so other sources are left alone.
  if (isColumn(from)) turnUpTopCard(from);
  CardGame::bitMovedFromTo(bit, from, to);
}

bool DoubleKlondike::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stock_) return false;
  return redeal();
}

bool DoubleKlondike::comingPassCanPlay() {
  const int t = turnOverCardCount();
  const auto& cards = waste_->cards();
  // Walks the waste from the bottom, which is the order the next pass turns it in, and stops at
  // each t-th card. With three-card turns that means indices 2, 5, 8 and so on; with one-card
  // turns, every card. Each is tried by the same rules as a real move from the waste.
  for (int i = t - 1; i < static_cast<int>(cards.size()); i += t) {
    Card* card = cards[static_cast<std::size_t>(i)];
    auto playable = [&](BitHolder* to) { return canBitMoveFromTo(card, waste_, to); };
    if (firstTaking(foundations_, nullptr, playable) || firstTaking(columns_, nullptr, playable)) return true;
  }
  return false;
}

bool DoubleKlondike::redeal() {
  if (!redealAllowed(redealsLeft_) || !stock_->empty()) return false;
  // Must come before the waste is turned back, since the check reads the waste's cards. A dead
  // deal is still redealt; only the flag records it.
  if (!comingPassCanPlay()) dead_ = true;
  redealWasteAndRecord(this, stock_, waste_);
  return true;
}

bool DoubleKlondike::canStillRedeal() {
  return wasteCanBeTurnedAgain(stock_, waste_, redealsLeft_);
}

bool DoubleKlondike::undoActionFinished() {
  restoreRedealImage(this, stock_);
  // The stock's image is put right first, then the base class decides the result.
  return CardGame::undoActionFinished();
}

Player* DoubleKlondike::checkForWinner() {
  return everyPileHolds(foundations_, kFoundations, serial::kCardsPerSuit) ? getPlayer(0) : nullptr;
}

namespace {
// Both forms register under their own identifiers; the one-card class inherits everything but the
// turn count.
const bool registeredDouble = registerGame(kDoubleKlondike, []() -> CardGame* { return new DoubleKlondike; });
const bool registeredDoubleOne =
    registerGame(kDoubleKlondike1Card, []() -> CardGame* { return new DoubleKlondikeOneCard; });
}  // namespace
