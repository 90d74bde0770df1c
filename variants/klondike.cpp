/*
 * Plays one-player games with a stock, a waste, four foundations and seven columns, in which the
 * subclasses change how many cards are turned, how often the waste returns and how the score
 * starts. setUpBoard fixes the geometry, deals the columns and lines the top row up with them.
 * Drags are judged by canBitMoveFrom and canBitMoveFromTo; a tap goes through clickedBit, which
 * turns the stock or finds a target itself, and a completed move ends in bitMovedFromTo, where the
 * next column card is turned up. An empty stock leads to redeal, which moves the waste back and
 * notes in dead_ when its scan finds no playable card.
 */
#include "variants/klondike.h"

#include <cmath>
#include <cstdio>

#include "game/rule_helpers.h"
#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/table_entry.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

namespace {

// The chain stops at the first registration that returns false, so the entries after it depend on
// the earlier ones succeeding.
const bool kRegistered =
    registerGame(kKlondike3Card, []() -> CardGame* { return new KlondikeGame; }) &&
    registerGame(kKlondike1Card, []() -> CardGame* { return new KlondikeOneCard; }) &&
    registerGame(kVegasSolitaire, []() -> CardGame* { return new VegasSolitaire; }) &&
    // Catalogue entries without a game of their own.
    registerGame(kGrandfathersClock, []() -> CardGame* { return new KlondikeOneCard; }) &&
    registerGame(kCaptiveQueens, []() -> CardGame* { return new KlondikeOneCard; });

// Halves away from zero.
float roundHalfAway(float v) {
  return std::round(v);
}

std::string feltForRedeals(int left) {
  // Tested first because the unlimited marker is no real count and must not end up in the file
  // name; a count of 2 gives felt_2.png.
  if (left == CardGame::kUnlimitedRedeals) return "felt_03.png";
  char name[32];
  std::snprintf(name, sizeof name, "felt_%d.png", left);
  return name;
}

}  // namespace

KlondikeGame::KlondikeGame() {
  setNumberOfPlayers(1);
}

void KlondikeGame::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const float w = layer.width;
  const float h = layer.height;
  const float a = std::floor(w / kColumns);
  const float cw = roundHalfAway(kCardWidthOfPitch * a);
  const float ch = roundHalfAway(kCardAspect * cw);
  const float d = a - cw;
  Card::setCardSize({cw, ch});
  const float topY = std::floor(h - ch / 2 - d);

  stock_ = Deck::initWithPlayingCards(1);
  stock_->shuffle();
  stock_->setPosition(mirrored_ ? w - cw : cw, topY);
  stock_->setTag(role::kStock);
  gameLayer_->addChild(stock_);

  waste_ = MultiDeck::create();
  float wasteX = 2 * a;
  if (mirrored_) {
    wasteX = w - wasteX;
    // A waste that shows several cards at once is moved a further three gaps left on the mirrored
    // board.
    if (turnOverCardCount() > 1) wasteX -= 3 * d;
  }
  waste_->setPosition(wasteX, topY);
  waste_->setTag(role::kKlondikeWaste);
  gameLayer_->addChild(waste_);
  waste_->setShowMultiple(turnOverCardCount() > 1);
  waste_->showCount(false);

  for (int i = 0; i < kFoundations; ++i) {
    Deck* foundation = Deck::create();
    const float x = 4 * a - d + static_cast<float>(i) * a;
    foundation->setPosition(mirrored_ ? w - x : x, topY);
    foundation->setContents("felt_a.png");
    foundation->showCount(false);
    foundation->setTag(role::kFoundation);
    gameLayer_->addChild(foundation);
    foundations_[static_cast<size_t>(i)] = foundation;
  }

  // The order matters: startScore may replace the count, as VegasSolitaire does with 0, and the
  // stock's picture has to show the final one.
  redealsLeft_ = redeals();
  startScore();
  stock_->setContents(feltForRedeals(redealsLeft_));

  // As computed here, the frame's top is at h - ch - 3 * d and the top row's lower edge near h -
  // ch - d, which leaves about two gaps between them.
  eng::Rect frame(std::floor(d / 2), d, cw, h - ch - 4 * d);
  Stack::longFrame(frame);
  const int steps = w < h ? kPortraitSpacingSteps : kLandscapeSpacingSteps;
  // Dividing the height left over after one card lets steps + 1 cards lie in a column before it
  // outgrows the frame.
  const eng::Size spacing(0, std::floor((frame.size.height - ch) / static_cast<float>(steps)));
  for (int i = 0; i < kColumns; ++i) {
    Stack* column = Stack::initWithStartPosAndSpacing({cw / 2, ch / 2}, spacing);
    eng::Rect columnFrame = frame;
    columnFrame.origin.x += static_cast<float>(i) * a;
    column->setFrame(columnFrame);
    column->setContents("felt_k.png");
    column->setDragsRuns(true);
    column->setTag(role::kTableau);
    gameLayer_->addChild(column);
    columns_[static_cast<size_t>(i)] = column;
    // Column i gets i + 1 cards, 28 in all, which leaves 24 in the stock. Only the last card of
    // each column is turned up.
    for (int k = 0; k <= i; ++k) {
      Card* card = stock_->removeTopCard();
      card->removeFromParentAndCleanup(true);
      column->addBit(card);
    }
    if (auto* last = dynamic_cast<Card*>(column->topBit())) last->setFaceUp(true);
  }
  if (scoreType() == kCashScore) {
    if (TarrowSolitaire* table = TarrowSolitaire::instance()) table->updateCanPlay();
  }
  dead_ = false;

  // Done last because the columns must exist. The plain board pairs the stock with column 0, the
  // waste with 1 and the foundations with 3 to 6; the mirrored one uses 6, 5 and 0 to 3. A waste
  // showing several cards keeps the position set above.
  const bool oneCard = turnOverCardCount() == 1;
  if (mirrored_) {
    alignDeckWithStack(stock_, columns_[6]);
    if (oneCard) alignDeckWithStack(waste_, columns_[5]);
    for (int i = 0; i < kFoundations; ++i)
      alignDeckWithStack(foundations_[static_cast<size_t>(i)], columns_[static_cast<size_t>(i)]);
  } else {
    alignDeckWithStack(stock_, columns_[0]);
    if (oneCard) alignDeckWithStack(waste_, columns_[1]);
    for (int i = 0; i < kFoundations; ++i)
      alignDeckWithStack(foundations_[static_cast<size_t>(i)], columns_[static_cast<size_t>(i + 3)]);
  }
}

