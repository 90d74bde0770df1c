#include "variants/scorpion.h"

#include <cmath>

#include "game/game_kinds.h"
#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
constexpr const char* kFoundationFelt = "felt_02.png";
constexpr const char* kColumnFelt = "felt_k.png";
constexpr const char* kWaspColumnFelt = "felt_03.png";
// Alignment over the columns (0-based): the stock, and the first of the four foundations.
constexpr int kStockColumn = 0, kFoundationColumn = 3;
constexpr int kMirroredFoundationColumn = 0;
}  // namespace

Scorpion::Scorpion() {
  setNumberOfPlayers(1);
}

// Chosen by the object's runtime type, so it must not be called from the constructor, where the
// object is still a plain Scorpion and the casts fail. A type that matches neither test gets the
// last deal.
Scorpion::Deal Scorpion::deal() {
  if (dynamic_cast<ThreeBlindMice*>(this)) return {5, 3, 3, 2};
  if (dynamic_cast<Scorpion2*>(this)) return {7, 3, 4, 3};
  return {7, 4, 4, 3};
}

bool Scorpion::emptyColumnTakesAnyCard() {
  // Also decides which felt the columns show, so the picture and the rule stay together.
  return dynamic_cast<Wasp*>(this) != nullptr;
}

bool Scorpion::isColumn(BitHolder* holder) const {
  return isOneOf(columns_, holder);
}

void Scorpion::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const float W = layer.width, H = layer.height;
  const int n = tableauCount();
  const CardFigures f = CardFigures::forPitch(W, n);
  const float P = f.pitch, w = f.width, h = f.height, G = f.gap;
  f.applyCardSize();
  const float topY = f.topRowY(H);
  const Deal dealt = deal();

  const float stockX = G + std::floor(w / 2);
  stock_ = placePile(gameLayer_, Deck::initWithPlayingCards(numberOfDecks()),
                     {mirroredX(mirrored_, W, stockX), topY}, role::kStock, nullptr, true);
  stock_->shuffle();
  for (int i = 0; i < kFoundations; ++i) {
    // A first position only: the foundations are aligned with the columns at the end, once those
    // exist.
    const float x = stockX + static_cast<float>(dealt.foundationPitches + i) * P;
    foundations_[static_cast<std::size_t>(i)] =
        placePile(gameLayer_, Deck::create(), {mirroredX(mirrored_, W, x), topY}, role::kFoundation,
                  kFoundationFelt, false);
  }

  eng::Rect frame(std::floor(G / 2), G, w, H - h - 4 * G);
  const eng::Size spacing(0, std::floor((frame.size.height - h) / kSpacingSteps));
  // The fan keeps the step above; the frame it is compressed into stops short of the menu bar.
  keepFrameAboveMenuBar(this, frame);
  const char* felt = emptyColumnTakesAnyCard() ? kWaspColumnFelt : kColumnFelt;
  for (int c = 0; c < n; ++c) {
    eng::Rect columnFrame = frame;
    columnFrame.origin.x += static_cast<float>(c) * P;
    Stack* column = placeColumn(gameLayer_, columnFrame, {w / 2, h / 2}, spacing, felt, true, role::kTableau);
    columns_[static_cast<std::size_t>(c)] = column;
    // Face-down cards count towards the column's total: with 7 cards and 3 face down, 4 are dealt
    // face up. Columns after the first few get none face down.
    const int faceDown = c < dealt.columnsWithFaceDown ? dealt.faceDownCards : 0;
    dealIntoStack(stock_, column, faceDown, dealt.cardsPerColumn - faceDown);
  }
  completedRuns_ = 0;
  redealsLeft_ = redeals();

  // Three Blind Mice keeps its foundations over the middle columns in either layout.
  const bool wide = dynamic_cast<ThreeBlindMice*>(this) != nullptr;
  // The stock goes over the outer column on its side, the last one when mirrored.
  alignDeckWithStack(stock_, columns_[static_cast<std::size_t>(mirrored_ ? n - 1 : kStockColumn)]);
  // Foundations sit over columns 3 to 6, or 0 to 3 when mirrored. The first choice needs at least
  // seven columns, as 3 + 3 = 6 is used as an index.
  const int firstAligned = mirrored_ && !wide ? kMirroredFoundationColumn : kFoundationColumn;
  for (int i = 0; i < kFoundations; ++i)
    alignDeckWithStack(foundations_[static_cast<std::size_t>(i)],
                       columns_[static_cast<std::size_t>(firstAligned + i)]);
}

// Nothing leaves a foundation; a run may be lifted from any face-up card, in sequence or not.
bool Scorpion::canBitMoveFrom(Bit* bit, BitHolder* from) {
  if (busy_ || (from && from->getTag() == role::kFoundation)) return false;
  return isSingleOrFaceUpRun(bit);
}

bool Scorpion::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // Foundations are no target for a player's move; they are filled by checkForStackToMove() alone.
  if (busy_ || from == stock_ || to == stock_ || !isColumn(to)) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  PlayingCard* top = getCard(to);
  // The 8 of hearts goes on the 9 of hearts and on no other card. For a group, only the card from
  // movingCard() is compared; the order of the cards above it doesn't matter.
  if (top) return rules::buildsDownInSuit(card, top);
  return emptyColumnTakesAnyCard() || rules::isKing(card);
}

