/*
 * Deals a whole pack into seven columns and judges moves for Yukon and, through one virtual colour
 * rule, Russian Solitaire. setUpBoard() creates the piles that the later tests compare holders
 * against, so it comes first. Drags and taps share canBitMoveFromTo(); a tap passes it as a
 * callback to the target search and then plays and records the move. After a move,
 * bitMovedFromTo() turns up the card left on top of the source column, which keeps the game going
 * without a stock.
 */
#include "variants/yukon.h"

#include <cmath>

#include "game/game_kinds.h"
#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "table/table_entry.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
constexpr const char* kFoundationFelt = "felt_a.png";
constexpr const char* kColumnFelt = "felt_k.png";
// The foundations sit over these columns, or from column 0 in the mirrored layout.
constexpr int kFoundationAlignColumn = 3;
}  // namespace

Yukon::Yukon() {
  setNumberOfPlayers(1);
}

void Yukon::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const float W = layer.width, H = layer.height;
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float a = f.pitch, cw = f.width, ch = f.height, d = f.gap;
  f.applyCardSize();

  // The stock only deals: it stays off the table and leaves the touchable list once it is empty.
  const eng::Vec2 stockAt(std::floor(2 * cw + d), f.topRowY(H));
  stock_ = placePile(nullptr, Deck::initWithPlayingCards(1), stockAt, role::kStock, nullptr, true);
  stock_->shuffle();

  for (int i = 0; i < kFoundations; ++i) {
    const eng::Vec2 at(stockAt.x + static_cast<float>(i) * a, stockAt.y);
    foundations_[static_cast<std::size_t>(i)] =
        placePile(gameLayer_, Deck::create(), at, role::kFoundation, kFoundationFelt, false);
  }

  eng::Rect frame(std::floor(d / 2), d, cw, H - ch - 4 * d);
  const int steps = W < H ? kPortraitSpacingSteps : kLandscapeSpacingSteps;
  // The last card of a fan shows in full, so its height is taken off before dividing; seven steps
  // have room for eight cards.
  const eng::Size spacing(0, std::floor((frame.size.height - ch) / static_cast<float>(steps)));
  // The fan keeps the step above; the frame it is compressed into stops short of the menu bar.
  keepFrameAboveMenuBar(this, frame);
  for (int j = 0; j < kColumns; ++j) {
    eng::Rect columnFrame = frame;
    columnFrame.origin.x += static_cast<float>(j) * a;
    Stack* column =
        placeColumn(gameLayer_, columnFrame, {cw / 2, ch / 2}, spacing, kColumnFelt, true, role::kTableau);
    columns_[static_cast<std::size_t>(j)] = column;
    // Column j gets j cards face down and one face up, from 1 card in column 0 to 7 in column 6,
    // 28 in all.
    dealIntoStack(stock_, column, j, 1);
  }
  // Four rounds over six columns use the other 24 cards, so the stock ends exactly empty. Column 6
  // then holds 11 cards, the last five face up, while column 0 keeps its single card.
  for (int round = 0; round < kExtraRounds; ++round)
    for (int j = 1; j < kColumns; ++j) dealIntoStack(stock_, columns_[static_cast<std::size_t>(j)], 0, 1);
  TarrowSolitaire::removeBitOrHolder(stock_);

  // The four foundations end up over columns 3 to 6, or over 0 to 3 when mirrored; a start beyond
  // column 3 would run past the last column.
  const int firstAligned = mirrored_ ? 0 : kFoundationAlignColumn;
  for (int i = 0; i < kFoundations; ++i)
    alignDeckWithStack(foundations_[static_cast<std::size_t>(i)],
                       columns_[static_cast<std::size_t>(firstAligned + i)]);
  redealsLeft_ = redeals();
}

bool Yukon::isColumn(BitHolder* holder) const {
  return isOneOf(columns_, holder);
}
bool Yukon::isFoundation(BitHolder* holder) const {
  return isOneOf(foundations_, holder);
}

bool Yukon::buildsOn(const PlayingCard* card, const PlayingCard* top) {
  // Russian Solitaire overrides only gameStacksAlternateColors(), and that alone switches the
  // building rule here.
  return gameStacksAlternateColors() ? rules::buildsDownAlternating(card, top)
                                     : rules::buildsDownInSuit(card, top);
}

// Any face-up card may be lifted with whatever lies on it, in sequence or not.
bool Yukon::canBitMoveFrom(Bit* bit, BitHolder*) {
  return !busy_ && isSingleOrFaceUpRun(bit);
}

// The source matters only for a move to a foundation; a column judges just the first card of what
// is moved, since the cards lying on it need not be in sequence.
bool Yukon::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  if (isColumn(to)) {
    PlayingCard* top = getCard(to);
    if (!top) return rules::isKing(card);
    // A face-down card cannot be built on, even if its rank and suit would fit.
    return top->isFaceUp() && buildsOn(card, top);
  }
  if (isFoundation(to)) {
    // Foundations take one card at a time, so a run is refused even when its first card would fit.
    if (isRun(bit)) return false;
    // A card inside a column (as the move search asks about the first card of a run) cannot go up.
    if (auto* column = dynamic_cast<Stack*>(from);
        column && column->indexOfBit(card) >= 0 && column->topBit() != card)
      return false;
    return rules::fitsFoundationUpInSuit(card, getCard(to));
  }
  return false;
}

bool Yukon::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  BitHolder* holder = bit->getHolder();
  // The search asks the same rule as a drag, so a tap cannot make a move that a drag would be
  // refused.
  auto takes = [&](BitHolder* to) { return canBitMoveFromTo(bit, holder, to); };
  BitHolder* target = klondikeTapTarget(bit, holder, foundations_, columns_, takes);
  return target && playAndRecord(this, bit, holder, target);
}

void Yukon::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // The test for a column leaves foundations alone: a card taken back from one needs nothing
  // turned up beneath it.
  if (isColumn(from)) turnUpTopCard(from);
  CardGame::bitMovedFromTo(bit, from, to);
}

Player* Yukon::checkForWinner() {
  // Four piles with a full suit each account for the whole pack, so the columns need no check of
  // their own.
  return everyPileHolds(foundations_, kFoundations, serial::kCardsPerSuit) ? getPlayer(0) : nullptr;
}

namespace {
const bool registeredYukon = registerGame(kYukon, []() -> CardGame* { return new Yukon; });
const bool registeredRussian =
    registerGame(kRussianSolitaire, []() -> CardGame* { return new RussianSolitaire; });
// Yukon itself fails this cast, so the kind singles out the in-suit game.
const bool russianKind = registerGameKind(GameKind::RussianSolitaire, [](const CardGame* game) {
  return dynamic_cast<const RussianSolitaire*>(game) != nullptr;
});
}  // namespace