void KlondikeGame::startScore() {}

void VegasSolitaire::startScore() {
  // Overrides the count that setUpBoard took from redeals(), so the waste never goes back to the
  // stock.
  redealsLeft_ = 0;
  score_ = StatTracking::getStat(statCash);
  // The score carries on from the stored cash. The stake is taken and saved only for a deal made
  // outside the table's initialising; during it the balance is just read.
  if (!TarrowSolitaire::isInitialising()) {
    score_ -= kVegasStake;
    StatTracking::setStat(statCash, score_);
  }
}

bool KlondikeGame::isColumn(BitHolder* holder) const {
  for (Stack* column : columns_) {
    if (column == holder) return true;
  }
  return false;
}

bool KlondikeGame::isFoundation(BitHolder* holder) const {
  for (Deck* foundation : foundations_) {
    if (foundation == holder) return true;
  }
  return false;
}

bool KlondikeGame::canBitMoveFrom(Bit* bit, BitHolder*) {
  if (busy_) return false;
  if (auto* run = dynamic_cast<DraggedStack*>(bit)) {
    auto* first = dynamic_cast<Card*>(run->firstBit());
    // The whole run is judged by its first card. Single cards pass here even when face down;
    // clickedBit sorts those out itself.
    return first && first->isFaceUp();
  }
  return true;
}

// The move search asks this for every pair of holders, so the target is matched against the game's own
// holders before any card is looked at.
bool KlondikeGame::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || from == stock_ || to == stock_ || to == waste_) return false;
  const bool foundation = isFoundation(to);
  if (!foundation && !isColumn(to)) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  if (foundation) {
    // Foundations take one card at a time, so a run is refused even if its leading card would fit.
    if (isRun(bit)) return false;
    return rules::fitsFoundationUpInSuit(card, getCard(to));
  }
  return rules::fitsColumnAlternatingKingOnEmpty(card, getCard(to));
}

BitHolder* KlondikeGame::firstFoundationFor(Bit* bit, BitHolder* from) {
  PlayingCard* card = movingCard(bit);
  for (Deck* foundation : foundations_) {
    // The run test of canBitMoveFromTo is missing here, so callers must pass a single card, as
    // clickedBit does. If several foundations fit, the lowest index wins.
    if (foundation != from && rules::fitsFoundationUpInSuit(card, getCard(foundation))) return foundation;
  }
  return nullptr;
}

BitHolder* KlondikeGame::firstColumnFor(Bit* bit, BitHolder* from) {
  for (Stack* column : columns_) {
    if (column != from && canBitMoveFromTo(bit, from, column)) return column;
  }
  return nullptr;
}

