/*
 * Plays one-player games in which layout cards go one at a time onto a single waste pile, next in
 * rank to its top card. Each setUpBoard builds its own layout, either columns or 28 single-card
 * slots, and ends with turnFirstCard, which gives the waste the card that the first play is
 * compared with. After that clickedBit either turns the stock or tries the waste through
 * canBitMoveFromTo, and bitMovedFromTo lengthens the streak that multiplier() returns. The slot
 * layouts differ mainly in canBitMoveFrom, which asks whether the covering slots have been
 * cleared.
 */
#include "variants/golf.h"

#include <cmath>

#include "game/game_kinds.h"
#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/registry.h"
#include "variants/slot_piles.h"

namespace {
// User value of the piles that are never slots.
constexpr int kPileValue = 99;
// The columns' frame starts this far up and gives up the same height, which keeps the strip below
// it for stock and waste.
constexpr float kFrameBottomCardHeights = 1.5f;
// Tri Peaks: four rows of 7 + r positions; these positions of the sequence stay empty.
constexpr std::array<int, 6> kTriPeaksGaps = {1, 2, 4, 5, 9, 12};
// Rows of 7, 8, 9 and 10 make 34 positions, and the six gaps leave 28 slots. Row 0 covers
// positions 0 to 6 and keeps 0, 3 and 6, the three peaks; row 1 covers 7 to 14 and loses 9 and 12;
// the last two rows are full.
constexpr int kTriPeaksFirstRowPositions = 7;
constexpr float kTriPeaksRowStep = 0.4f;
constexpr int kTriPeaksRowOffset = 2;
constexpr int kTriPeaksRowStartOffset = 6;

bool isGap(int position) {
  for (int gap : kTriPeaksGaps) {
    if (gap == position) return true;
  }
  return false;
}
}  // namespace

GolfGame::GolfGame() {
  setNumberOfPlayers(1);
}

void GolfGame::placeStockAndWaste(float layerWidth, float cardWidth, float pitch, int stockValue,
                                  int wasteValue) {
  const float bottom = cardAtBottom();
  const float x = std::floor(layerWidth / 2) - cardWidth / 2;
  stock_ = Deck::initWithPlayingCards(1);
  stock_->shuffle();
  stock_->setPosition(eng::Vec2(x, bottom));
  stock_->setTag(role::kStock);
  stock_->setUserValue(stockValue);
  stock_->setContents(kStockFelt);
  gameLayer_->addChild(stock_);

  waste_ = Deck::create();
  waste_->setPosition(eng::Vec2(x + pitch, bottom));
  waste_->setTag(role::kCanfieldWaste);
  waste_->setUserValue(wasteValue);
  waste_->showCount(false);
  gameLayer_->addChild(waste_);
}

void GolfGame::turnFirstCard() {
  Card* card = stock_->removeTopCard();
  // canBitMoveFromTo refuses every play while the waste has no top card, so this must run before
  // the first move. It comes after the layout has been dealt from the same stock.
  waste_->addCard(card);
  if (card) card->setFaceUpPretty(true);
  streak_ = 1;
}

void GolfGame::setUpBoard() {
  const CardFigures f = CardFigures::layOut(gameLayer_, kPitchDivisor);
  const float W = f.layerWidth;
  const float H = f.layerHeight;
  placeStockAndWaste(W, f.width, f.pitch, 0, 0);

  eng::Rect frame(std::floor(f.gap / 2) + f.width / 2, kFrameBottomCardHeights * f.height, f.width,
                  H - kFrameBottomCardHeights * f.height - f.gap);
  // Six steps below the first card are more than enough: a column starts with five cards, uses
  // four steps and never grows.
  const eng::Size spacing(0, std::floor((frame.size.height - f.height) / kSpacingSteps));
  for (int i = 0; i < kColumns; ++i) {
    Stack* column = Stack::initWithStartPosAndSpacing(eng::Vec2(f.width / 2, f.height / 2), spacing);
    column->setFrame(frame);
    column->setDragsRuns(false);
    column->setTag(role::kTableau);
    gameLayer_->addChild(column);
    frame.origin.x += f.pitch;
    // Seven columns of five take 35 cards; with one turned onto the waste, 16 stay in the stock.
    for (int k = 0; k < kColumnCards; ++k) {
      Card* card = stock_->removeTopCard();
      if (!card) break;
      column->addBit(card);
      card->setFaceUp(true);
    }
  }
  turnFirstCard();
}

