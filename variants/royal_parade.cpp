/*
 * Runs the game from the deal to the win check. Setup places the stock, the aces pile, a grid of
 * three rows and eight reserves, and gives every grid place a user value from which the move rules
 * later recover the base rank of its row. A tap deals from the stock, throws an ace away or looks
 * for a grid place using the same test as a dragged card. A win is read from card counts alone,
 * with no separate progress kept.
 */
#include "variants/royal_parade.h"

#include <algorithm>
#include <cmath>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"
#include "variants/variant_helpers.h"

RoyalParade::RoyalParade() {
  setNumberOfPlayers(1);
}

void RoyalParade::setUpBoard() {
  const auto [W, H] = gameLayer_->getContentSize();
  // Three rows of the grid and a reserve card under them must fit above the menu bar: on a low screen
  // the height sets the pitch.
  const float base = menuBarTopInLayer(gameLayer_);
  // The smaller pitch wins. With W = 1200, H = 400 and base = 0, the width gives 100 and the
  // height gives floor(400 / 6.1) = 65, so 65 is used.
  const CardFigures f = CardFigures::onPitch(
      std::min(std::floor(W / kPitchDivisor), std::floor((H - base) / kHeightPitchDivisor)));
  const float P = f.pitch, w = f.width, h = f.height, G = f.gap;
  f.applyCardSize();

  stock_ = Deck::initWithPlayingCards(2);
  stock_->shuffle();
  const float stockX = std::floor(w + 3 * G);
  // Mirroring swaps the sides of the stock and the aces pile; the grid and the reserves keep their
  // order.
  stock_->setPosition(eng::Vec2(mirrored_ ? W - stockX : stockX, cardAtBottom()));
  stock_->setTag(role::kStock);
  gameLayer_->addChild(stock_);

  acesPile_ = Deck::create();
  const float acesX = W - (w + 3 * G);
  acesPile_->setPosition(eng::Vec2(mirrored_ ? W - acesX : acesX, std::floor(H - h / 2 - 2 * G)));
  acesPile_->setTag(role::kCanfieldWaste);
  acesPile_->setContents("felt_a.png");
  gameLayer_->addChild(acesPile_);

  for (int k = 0; k < kRows; ++k) {
    const float y = std::floor(H - h / 2 - k * h - (k + 2) * G);
    for (int i = 0; i < kPlacesPerRow; ++i) {
      Deck* place = Deck::create();
      place->setPosition(eng::Vec2(3 * w + G / 2 + i * P, y));
      place->setUserValue(kBaseValueOffset + kFirstBaseRank + k);
      place->setTag(role::kFoundation);
      place->showCount(false);
      place->setContents(feltNameForRank(kFirstBaseRank + k));
      gameLayer_->addChild(place);
      grid_[k * kPlacesPerRow + i] = place;
    }
  }

  // The first 2, then the first 3 after it, then the first 4 after that start the three rows; the
  // cards passed over wait on the aces pile and go back onto the stock.
  int wanted = 0;
  // The ranks are sought in order, so a 3 met before the first 2 is passed over like any other
  // card.
  for (int looked = 0; wanted < kRows && looked < kBaseSearchLimit; ++looked) {
    auto* card = static_cast<PlayingCard*>(stock_->removeTopCard());
    if (!card) break;
    if (card->rank() == kFirstBaseRank + wanted) {
      grid_[wanted * kPlacesPerRow]->addCard(card);
      card->setFaceUp(true);
      ++wanted;
    } else {
      acesPile_->addCard(card);
    }
  }
  stock_->addCards(acesPile_->removeAllCards());

  // These places take whatever comes, so many start with a card that does not fit their row. With
  // the reserves below, 24 + 8 = 32 cards leave the stock, and the remaining 72 make nine full
  // taps.
  for (int i = 1; i < kPlacesPerRow; ++i) {
    for (int k = 0; k < kRows; ++k) {
      Card* card = stock_->removeTopCard();
      grid_[k * kPlacesPerRow + i]->addCard(card);
      card->setFaceUp(true);
    }
  }

  // The half card width added by the start position puts each reserve's centre under a grid
  // column, at about 3w + G / 2.
  eng::Rect frame(2.5f * w + std::floor(G / 2), base + G, w, H - 3.5f * h - base);
  const eng::Size spacing(0, std::floor((frame.size.height - h) / kSpacingSteps));
  for (int i = 0; i < kReserves; ++i) {
    Stack* reserve = Stack::initWithStartPosAndSpacing(eng::Vec2(w / 2, h / 2), spacing);
    reserve->setFrame(frame);
    frame.origin.x += P;
    reserve->setDragsRuns(false);
    reserve->setTag(role::kReserve);
    gameLayer_->addChild(reserve);
    Card* card = stock_->removeTopCard();
    reserve->addBit(card);
    card->setFaceUp(true);
    reserves_[i] = reserve;
  }

  redealsLeft_ = 0;
  stock_->setContents("felt_0.png");
}