bool KlondikeGame::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  BitHolder* from = bit->getHolder();
  auto* run = dynamic_cast<DraggedStack*>(bit);
  // The cards of a run sit in the dragged stack, so the holder they came from is that stack's
  // parent.
  if (run) from = dynamic_cast<BitHolder*>(run->getParent());
  auto* card = dynamic_cast<Card*>(bit);
  if (card && from == stock_) {
    for (int i = 0; i < turnOverCardCount(); ++i) {
      Card* top = stock_->removeTopCard();
      // A short stock is no error: with two cards left and three to turn, two are turned.
      if (!top) break;
      waste_->addCard(top);
      top->setFaceUpPretty(true);
    }
    deckDeal();
    endTurn();
    return true;
  }
  // Must follow the stock branch, since a tap on the stock is what turns its cards up.
  if (card && !card->isFaceUp()) return false;
  BitHolder* target = nullptr;
  if (run) {
    target = firstColumnFor(run, from);
  } else {
    // A single card prefers a foundation and tries the columns only when none fits.
    target = firstFoundationFor(bit, from);
    if (!target) target = firstColumnFor(bit, from);
  }
  if (!target || !from) return false;
  if (!animateAndPlaceBitFromTo(bit, from, target)) return false;
  bitMovedFromTo(bit, from, target);
  return true;
}

void KlondikeGame::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (isColumn(from)) {
    // The moved cards have already left, so the top is now the card they covered. An emptied
    // column has no top and is skipped.
    if (auto* top = dynamic_cast<Card*>(static_cast<Stack*>(from)->topBit())) top->setFaceUpPretty(true);
  }
  CardGame::bitMovedFromTo(bit, from, to);
}

bool KlondikeGame::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stock_) return false;
  return redeal();
}

bool KlondikeGame::redeal() {
  if (!(redealsLeft_ == kUnlimitedRedeals || redealsLeft_ > 0) || !stock_->empty()) return false;
  const int t = turnOverCardCount();
  const eng::RefVector<Card>& waste = waste_->cards();
  bool playable = false;
  // With t = 3 this looks at indices 2, 5, 8 and so on, the last card of each full group of three.
  // It has to run before the waste is emptied, because the reference follows the live pile, and
  // with busy_ false, because canBitMoveFromTo refuses everything otherwise. t must be at least 1.
  for (size_t pos = static_cast<size_t>(t - 1); pos < waste.size() && !playable;
       pos += static_cast<size_t>(t)) {
    Card* card = waste.at(pos);
    for (Deck* foundation : foundations_) playable = playable || canBitMoveFromTo(card, waste_, foundation);
    for (Stack* column : columns_) playable = playable || canBitMoveFromTo(card, waste_, column);
  }
  // The flag does not stop the re-deal, and it stays set until setUpBoard clears it.
  if (!playable) dead_ = true;

  stock_->addCardsNoPeeking(waste_->removeAllCards());
  stock_->flip();
  // Only a limited count is used up. Going from 1 to 0 shows felt_0.png, and the test at the top
  // then refuses the next re-deal.
  if (redealsLeft_ > 0) {
    --redealsLeft_;
    stock_->setContents(feltForRedeals(redealsLeft_));
  }
  endTurn();
  deckDeal();
  return true;
}

bool KlondikeGame::canStillRedeal() {
  // With both piles empty there is nothing to turn over again. Unlike redeal, this does not ask
  // for an empty stock, so it tells whether a re-deal can still come later.
  if (stock_->empty() && waste_->empty()) return false;
  return redealsLeft_ > 0 || redealsLeft_ == kUnlimitedRedeals;
}

void KlondikeGame::showRedealImage() {
  stock_->setContents(feltForRedeals(redealsLeft_));
}

bool KlondikeGame::undoActionFinished() {
  const bool done = BrixGame::undoActionFinished();
  if (redealsLeft_ < 0) redealsLeft_ = redeals();
  // An unlimited game keeps the same picture throughout, so only a limited count needs it redrawn.
  if (redealsLeft_ == kUnlimitedRedeals) return done;
  showRedealImage();
  return done;
}

Player* KlondikeGame::checkForWinner() {
  for (Deck* foundation : foundations_) {
    // Counting is enough, because foundations accept only the next card of their suit: 13 on each
    // means the whole pack is home. A null entry means the board has not been set up.
    if (!foundation || foundation->getCardCount() < serial::kCardsPerSuit) return nullptr;
  }
  return getPlayer(0);
}