void TriPeaks::setUpBoard() {
  const CardFigures f = CardFigures::layOut(gameLayer_, kPitchDivisor);
  const float W = f.layerWidth;
  const float H = f.layerHeight;
  placeStockAndWaste(W, f.width, f.pitch, 0, kPileValue);

  int position = 0;
  int slot = 0;
  for (int r = 0; r < kRows; ++r) {
    // Each row starts half a pitch further left than the one above. Row 0 begins 3 pitches left of
    // the centre and row 3 begins 4.5, which keeps rows of 7 and 10 positions centred.
    const float rowX = std::floor(W / 2 - static_cast<float>(r + kTriPeaksRowStartOffset) * f.pitch / 2);
    // Row centres lie 0.8, 1.2, 1.6 and 2 card heights below the top, so each row overlaps the one
    // above.
    const float rowY =
        std::floor(H - kTriPeaksRowStep * static_cast<float>(r + kTriPeaksRowOffset) * f.height);
    for (int p = 0; p < kTriPeaksFirstRowPositions + r; ++p, ++position) {
      // A gap uses up a position but no slot number, so slots_ stays dense from 0 to 27.
      if (isGap(position)) continue;
      const eng::Vec2 at(rowX + static_cast<float>(p) * f.pitch, rowY);
      slots_[static_cast<std::size_t>(slot)] = dealSlot(gameLayer_, stock_, at, slot, true);
      ++slot;
    }
  }
  turnFirstCard();
}

void PyramidGolf::setUpBoard() {
  const CardFigures f =
      fitPyramid(gameLayer_, kPitchDivisor, kRows, [this](const CardFigures&) { return cardAtBottom(); });
  const float W = f.layerWidth;
  const float H = f.layerHeight;
  const float y = f.topRowY(H);

  const float stockX = std::floor(f.gap / 2) + f.width / 2;
  stock_ = Deck::initWithPlayingCards(1);
  stock_->shuffle();
  stock_->setPosition(eng::Vec2(mirrored_ ? W - stockX : stockX, y));
  // 99 lies above kLastCoveredSlot, so canBitMoveFrom accepts the stock and the waste without
  // looking up covering slots.
  stock_->setUserValue(kPileValue);
  stock_->setTag(role::kStock);
  stock_->setContents(kStockFelt);
  gameLayer_->addChild(stock_);
  redealsLeft_ = 0;

  const float wasteX = stockX + f.pitch;
  waste_ = Deck::create();
  waste_->setPosition(eng::Vec2(mirrored_ ? W - wasteX : wasteX, y));
  waste_->setTag(role::kCanfieldWaste);
  waste_->setUserValue(kPileValue);
  waste_->showCount(false);
  gameLayer_->addChild(waste_);

  dealPyramid(gameLayer_, stock_, f, true, slots_);
  turnFirstCard();
}

bool GolfGame::canBitMoveFrom(Bit* bit, BitHolder* from) {
  if (busy_) return false;
  if (auto* run = dynamic_cast<DraggedStack*>(bit); run && run->bits().size() > 1) return false;
  return from != waste_;
}

bool TriPeaks::canBitMoveFrom(Bit*, BitHolder* from) {
  // Stock and waste are matched by pointer before the user value is read, because the stock's
  // value of 0 would otherwise pass for slot 0.
  if (from && from == stock_) return true;
  if (!dynamic_cast<Deck*>(from)) return false;
  if (from == waste_) return true;
  return slotIsFree(slots_, triPeaksCovers(from->getUserValue()));
}

