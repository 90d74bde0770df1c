/*
 * Lays out a one-pack patience in which four columns receive cards from the stock and give them up
 * to a discard pile. setUpBoard has to run before play, since the rule methods compare holders
 * with the piles it stores. Drops are judged by canBitMoveFromTo and taps by clickedBit; both ask
 * outrankedInSuit whether a card may be discarded, and both refuse while busy_ is set.
 */
#include "variants/aces_up.h"

#include <cmath>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "table/table_entry.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"

namespace {
constexpr const char* kFelt = "felt_03.png";
}  // namespace

AcesUp::AcesUp() {
  setNumberOfPlayers(1);
}

void AcesUp::setUpBoard() {
  const auto [W, H] = gameLayer_->getContentSize();
  const CardFigures f = CardFigures::forPitch(W, kPitchDivisor);
  const float a = f.pitch, cw = f.width, ch = f.height, d = f.gap;
  f.applyCardSize();

  const float stockX = std::floor(d / 2) + cw + a / 2;
  const float topY = std::floor(H - ch / 2 - d);
  stock_ = Deck::initWithPlayingCards(1);
  stock_->shuffle();
  stock_->setPosition(eng::Vec2(mirrored_ ? W - stockX : stockX, topY));
  stock_->setTag(role::kStock);
  gameLayer_->addChild(stock_);

  const float discardX = stockX + 5 * a + d;
  discard_ = Deck::create();
  discard_->setPosition(eng::Vec2(mirrored_ ? W - discardX : discardX, topY));
  discard_->setTag(role::kFoundation);
  gameLayer_->addChild(discard_);
  discard_->showCount(false);

  eng::Rect frame(std::floor(d / 2) + 1.5f * cw, d, cw, H - ch - 4 * d);
  // One card height comes off before dividing, so ten steps plus a whole card fit the frame: a
  // height of 600 with cards 100 high gives steps of 50.
  const eng::Size spacing(0, std::floor((frame.size.height - ch) / kSpacingSteps));
  frame.origin.x += 1.5f * a;
  // The reference stores each new column straight into columns_. One card for each leaves 48 in
  // the stock, enough for twelve full deals.
  for (auto& column : columns_) {
    column = Stack::initWithStartPosAndSpacing(eng::Vec2(cw / 2, ch / 2), spacing);
    column->setFrame(frame);
    column->setContents(kFelt);
    column->setDragsRuns(false);
    frame.origin.x += a;
    column->setTag(role::kTableau);
    gameLayer_->addChild(column);
    Card* card = stock_->removeTopCard();
    column->addBit(card);
    card->setFaceUp(true);
  }

  redealsLeft_ = kUnlimitedRedeals;
  stock_->setContents(kFelt);
}

bool AcesUp::canBitMoveFrom(Bit*, BitHolder* from) {
  return !busy_ && from != discard_;
}

int AcesUp::columnIndex(BitHolder* holder) const {
  for (int i = 0; i < kColumns; ++i) {
    if (columns_[i] == holder) return i;
  }
  return -1;
}

// Only column tops count, and pokerRank puts aces high: a five of hearts can go while a nine of
// hearts tops another column, but an ace never can.
bool AcesUp::outrankedInSuit(PlayingCard* card) const {
  if (!card) return false;
  for (Stack* column : columns_) {
    auto* top = dynamic_cast<PlayingCard*>(column->topBit());
    if (!top || top == card) continue;
    if (top->suit() == card->suit() && top->pokerRank() > card->pokerRank()) return true;
  }
  return false;
}

bool AcesUp::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || from == discard_ || to == stock_) return false;
  if (columnIndex(to) >= 0) return to->empty();
  return to == discard_ && outrankedInSuit(dynamic_cast<PlayingCard*>(bit));
}

bool AcesUp::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  BitHolder* holder = bit->getHolder();
  if (holder == stock_) {
    for (Stack* column : columns_) {
      Card* card = stock_->removeTopCard();
      if (!card) break;
      column->addBit(card);
      card->setFaceUpPretty(true);
    }
    endTurn();
    return true;
  }
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (holder == discard_ || !card || columnIndex(holder) < 0) return false;
  // Only a column's top card can leave it.
  if (static_cast<Stack*>(holder)->topBit() != card || !outrankedInSuit(card)) return false;
  return playAndRecord(this, card, holder, discard_);
}

// Only discards score; moves into empty columns are free.
void AcesUp::score(Bit*, BitHolder*, BitHolder* to) {
  if (to == discard_) score_ += kDiscardPoints;
}

// Aces are never outranked, so 48 is the most the discard can reach. The null test covers a call
// before setUpBoard.
Player* AcesUp::checkForWinner() {
  return discard_ && discard_->getCardCount() >= kCardsToWin ? getPlayer(0) : nullptr;
}

namespace {
const bool registered = registerGame(kAcesUp, []() -> CardGame* { return new AcesUp; });
}  // namespace