bool RoyalParade::canBitMoveFrom(Bit* bit, BitHolder*) {
  return !busy_ && !isRun(bit);
}

// An empty place passes. In the top row 2, 5, 8 is valid, while a lone 9 is not.
bool RoyalParade::holdsValidParade(Deck* place) {
  const int base = place->getUserValue() - kBaseValueOffset;
  int expected = base;
  for (Card* card : place->cards()) {
    if (static_cast<PlayingCard*>(card)->rank() != expected) return false;
    expected += kRankStep;
  }
  return true;
}

bool RoyalParade::canBitMoveFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (busy_ || from == stock_ || to == stock_ || !to) return false;
  PlayingCard* card = movingCard(bit);
  if (!card) return false;
  if (to == acesPile_) return card->rank() == serial::kAce;
  if (to->getUserValue() < kBaseValueOffset) return false;
  auto* place = dynamic_cast<Deck*>(to);
  if (!place) return false;
  const int base = place->getUserValue() - kBaseValueOffset;
  PlayingCard* top = CardGame::getCard(place);
  if (!top) return card->rank() == base;
  if (dynamic_cast<RoyalParadeSuit*>(this) && card->suit() != top->suit()) return false;
  // The card count gives the next rank: a top-row place holding 2 and 5 needs 2 + 3 * 2 = 8. A
  // place dealt a wrong card accepts nothing until that card has moved away.
  return holdsValidParade(place) && card->rank() == base + kRankStep * place->getCardCount();
}

bool RoyalParade::clickedBit(Bit* bit) {
  if (!bit || busy_) return false;
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (!card) return false;
  BitHolder* from = card->getHolder();
  if (from == stock_) {
    for (Stack* reserve : reserves_) {
      Card* dealt = stock_->removeTopCard();
      if (!dealt) break;
      reserve->addBit(dealt);
      dealt->setFaceUpPretty(true);
    }
    deckDeal();
    endTurn();
    return true;
  }
  // Aces go before the grid search because no row has a place for them.
  if (card->rank() == serial::kAce) {
    if (from == acesPile_) return false;
    animateAndPlaceBitFromTo(card, from, acesPile_);
    endTurn();
    return true;
  }
  if (!card->isFaceUp()) {
    card->setFaceUpPretty(true);
    return true;
  }
  // The first fitting place wins, top row first. A card's own place never matches, since its count
  // already includes that card.
  for (Deck* place : grid_) {
    if (!canBitMoveFromTo(card, from, place)) continue;
    return playAndRecord(this, card, from, place);
  }
  return false;
}

void RoyalParade::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  if (from->getTag() == role::kFoundation && to->getTag() == role::kFoundation) score_ += kGridMovePoints;
  CardGame::bitMovedFromTo(bit, from, to);
}

Player* RoyalParade::checkForWinner() {
  // A finished place holds four cards, such as 2, 5, 8 and jack, so 24 * 4 + 8 aces = 104. A
  // misfit blocks its place at one card, so the total cannot be reached with one left.
  int placed = acesPile_->getCardCount();
  for (Deck* place : grid_) placed += place->getCardCount();
  return placed >= kAllCards ? getPlayer(0) : nullptr;
}

namespace {
const bool registeredParade = registerGame(kRoyalParade, []() -> CardGame* { return new RoyalParade; });
const bool registeredSuited =
    registerGame(kRoyalParadeSuited, []() -> CardGame* { return new RoyalParadeSuit; });
}  // namespace