bool PyramidGolf::canBitMoveFrom(Bit*, BitHolder* from) {
  if (!dynamic_cast<Deck*>(from)) return false;
  if (from->getUserValue() > kLastCoveredSlot) return true;
  return slotIsFree(slots_, pyramidCovers(from->getUserValue(), kRows));
}

bool GolfGame::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || from == stock_ || to == stock_) return false;
  if (to != waste_ || dynamic_cast<DraggedStack*>(bit)) return false;
  const auto* card = dynamic_cast<PlayingCard*>(bit);
  const auto* top = dynamic_cast<PlayingCard*>(waste_->topCard());
  if (!card || !top) return false;
  const bool cornerPair =
      (rules::isKing(card) && rules::isAce(top)) || (rules::isAce(card) && rules::isKing(top));
  // With a seven on the waste, a six or an eight fits in every variant. Without the corner rule a
  // king on the waste blocks everything, even a queen, until the stock is turned, though a king
  // may still go on a queen.
  if (allowTurnAroundCorner()) {
    if (cornerPair) return true;
  } else if (cornerPair || rules::isKing(top)) {
    return false;
  }
  return rules::ranksOneApart(card, top);
}

bool GolfGame::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (!card) return false;
  BitHolder* holder = card->getHolder();
  if (holder == stock_) {
    for (int i = 0; i < turnOverCardCount(); ++i) {
      Card* turned = stock_->removeTopCard();
      if (!turned) break;
      waste_->addCard(turned);
      turned->setFaceUpPretty(true);
      // Turning the stock ends the run of plays, so the multiplier falls back to 1.
      streak_ = 1;
    }
    deckDeal();
    endTurn();
    return true;
  }
  if (holder == waste_) return false;
  const bool pile = dynamic_cast<Stack*>(holder) || dynamic_cast<Deck*>(holder);
  if (pile && canBitMoveFromTo(card, holder, waste_)) {
    animateAndPlaceBitFromTo(card, holder, waste_);
    bitMovedFromTo(card, holder, waste_);
  }
  // A tap on a card that does not fit is handled: it simply stays.
  return true;
}

void GolfGame::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (!layoutSlots().empty()) hideIfSlot(from);
  CardGame::bitMovedFromTo(bit, from, to);
  // Raised after the base call, which therefore still sees the streak before this play: 1 for the
  // first play after a turned card, 2 for the next.
  ++streak_;
}

bool GolfGame::undoActionFinished() {
  if (layoutSlots().empty()) {
    streak_ = 1;
  } else {
    // Slots emptied by play were hidden in bitMovedFromTo, so those that hold a card again after
    // the undo have to reappear.
    showSlotsHoldingCards(layoutSlots());
  }
  return true;
}

Player* GolfGame::checkForWinner() {
  if (!stock_ || !waste_) return nullptr;
  // Every card is in the stock, the waste or the layout, so 52 in the first two means the layout
  // is cleared. The count works for columns and slots alike.
  return stock_->getCardCount() + waste_->getCardCount() >= kPackSize ? getPlayer(0) : nullptr;
}

namespace {
// The array exists only for the calls in its initialisers. The kind test accepts subclasses, so
// all four games count as Golf.
[[maybe_unused]] const bool registered[] = {
    registerGame(kGolf, []() -> CardGame* { return new GolfGame; }),
    registerGame(kGolfAroundCorner, []() -> CardGame* { return new GolfAround; }),
    registerGame(kTriPeaks, []() -> CardGame* { return new TriPeaks; }),
    registerGame(kPyramidGolf, []() -> CardGame* { return new PyramidGolf; }),
    registerGameKind(GameKind::Golf,
                     [](const CardGame* game) { return dynamic_cast<const GolfGame*>(game) != nullptr; }),
};
}  // namespace