// Gives up at most one run per call and returns whether it did. Nothing is changed before all 13
// cards have passed.
bool Scorpion::checkForStackToMove(Stack* column) {
  if (!column || column->getCardCount() < serial::kCardsPerSuit) return false;
  const auto& cards = column->cards();
  const int n = column->getCardCount();
  auto* top = dynamic_cast<PlayingCard*>(cards[static_cast<std::size_t>(n - 1)]);
  // Reads down from the top card, which must be an ace, then 2, and so on to the king. With 15
  // cards in the column, indexes 14 down to 2 are checked and the two lowest cards stay.
  for (int k = 0; k < serial::kCardsPerSuit; ++k) {
    auto* card = dynamic_cast<PlayingCard*>(cards[static_cast<std::size_t>(n - 1 - k)]);
    if (!card || !top || !card->isFaceUp() || card->suit() != top->suit() || card->rank() != serial::kAce + k)
      return false;
  }
  // Must come before the lookup below, where completedRuns_ is the index into foundations_.
  if (completedRuns_ >= kFoundations) return false;
  Deck* foundation = foundations_[static_cast<std::size_t>(completedRuns_++)];
  // The top card is fetched anew on each pass because the column shrinks. The ace leaves first, so
  // the king ends on top of the foundation.
  for (int k = 0; k < serial::kCardsPerSuit; ++k) {
    Bit* card = column->topBit();
    animateAndPlaceBitFromTo(card, column, foundation);
    score(card, column, foundation);
  }
  // If the run was the whole column there is no card left, the cast gives null and nothing is
  // turned.
  if (auto* uncovered = dynamic_cast<Card*>(column->topBit())) uncovered->setFaceUp(true);
  column->shrinkStack();
  return true;
}

bool Scorpion::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  BitHolder* holder = bit->getHolder();
  if (holder == stock_) {
    // A dealt card can complete a run, so the callback checks the column for one.
    dealOneOntoEach(stock_, columns_, [this](Stack* column) { checkForStackToMove(column); });
    deckDeal();
    endTurn();
    return true;
  }
  auto takes = [&](BitHolder* to) { return canBitMoveFromTo(bit, holder, to); };
  // A run may be sent into an empty column by a tap, unlike the single card below.
  if (isRun(bit)) {
    BitHolder* target = firstTaking(columns_, holder, takes);
    return target && playAndRecord(this, bit, holder, target);
  }
  // A single card is sent only onto another card, never into an empty column.
  BitHolder* target = firstTaking(columns_, holder, [&](BitHolder* to) { return !to->empty() && takes(to); });
  if (target) return playAndRecord(this, bit, holder, target);
  // Reached only when no column takes the card: a face-down one is turned up, and a face-up one
  // makes the tap count for nothing.
  auto* card = dynamic_cast<Card*>(bit);
  if (!card || card->isFaceUp()) return false;
  card->setFaceUpPretty(true);
  return true;
}

// Finished runs leave first, then the source column's new top card is turned up, and the base
// class is called last, so it meets the settled board.
void Scorpion::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (isColumn(to)) {
    auto* column = static_cast<Stack*>(to);
    for (int pair = 0; pair < kRunCheckPairs; ++pair)
      if (checkForStackToMove(column)) checkForStackToMove(column);
  }
  if (isColumn(from)) turnUpTopCard(from);
  CardGame::bitMovedFromTo(bit, from, to);
}

// Undo does not carry the count of runs given up: it is worked out again from the foundations.
bool Scorpion::undoActionFinished() {
  // Runs go home to the foundations in order, so the runs given up are the foundations that hold
  // cards. Counted afresh each time: an undo may take back two runs at once, and a loaded position
  // owes nothing to the game played before it.
  completedRuns_ = 0;
  for (Deck* foundation : foundations_)
    if (!foundation->empty()) ++completedRuns_;
  return true;
}

Player* Scorpion::checkForWinner() {
  // Cards arrive on a foundation only as complete runs of 13, so outside a transfer each one is
  // either empty or full.
  return everyPileHolds(foundations_, kFoundations, serial::kCardsPerSuit) ? getPlayer(0) : nullptr;
}

namespace {
const bool registeredScorpion = registerGame(kScorpion, []() -> CardGame* { return new Scorpion; });
const bool registeredScorpion2 = registerGame(kScorpion2, []() -> CardGame* { return new Scorpion2; });
const bool registeredWasp = registerGame(kWasp, []() -> CardGame* { return new Wasp; });
const bool registeredMice = registerGame(kThreeBlindMice, []() -> CardGame* { return new ThreeBlindMice; });
// The cast accepts derived types too, so the related games are recognised as the same kind.
const bool scorpionKind = registerGameKind(
    GameKind::Scorpion, [](const CardGame* game) { return dynamic_cast<const Scorpion*>(game) != nullptr; });
}  // namespace
