/*
 * Deals and referees a two-pack solitaire in which the first four columns follow one building rule
 * and the other five another. setUpBoard creates the holders in a fixed order and deals from the
 * stock; the rule methods then rely on the pointers and the column order it leaves behind.
 * canBitMoveFrom judges what may leave a holder, canBitMoveFromTo where it may land, and
 * bitMovedFromTo turns up the card left on top of the source. An empty stock leads through
 * actionForEmptyHolder to redeal, which redealsLeft_ limits. Both move checks refuse while busy_
 * is set.
 */
#include "variants/demons_and_thieves.h"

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
constexpr const char* kAlternatingFelt = "felt_02.png";
constexpr const char* kSuitFelt = "felt_03.png";
constexpr int kMirroredWasteGaps = 3;

// The top card is one rank above the card, or the card is an ace and the top card a king.
bool oneRankAboveOrAceOnKing(const PlayingCard* card, const PlayingCard* top) {
  // The top card is the one already in the column, so a 6 fits on a 7 because 7 == 6 + 1. The
  // second test closes the circle from ace to king, which the sum alone can't do.
  return top->rank() == card->rank() + 1 || (rules::isAce(card) && rules::isKing(top));
}
// Demon half: the other colour, a face-up top card, one rank below (or an ace on a king).
bool buildsDownAlternatingAceOnKing(const PlayingCard* card, const PlayingCard* top) {
  return top->isFaceUp() && top->color() != card->color() && oneRankAboveOrAceOnKing(card, top);
}
// Thieves half: the same suit, a face-up top card, one rank below (or an ace on a king).
bool buildsDownInSuitAceOnKing(const PlayingCard* card, const PlayingCard* top) {
  return top->isFaceUp() && top->suit() == card->suit() && oneRankAboveOrAceOnKing(card, top);
}
}  // namespace

DemonsAndThieves::DemonsAndThieves() {
  setNumberOfPlayers(1);
}

bool DemonsAndThieves::isColumn(BitHolder* holder) const {
  return isOneOf(columns_, holder);
}
bool DemonsAndThieves::isFoundation(BitHolder* holder) const {
  return isOneOf(foundations_, holder);
}
bool DemonsAndThieves::isAlternatingColumn(BitHolder* holder) const {
  // Relies on setUpBoard having stored the alternating columns first, at indices 0 to 3.
  for (int i = 0; i < kAlternatingColumns; ++i)
    if (columns_[static_cast<std::size_t>(i)] == holder) return true;
  return false;
}

void DemonsAndThieves::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const float W = layer.width, H = layer.height;
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float P = f.pitch, w = f.width, h = f.height, G = f.gap, g = f.halfGap;
  f.applyCardSize();
  const float topY = f.topRowY(H);

  const float stockX = g + w;
  stock_ = placePile(gameLayer_, Deck::initWithPlayingCards(kPacks), {mirroredX(mirrored_, W, stockX), topY},
                     role::kStock, nullptr, true);
  stock_->shuffle();
  const float wasteX = stockX + P;
  float shownWasteX = mirroredX(mirrored_, W, wasteX);
  // Mirrored, the waste moves three gaps to the left when several cards show at once. With the
  // one-card turn this class returns, the shift is skipped.
  if (mirrored_ && turnOverCardCount() > 1) shownWasteX -= kMirroredWasteGaps * G;
  waste_ = static_cast<MultiDeck*>(
      placePile(gameLayer_, MultiDeck::create(), {shownWasteX, topY}, role::kKlondikeWaste, nullptr, false));
  waste_->setShowMultiple(turnOverCardCount() > 1);
  for (int i = 0; i < kFoundations; ++i) {
    const float x = wasteX + 2 * G + P + static_cast<float>(i) * P;
    foundations_[static_cast<std::size_t>(i)] =
        placePile(gameLayer_, Deck::create(), {mirroredX(mirrored_, W, x), topY}, role::kFoundation,
                  kFoundationFelt, false);
  }
  // Has to be set before the stock's felt is chosen at the end, since that image is picked from
  // this count.
  redealsLeft_ = redeals();

  // Mirrored, the columns start near the left edge; otherwise they start beyond the first pitch,
  // which leaves room for the reserve under the stock.
  const float left = mirrored_ ? std::floor(w / 2) : P + 2 * G + g + w / 2;
  eng::Rect frame(left, G, w, H - h - 4 * G);
  // One card height is taken off before dividing, so ten full steps plus the last card fill the
  // frame: eleven cards fit without compression.
  const eng::Size spacing(0, std::floor((frame.size.height - h) / kSpacingSteps));
  // The fan keeps the step above; the frame it is compressed into stops short of the menu bar.
  keepFrameAboveMenuBar(this, frame);

  // The reserve fans down under the stock.
  eng::Rect reserveFrame = frame;
  // Taken from the stock's final position, so the reserve follows it in the mirrored layout too.
  reserveFrame.origin.x = stock_->getPositionX() - w / 2;
  reserve_ = placeColumn(gameLayer_, reserveFrame, {w / 2, h / 2}, spacing, nullptr, false, role::kReserve);
  dealIntoStack(stock_, reserve_, kReserveCards - 1, 1);

  for (int c = 0; c < kColumns; ++c) {
    const bool alternating = c < kAlternatingColumns;
    eng::Rect columnFrame = frame;
    columnFrame.origin.x += static_cast<float>(c) * P;
    Stack* column = placeColumn(gameLayer_, columnFrame, {w / 2, h / 2}, spacing,
                                alternating ? kAlternatingFelt : kSuitFelt, true, role::kTableau);
    columns_[static_cast<std::size_t>(c)] = column;
    // An alternating column gets 0 + 1 cards and a suit column 4 + 1. With the 13 of the reserve
    // that makes 13 + 4 + 25 = 42 dealt, leaving 62 of the 104 in the stock.
    dealIntoStack(stock_, column, alternating ? 0 : kSuitColumnCards - 1, 1);
  }
  stock_->setContents(redealFeltName(redealsLeft_));
}

