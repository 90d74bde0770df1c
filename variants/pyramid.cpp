/*
 * Clears cards off the board in pairs or as single kings, and gathers them on one discard pile.
 * setUpBoard() gives the piles user values, which the move checks read to tell covered slots from
 * free piles. A drop passes canBitMoveFromTo() and then bitMovedFromTo(), which takes both cards
 * of a pair away. A tap goes through clickedBit(), which plays a king, turns a stock card or asks
 * redeal() for the waste. redealsLeft_ links the deal, redeal(), the stock's felt and undo.
 */
#include "variants/pyramid.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/rule_helpers.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/playing_card.h"
#include "variants/layout_figures.h"
#include "variants/registry.h"
#include "variants/slot_piles.h"

namespace {
constexpr const char* kUnlimitedFelt = "felt_03.png";

// A count of 2 gives "felt_2.png" and 0 gives "felt_0.png"; a negative count means unlimited and
// has its own image.
std::string redealsFelt(int redealsLeft) {
  if (redealsLeft < 0) return kUnlimitedFelt;
  char name[32];
  std::snprintf(name, sizeof name, "felt_%d.png", redealsLeft);
  return name;
}

Deck* placePile(eng::Node* layer, float x, float y, int tag, int value) {
  Deck* pile = Deck::create();
  pile->setPosition(eng::Vec2(x, y));
  pile->setTag(tag);
  pile->setUserValue(value);
  layer->addChild(pile);
  return pile;
}
}  // namespace

Pyramid::Pyramid() {
  setNumberOfPlayers(1);
}

void Pyramid::setUpBoard() {
  const CardFigures f =
      fitPyramid(gameLayer_, kPitchDivisor, kRows, [this](const CardFigures&) { return cardAtBottom(); });
  const float W = f.layerWidth;
  const float H = f.layerHeight;
  const float y = f.topRowY(H);
  auto x = [&](float unmirrored) { return mirrored_ ? W - unmirrored : unmirrored; };

  // The whole stock lies face up: its top card can be paired at once.
  stock_ = Deck::initWithPlayingCards(1);
  stock_->shuffle();
  stock_->faceup();
  stock_->setPosition(eng::Vec2(x(f.halfGap + f.width / 2), y));
  stock_->setUserValue(kPileValue);
  stock_->setTag(role::kStock);
  redealsLeft_ = kStartRedeals;
  showRedealImage();
  gameLayer_->addChild(stock_);

  // Stock, waste, discard and slots are created in the order of the holder numbers in the header
  // (0, 1, 2, then from 3), so reordering these steps would break those constants.
  waste_ = placePile(gameLayer_, x(f.halfGap + f.width / 2 + f.pitch), y, role::kKlondikeWaste, kPileValue);
  waste_->showCount(false);
  discard_ = placePile(gameLayer_, x(W - (f.halfGap + f.width / 2)), y, role::kFoundation, kDiscardValue);
  discard_->showCount(false);

  dealPyramid(gameLayer_, stock_, f, false, slots_);

  // The pyramid has taken its 21 cards by now: of 52 the stock holds 31, and 30 after this one.
  Card* first = stock_->removeTopCard();
  waste_->addCard(first);
  if (first) first->setFaceUp(true);
}

void Pyramid::showRedealImage() {
  stock_->setContents(redealsFelt(redealsLeft_));
}

// The user value decides: the discard's -1 is refused, 15 to 20 and 99 pass at once, and 0 to 14
// depend on the slots that cover them. The five upper rows hold 1+2+3+4+5 = 15 slots, hence 14 as
// the last covered one.
bool Pyramid::canBitMoveFrom(Bit*, BitHolder* from) {
  if (!from || busy_) return false;
  if (!dynamic_cast<Deck*>(from) || from->getUserValue() < 0) return false;
  if (from->getUserValue() > kLastCoveredSlot) return true;
  return slotIsFree(slots_, pyramidCovers(from->getUserValue(), kRows));
}

// Apart from a king on the discard, the target's top card must be free to move as well: a 9 pairs
// with a free 4 but not with a covered one. An empty pile has no top card and refuses.
bool Pyramid::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || !canBitMoveFrom(bit, from) || !to) return false;
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (rules::isKing(card) && to->getTag() == role::kFoundation) return true;
  auto* pile = dynamic_cast<Deck*>(to);
  if (!card || !pile) return false;
  auto* top = dynamic_cast<PlayingCard*>(pile->topCard());
  return top && canBitMoveFrom(top, pile) && rules::ranksMakeThirteen(card, top);
}

// Expects the dropped card to lie on the target already, so two removals take it and its partner.
// A king on the discard is already in place and skips that step. The base class is given discard_
// as the destination, whichever pile was hit.
void Pyramid::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (auto* target = dynamic_cast<Deck*>(to)) {
    // A pair: the dropped card and the card it was dropped on both leave.
    if (target != discard_) {
      for (int i = 0; i < 2; ++i) {
        if (Card* card = target->removeTopCard()) discard_->addCard(card);
      }
    }
    hideIfSlot(target);
    if (dynamic_cast<Deck*>(from)) hideIfSlot(from);
  }
  CardGame::bitMovedFromTo(bit, from, discard_);
}

bool Pyramid::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (!card) return false;
  BitHolder* holder = card->getHolder();
  // Tested before the stock branch, so a tapped king on top of the stock is discarded and not
  // turned onto the waste.
  if (rules::isKing(card) && canBitMoveFrom(card, holder)) {
    animateAndPlaceBitFromTo(card, holder, discard_);
    deckDeal();
    hideIfSlot(holder);
    bitMovedFromTo(card, holder, discard_);
    return true;
  }
  if (holder == stock_) {
    Card* turned = stock_->removeTopCard();
    waste_->addCard(turned);
    if (turned) turned->setFaceUpPretty(true);
    deckDeal();
    endTurn();
    return true;
  }
  if (holder == waste_) return redeal();
  return false;
}

bool Pyramid::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stock_) return false;
  return redeal();
}

bool Pyramid::redeal() {
  // From the starting 2 the count falls to 1 and then 0, where this refuses.
  if (redealsLeft_ == 0 || !stock_->empty()) return false;
  // An unlimited count (only from a foreign state string) stays unlimited.
  if (redealsLeft_ > 0) --redealsLeft_;
  showRedealImage();
  waste_->flip();
  stock_->addCards(waste_->removeAllCards());
  stock_->faceup();
  endTurn();
  return true;
}

// Tells whether a redeal can still come, not whether one is possible now: cards left in the stock
// stop redeal() but not this.
bool Pyramid::canStillRedeal() {
  if (stock_->empty() && waste_->empty()) return false;
  return redealsLeft_ > 0 || redealsLeft_ == kUnlimitedRedeals;
}

bool Pyramid::undoActionFinished() {
  if (redealsLeft_ < 0) redealsLeft_ = redeals();
  showRedealImage();
  showSlotsHoldingCards(slots_);
  return true;
}

// Only slot 0 is tested, so cards left in the stock or waste don't prevent a win.
Player* Pyramid::checkForWinner() {
  return slots_[0] && slots_[0]->empty() ? getPlayer(0) : nullptr;
}

namespace {
[[maybe_unused]] const bool registered = registerGame(kPyramid, []() -> CardGame* { return new Pyramid; });
}  // namespace
