/*
 * Runs a Klondike-like game whose two variants differ through virtual methods: cards per column,
 * face-down cards, redeals and the building rule. setUpBoard reads these, so it has to run on the
 * finished object and not from the constructor. Taps, redeals and undo pass to shared helpers that
 * work on the same piles, while canBitMoveFromTo holds the rules for a move. redealsLeft_ links
 * the redeal methods and also picks the stock's felt.
 */
#include "variants/chinese_solitaire.h"

#include <cmath>

#include "game/rule_helpers.h"
#include "pieces/deck.h"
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
// Alignment over the columns: stock, waste, first foundation; mirrored: stock, waste, first foundation.
constexpr int kStockColumn = 0, kWasteColumn = 1, kFoundationColumn = 3;
// Columns run left to right in both layouts, so the foundations stand over columns 3 to 6 normally
// and 0 to 3 when mirrored.
constexpr int kMirroredStockColumn = 6, kMirroredWasteColumn = 5, kMirroredFoundationColumn = 0;
}  // namespace

ChineseSolitaire::ChineseSolitaire() {
  setNumberOfPlayers(1);
}

bool ChineseSolitaire::isColumn(BitHolder* holder) const {
  return isOneOf(columns_, holder);
}
bool ChineseSolitaire::isFoundation(BitHolder* holder) const {
  return isOneOf(foundations_, holder);
}

void ChineseSolitaire::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const float W = layer.width, H = layer.height;
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float a = f.pitch, cw = f.width, ch = f.height, d = f.gap;
  f.applyCardSize();
  const float topY = f.topRowY(H);

  const float stockX = std::floor(d / 2) + 2 * cw;
  stock_ = placePile(gameLayer_, Deck::initWithPlayingCards(1), {mirroredX(mirrored_, W, stockX), topY},
                     role::kStock, nullptr, true);
  stock_->shuffle();
  const float wasteX = stockX + a + d;
  // The cast holds because the pile passed in was made by MultiDeck::create.
  waste_ = static_cast<MultiDeck*>(placePile(gameLayer_, MultiDeck::create(),
                                             {mirroredX(mirrored_, W, wasteX), topY}, role::kKlondikeWaste,
                                             nullptr, false));
  for (int i = 0; i < kFoundations; ++i) {
    const float x = wasteX + 2 * a - d + static_cast<float>(i) * a;
    foundations_[static_cast<std::size_t>(i)] =
        placePile(gameLayer_, Deck::create(), {mirroredX(mirrored_, W, x), topY}, role::kFoundation,
                  kFoundationFelt, false);
  }

  redealsLeft_ = redeals();
  stock_->setContents(redealFeltName(redealsLeft_));

  // In portrait the fan is spread over the whole layer height; the frame itself stays below the top row
  // (a frame as tall as the layer would put the first cards over the stock and off the top edge).
  eng::Rect frame(std::floor(d), d, cw, H - ch - 4 * d);
  const float spreadHeight = W < H ? H : frame.size.height;
  // Seven steps divide the free height, so a column of eight cards spans it at full spacing.
  const eng::Size spacing(0, std::floor((spreadHeight - ch) / kSpacingSteps));
  // The fan keeps the step above; the frame it is compressed into stops short of the menu bar.
  keepFrameAboveMenuBar(this, frame);
  for (int i = 0; i < kColumns; ++i) {
    eng::Rect columnFrame = frame;
    columnFrame.origin.x += static_cast<float>(i) * a;
    Stack* column =
        placeColumn(gameLayer_, columnFrame, {cw / 2, ch / 2}, spacing, kColumnFelt, true, role::kTableau);
    columns_[static_cast<std::size_t>(i)] = column;
    // Column 2 gets seven face-up cards, column 3 three down and four up, column 6 six down and
    // one up. That deals 49 cards and leaves 3 in the stock; Australian Patience deals 28 and
    // leaves 24.
    dealIntoStack(stock_, column, faceDownIn(i), cardsPerColumn() - faceDownIn(i));
  }

  // The top row is lined up last because it needs the columns to exist.
  alignDeckWithStack(stock_, columns_[mirrored_ ? kMirroredStockColumn : kStockColumn]);
  alignDeckWithStack(waste_, columns_[mirrored_ ? kMirroredWasteColumn : kWasteColumn]);
  const int firstAligned = mirrored_ ? kMirroredFoundationColumn : kFoundationColumn;
  for (int i = 0; i < kFoundations; ++i)
    alignDeckWithStack(foundations_[static_cast<std::size_t>(i)],
                       columns_[static_cast<std::size_t>(firstAligned + i)]);
}

// The variant is asked through the virtual gameStacksAlternateColors, which Australian Patience
// turns off.
bool ChineseSolitaire::buildsOn(const PlayingCard* card, const PlayingCard* top) {
  return gameStacksAlternateColors() ? rules::buildsDownAlternating(card, top)
                                     : rules::buildsDownInSuit(card, top);
}

bool ChineseSolitaire::canBitMoveFrom(Bit* bit, BitHolder*) {
  return !busy_ && isSingleOrFaceUpRun(bit);
}

// The waste can be a source but not a target, and the stock is neither. Foundations take single
// cards only. An empty column takes a king, alone or leading a run, and a face-down top card
// accepts nothing.
bool ChineseSolitaire::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || from == stock_ || to == stock_ || to == waste_) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  if (isFoundation(to)) return !isRun(bit) && rules::fitsFoundationUpInSuit(card, getCard(to));
  if (isColumn(to)) {
    PlayingCard* top = getCard(to);
    if (!top) return rules::isKing(card);
    return top->isFaceUp() && buildsOn(card, top);
  }
  return false;
}

bool ChineseSolitaire::clickedBit(Bit* bit) {
  return klondikeTap(this, bit, stock_, waste_, turnOverCardCount(), foundations_, columns_);
}

void ChineseSolitaire::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (isColumn(from)) turnUpTopCard(from);
  CardGame::bitMovedFromTo(bit, from, to);
}

bool ChineseSolitaire::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stock_) return false;
  return redeal();
}

// Refuses while the stock still has cards, so a pass must be finished first. redealsLeft_ decides
// whether another is allowed; Australian Patience starts with 0 and gets none.
bool ChineseSolitaire::redeal() {
  if (!redealAllowed(redealsLeft_) || !stock_->empty()) return false;
  redealWasteAndRecord(this, stock_, waste_);
  return true;
}

bool ChineseSolitaire::canStillRedeal() {
  return wasteCanBeTurnedAgain(stock_, waste_, redealsLeft_);
}

// The stock's redeal felt is put right first; the base class then gives the result.
bool ChineseSolitaire::undoActionFinished() {
  restoreRedealImage(this, stock_);
  return CardGame::undoActionFinished();
}

Player* ChineseSolitaire::checkForWinner() {
  return everyPileHolds(foundations_, kFoundations, serial::kCardsPerSuit) ? getPlayer(0) : nullptr;
}

namespace {
// Nothing reads these constants; their initialisers do the registering.
const bool registeredChinese =
    registerGame(kChineseSolitaire, []() -> CardGame* { return new ChineseSolitaire; });
const bool registeredAustralian =
    registerGame(kAustralianPatience, []() -> CardGame* { return new AustralianPatience; });
}  // namespace