// Any face-up run leaves the Demon half; elsewhere only a run of one suit going down by one.
bool DemonsAndThieves::canBitMoveFrom(Bit* bit, BitHolder* from) {
  if (busy_) return false;
  auto* run = dynamic_cast<DraggedStack*>(bit);
  // A single card passes here whatever its holder; canBitMoveFromTo still turns down anything
  // coming from the stock.
  if (!run) return true;
  if (!isSingleOrFaceUpRun(bit)) return false;
  return isAlternatingColumn(from) || rules::isRunBuiltBy(run->bits(), rules::buildsDownInSuit);
}

bool DemonsAndThieves::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // The waste and the reserve are barred only as targets, so their cards can still be played from
  // them.
  if (busy_ || from == stock_ || to == stock_ || to == waste_ || to == reserve_) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  if (isFoundation(to)) return !isRun(bit) && rules::fitsFoundationUpInSuit(card, getCard(to));
  if (!isColumn(to)) return false;
  PlayingCard* top = getCard(to);
  // An empty column of either half takes any card, or any run that canBitMoveFrom let go.
  if (!top) return true;
  return isAlternatingColumn(to) ? buildsDownAlternatingAceOnKing(card, top)
                                 : buildsDownInSuitAceOnKing(card, top);
}

bool DemonsAndThieves::clickedBit(Bit* bit) {
  return klondikeTap(this, bit, stock_, waste_, turnOverCardCount(), foundations_, columns_);
}

void DemonsAndThieves::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // Done for every source and not just the columns, so the reserve's next card is turned up as
  // well.
  turnUpTopCard(from);
  CardGame::bitMovedFromTo(bit, from, to);
}

bool DemonsAndThieves::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stock_) return false;
  return redeal();
}

bool DemonsAndThieves::redeal() {
  // Both tests come before any change, so a refused redeal leaves the stock and waste as they
  // were.
  if (!redealAllowed(redealsLeft_) || !stock_->empty()) return false;
  redealWasteAndRecord(this, stock_, waste_);
  return true;
}

bool DemonsAndThieves::canStillRedeal() {
  return wasteCanBeTurnedAgain(stock_, waste_, redealsLeft_);
}

bool DemonsAndThieves::undoActionFinished() {
  // The stock's felt depends on the redeals left, which an undo can change, so the image is
  // brought back in line.
  restoreRedealImage(this, stock_);
  return true;
}

Player* DemonsAndThieves::checkForWinner() {
  return everyPileHolds(foundations_, kFoundations, serial::kCardsPerSuit) ? getPlayer(0) : nullptr;
}

namespace {
// The constant exists for its initialiser, which registers the game during static initialisation.
const bool registered = registerGame(kDemonsAndThieves, []() -> CardGame* { return new DemonsAndThieves; });
}  // namespace
