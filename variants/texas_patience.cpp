/*
 * Runs Texas Patience and its stricter relative TexasFury, both with a stock, a reserve row,
 * foundations and columns built down in alternating colours. canBitMoveFromTo holds the placing
 * rules, and clickedBit hands the same rules to the tap search, so taps and other moves agree. A
 * tap on the stock deals onto the columns through redeal, which ends the turn itself.
 */
#include "variants/texas_patience.h"

#include <cmath>

#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {
constexpr const char* kFoundationFelt = "felt_a.png";
constexpr const char* kColumnFelt = "felt_k.png";
}  // namespace

ExpertSolitaire::ExpertSolitaire() {
  setNumberOfPlayers(1);
}

// The dynamic type marks the stricter game, so a class derived from TexasFury would follow its
// rules too.
bool ExpertSolitaire::isFury() const {
  return dynamic_cast<const TexasFury*>(this) != nullptr;
}
bool ExpertSolitaire::isColumn(BitHolder* holder) const {
  return isOneOf(columns_, holder);
}
bool ExpertSolitaire::isFoundation(BitHolder* holder) const {
  return isOneOf(foundations_, holder);
}

// The stock has to be created and shuffled first, since the reserve and then the columns are dealt
// from it. Columns keep their left-to-right places when the board is mirrored; the stock, reserve
// and foundations change sides.
void ExpertSolitaire::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const float W = layer.width, H = layer.height;
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float a = f.pitch, cw = f.width, ch = f.height, d = f.gap, e = f.halfGap;
  f.applyCardSize();
  const float topY = f.topRowY(H);

  const float stockX = e + 2 * cw;
  stock_ = placePile(gameLayer_, Deck::initWithPlayingCards(kPacks), {mirroredX(mirrored_, W, stockX), topY},
                     role::kStock, nullptr, true);
  stock_->shuffle();

  eng::Rect rowFrame(std::floor(3 * d + 3 * cw), std::floor(H - ch - d), W / 2 - d - cw, ch);
  const eng::Size rowSpacing(std::floor((rowFrame.size.width - cw) / kReserveSteps), 0);
  // A frame is placed by its left edge, so its width must come off as well: in a layer 1000 wide,
  // a frame at 350 with width 400 moves to 250.
  if (mirrored_) rowFrame.origin.x = W - rowFrame.origin.x - rowFrame.size.width;
  reserve_ =
      placeColumn(gameLayer_, rowFrame, {cw / 2, ch / 2}, rowSpacing, nullptr, false, role::kKlondikeWaste);
  reserve_->setMirrored(mirrored_);
  dealIntoStack(stock_, reserve_, 0, kReserveCards);

  for (int i = 0; i < kFoundations; ++i) {
    const float x = stockX + static_cast<float>(kFoundationOffset + i) * a;
    foundations_[static_cast<std::size_t>(i)] =
        placePile(gameLayer_, Deck::create(), {mirroredX(mirrored_, W, x), topY}, role::kFoundation,
                  kFoundationFelt, false);
  }

  // There is no redeal: the stock is dealt onto the columns until it is gone.
  redealsLeft_ = 0;
  // The felt is picked from redealsLeft_, so the count must be set before this call.
  stock_->setContents(redealFeltName(redealsLeft_));

  eng::Rect frame(e + 2.5f * cw, d, cw, H - ch - 4 * d);
  const eng::Size spacing(0, std::floor((frame.size.height - ch) / kSpacingSteps));
  // The fan keeps the step above; the frame it is compressed into stops short of the menu bar.
  keepFrameAboveMenuBar(this, frame);
  for (int j = 0; j < kColumns; ++j) {
    // Each column shifts its own copy of the frame, so offsets are counted from the first column
    // and don't add up.
    eng::Rect columnFrame = frame;
    columnFrame.origin.x += static_cast<float>(j) * a;
    Stack* column =
        placeColumn(gameLayer_, columnFrame, {cw / 2, ch / 2}, spacing, kColumnFelt, true, role::kTableau);
    columns_[static_cast<std::size_t>(j)] = column;
    dealIntoStack(stock_, column, kColumnCards[static_cast<std::size_t>(j)] - 1, 1);
  }
}

// In TexasFury a run must build down in alternating colours to be lifted. In the other game a
// face-up first card is enough, whatever the order of the cards lying on it.
bool ExpertSolitaire::canBitMoveFrom(Bit* bit, BitHolder*) {
  if (busy_) return false;
  auto* run = dynamic_cast<DraggedStack*>(bit);
  if (!run) return true;
  if (isFury()) return rules::isRunBuiltBy(run->bits(), rules::buildsDownAlternating);
  PlayingCard* first = movingCard(bit);
  return first && first->isFaceUp();
}

// The order of the tests carries the rules. Foundations are handled before the TexasFury test, so
// there a reserve card can still go to a foundation but not to a column. Nothing may be placed on
// the reserve, and the stock neither gives nor takes cards by a move.
bool ExpertSolitaire::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || from == stock_ || to == stock_ || to == reserve_) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  // Foundations take one card at a time, so a run is refused even when its first card would fit.
  if (isFoundation(to)) return !isRun(bit) && rules::fitsFoundationUpInSuit(card, getCard(to));
  if (isFury() && from == reserve_) return false;
  if (isColumn(to)) return rules::fitsColumnAlternatingKingOnEmpty(card, getCard(to));
  return false;
}

bool ExpertSolitaire::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  BitHolder* holder = bit->getHolder();
  if (holder == stock_) return redeal();
  // The search asks this for each candidate, which keeps a tap from making a move that
  // canBitMoveFromTo forbids.
  auto takes = [&](BitHolder* to) { return canBitMoveFromTo(bit, holder, to); };
  BitHolder* target = klondikeTapTarget(bit, holder, foundations_, columns_, takes);
  return target && playAndRecord(this, bit, holder, target);
}

// Deals from the stock onto the columns as one turn. An empty stock returns false before endTurn,
// so a useless tap adds no turn.
bool ExpertSolitaire::redeal() {
  if (stock_->empty()) return false;
  dealOneOntoEach(stock_, columns_, [](Stack*) {});
  endTurn();
  deckDeal();
  return true;
}

// Only a column has its new top card turned up; a move out of the reserve skips this. The turn
// comes before the base class handles the move.
void ExpertSolitaire::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (isColumn(from)) turnUpTopCard(from);
  CardGame::bitMovedFromTo(bit, from, to);
}

// Here a redeal means another deal from the stock, so it is possible as long as the stock holds a
// card.
bool ExpertSolitaire::canStillRedeal() {
  return !stock_->empty();
}

bool ExpertSolitaire::undoActionFinished() {
  restoreRedealImage(this, stock_);
  return CardGame::undoActionFinished();
}

// The game is won when every foundation holds a full suit; cards left elsewhere are not looked at.
Player* ExpertSolitaire::checkForWinner() {
  return everyPileHolds(foundations_, kFoundations, serial::kCardsPerSuit) ? getPlayer(0) : nullptr;
}

namespace {
// Initialising these constants registers the two games; each factory returns a new game object.
const bool registeredTexas = registerGame(kTexasPatience, []() -> CardGame* { return new ExpertSolitaire; });
const bool registeredFury = registerGame(kTexasFury, []() -> CardGame* { return new TexasFury; });
}  // namespace
