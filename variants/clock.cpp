/*
 * Lays out and plays two clock games on a shared ClockFace, which turns an hour into a position
 * and a rotation. Each target place carries the rank it accepts as its user value, and the move
 * tests compare a card's rank with it. In both games bitMovedFromTo keeps play going: ClockGame
 * turns up the next card of the pile belonging to the rank just played, and GermanClock deals a
 * stock card to the waste. GermanClock also tracks currentSuit_, the suit that must be played
 * until the top cards of all places show it.
 */
#include "variants/clock.h"

#include <algorithm>
#include <cmath>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "variants/layout_figures.h"
#include "variants/pile_moves.h"
#include "variants/registry.h"

namespace {
// The clock stands in the middle of the band between the menu bar's row and the top of the layer; its
// radii are shares of `radiusBase`.
ClockFace clockFaceFor(const eng::Size& layer, float bandBottom, float radiusBase) {
  return {eng::Vec2(layer.width / 2, bandBottom + (layer.height - bandBottom) / 2), radiusBase};
}

// userValue is what the move tests compare with a card's rank, so a pile that takes no played
// cards needs a value that matches no rank.
Deck* makePlace(eng::Layer* layer, const eng::Vec2& at, int tag, int userValue) {
  Deck* deck = Deck::create();
  deck->setPosition(at);
  deck->setTag(tag);
  deck->setUserValue(userValue);
  layer->addChild(deck);
  return deck;
}
}  // namespace

float ClockFace::hourRotation(int hour) {
  // The remainder sends the last hour to 0 degrees, the top of the clock.
  return static_cast<float>(hour % kHours) * kDegreesPerHour;
}

eng::Vec2 ClockFace::hourPosition(int hour, float radius) const {
  const float theta = eng::degreesToRadians(hourRotation(hour));
  // Sine gives x and cosine y, so angles run clockwise from the top: 0 degrees points up and 90 to
  // the right.
  return centre + eng::Vec2(std::sin(theta), std::cos(theta)) * (radius * radiusBase);
}

ClockGame::ClockGame() {
  setNumberOfPlayers(1);
}

void ClockGame::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  CardFigures f = CardFigures::forPitch(layer.width, kPitchDivisor);
  f.applyCardSize();
  // The outer piles reach nearly to the band's edges: the band's height (or on a tall screen the
  // layer's width) is the radius base.
  auto faceFor = [&] {
    // Reads f by reference, so a second call after the cards shrink gives a new band and centre.
    const float bandBottom = cardAtBottom() - f.height / 2;
    return clockFaceFor(layer, bandBottom, std::min(layer.width, layer.height - bandBottom));
  };
  ClockFace face = faceFor();
  // In a short band the outer piles would cover the ends of their hours: the cards then shrink until a
  // gap's width separates the two rings.
  const float ringGap = (kPileRadius - kHourRadius) * face.radiusBase - f.gap;
  if (f.height > ringGap) {
    // The height is worked out again from the rounded width, so both are whole numbers and stay
    // close to the card's proportions.
    f.width = std::round(ringGap / CardFigures::kCardAspect);
    f.height = std::round(CardFigures::kCardAspect * f.width);
    f.applyCardSize();
    face = faceFor();
  }

  centre_ = Deck::initWithPlayingCards(1);
  centre_->shuffle();
  centre_->setPosition(eng::Vec2(layer.width / 2 - f.width / 2 - f.gap, face.centre.y));
  centre_->setTag(role::kStock);
  gameLayer_->addChild(centre_);

  king_ = makePlace(gameLayer_, eng::Vec2(layer.width / 2 + f.width / 2 + f.gap, face.centre.y),
                    role::kFoundation, serial::kKing);
  king_->setContents("felt_k.png");

  for (int hour = 1; hour <= ClockFace::kHours; ++hour) {
    Deck* place = makePlace(gameLayer_, face.hourPosition(hour, kHourRadius), role::kFoundation, hour);
    place->setContents(feltNameForRank(hour));
    place->showCount(false);
    place->setRotation(ClockFace::hourRotation(hour));
    hours_[hour - 1] = place;

    Deck* pile = makePlace(gameLayer_, face.hourPosition(hour, kPileRadius), role::kTableau, kPileValue);
    pile->setRotation(ClockFace::hourRotation(hour));
    // Each hour's pile takes its cards from the centre; what remains there serves as the kings'
    // pile, and its top card starts the game.
    for (int k = 0; k < kCardsPerPile; ++k) pile->addCard(centre_->removeTopCard());
    piles_[hour - 1] = pile;
  }
  if (Card* top = centre_->topCard()) top->setFaceUp(true);
}

Deck* ClockGame::placeForRank(int rank) const {
  if (rank == serial::kKing) return king_;
  return rank >= 1 && rank <= ClockFace::kHours ? hours_[rank - 1] : nullptr;
}

// A card already lying on the place of its rank matches its holder's value and so stays put.
bool ClockGame::canBitMoveFrom(Bit* bit, BitHolder* from) {
  auto* card = dynamic_cast<PlayingCard*>(bit);
  return !busy_ && card && card->isFaceUp() && from && card->rank() != from->getUserValue();
}

bool ClockGame::canBitMoveFromTo(Bit* bit, BitHolder*, BitHolder* to) {
  auto* card = dynamic_cast<PlayingCard*>(bit);
  return !busy_ && card && card->isFaceUp() && to && to->getUserValue() == card->rank();
}

bool ClockGame::clickedBit(Bit* bit) {
  auto* card = dynamic_cast<PlayingCard*>(bit);
  BitHolder* from = card ? card->getHolder() : nullptr;
  if (!card || !canBitMoveFrom(card, from)) return false;
  Deck* target = placeForRank(card->rank());
  return playAndRecord(this, card, from, target);
}

void ClockGame::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // The rank played, not the source, picks the next pile: a seven taken from any pile turns up the
  // top of piles_[6]. An exhausted pile turns up nothing.
  if (auto* card = dynamic_cast<PlayingCard*>(bit)) {
    // A card played to its hour turns up the next card of that hour's pile; a king, of the centre.
    Deck* next = card->rank() == serial::kKing ? centre_ : piles_[card->rank() - 1];
    if (Card* top = next->topCard()) top->setFaceUpPretty(true);
  }
  score_ += kPointsPerCard;
  CardGame::bitMovedFromTo(bit, from, to);
}

Player* ClockGame::checkForWinner() {
  if (king_->getCardCount() != kCardsPerPile) return nullptr;
  for (Deck* hour : hours_) {
    if (hour->getCardCount() != kCardsPerPile) return nullptr;
  }
  return getPlayer(0);
}

GermanClock::GermanClock() {
  setNumberOfPlayers(1);
}

void GermanClock::setUpBoard() {
  const eng::Size layer = gameLayer_->getContentSize();
  const CardFigures f = CardFigures::forPitch(layer.width, kPitchDivisor);
  f.applyCardSize();
  // One ring of places: it fits the band with the radii as shares of the layer's height (or on a tall
  // screen of its width).
  const ClockFace face =
      clockFaceFor(layer, cardAtBottom() - f.height / 2, std::min(layer.width, layer.height));

  stock_ = Deck::initWithPlayingCards(1);
  stock_->shuffle();
  stock_->setPosition(eng::Vec2(layer.width / 2 - f.width - f.gap, face.centre.y));
  stock_->setTag(role::kStock);
  stock_->setContents("felt_2.png");
  stock_->addCardAtBottom(stock_->removeTopCard());
  gameLayer_->addChild(stock_);

  // The value 0 is below the lowest rank, so the rank test lets no card be played to the waste.
  waste_ = makePlace(gameLayer_, eng::Vec2(layer.width / 2 + f.width + f.gap, face.centre.y),
                     role::kCanfieldWaste, 0);
  waste_->setContents("felt_03.png");
  waste_->showCount(false);

  for (int hour = 1; hour <= ClockFace::kHours; ++hour) {
    Deck* place = makePlace(gameLayer_, face.hourPosition(hour, kHourRadius), role::kFoundation, hour);
    place->setContents(feltNameForRank(hour));
    place->setRotation(ClockFace::hourRotation(hour));
    places_[hour - 1] = place;
  }
  // The king's place takes the slot behind the hours, so loops over places_ include it.
  Deck* king = makePlace(gameLayer_, face.centre, role::kFoundation, serial::kKing);
  king->setContents(feltNameForRank(serial::kKing));
  places_[ClockFace::kHours] = king;

  Card* first = stock_->removeTopCard();
  waste_->addCard(first);
  first->setFaceUpPretty(true);
  currentSuit_ = kNoSuit;
  redealsLeft_ = kStartRedeals;
}

bool GermanClock::canBitMoveFrom(Bit* bit, BitHolder* from) {
  return !busy_ && bit && (from == stock_ || from == waste_);
}

// Three tests must pass: the place's rank, the suit in play if one is set, and a colour opposite
// to the place's top card. A heart can cover a spade but not a diamond.
bool GermanClock::canBitMoveFromTo(Bit* bit, BitHolder*, BitHolder* to) {
  auto* card = dynamic_cast<PlayingCard*>(bit);
  if (busy_ || !card || !card->isFaceUp() || !to || to->getUserValue() != card->rank()) return false;
  if (currentSuit_ != kNoSuit && card->suit() != currentSuit_) return false;
  PlayingCard* top = CardGame::getCard(to);
  return !top || top->color() != card->color();
}

bool GermanClock::clickedBit(Bit* bit) {
  auto* card = dynamic_cast<Card*>(bit);
  if (!card || busy_) return false;
  BitHolder* from = card->getHolder();
  // Turning a stock card by hand bypasses bitMovedFromTo, so it earns no points and leaves
  // currentSuit_ alone.
  if (from == stock_) {
    animateAndPlaceBitFromTo(card, stock_, waste_);
    card->setFaceUpPretty(true);
    deckDeal();
    endTurn();
    return true;
  }
  for (Deck* place : places_) {
    if (!canBitMoveFromTo(card, from, place)) continue;
    return playAndRecord(this, card, from, place);
  }
  return false;
}

void GermanClock::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  // After each card played the next one turns up on the waste by itself.
  if (!stock_->empty() && to != waste_) {
    Card* next = stock_->topCard();
    next->setFaceUpPretty(true);
    animateAndPlaceBitFromTo(next, stock_, waste_);
    deckDeal();
  }
  auto* card = dynamic_cast<PlayingCard*>(bit);
  // A king leaves the suit as it was, so one played while no suit is set does not choose it.
  if (card && card->rank() != serial::kKing) currentSuit_ = card->suit();
  if (currentSuit_ != kNoSuit) {
    // An empty place has no top card and keeps the suit in force. Once hearts top every place, the
    // king's included, the suit is free again, and the colour test then calls for a black card.
    bool allShowSuit = true;
    for (Deck* place : places_) {
      PlayingCard* top = CardGame::getCard(place);
      allShowSuit = allShowSuit && top && top->suit() == currentSuit_;
    }
    if (allShowSuit) currentSuit_ = kNoSuit;
  }
  score_ += kPointsPerCard;
  CardGame::bitMovedFromTo(bit, from, to);
}

bool GermanClock::actionForEmptyHolder(BitHolder* holder) {
  if (busy_ || holder != stock_ || !stock_->empty()) return false;
  if (redealsLeft_ != kUnlimitedRedeals && redealsLeft_ <= 0) return false;
  turnWasteOverOntoStock(stock_, waste_);
  // Only a positive count is used up; the unlimited value passes the test above and is left as it
  // is.
  if (redealsLeft_ > 0) {
    --redealsLeft_;
    stock_->setContents(redealFeltName(redealsLeft_));
  }
  endTurn();
  deckDeal();
  return true;
}

bool GermanClock::canStillRedeal() {
  return (!stock_->empty() || !waste_->empty()) && (redealsLeft_ == kUnlimitedRedeals || redealsLeft_ > 0);
}

bool GermanClock::undoActionFinished() {
  // The suit in play is the top suit of the fullest place (the first of them).
  currentSuit_ = kNoSuit;
  int most = 0;
  for (Deck* place : places_) {
    // The strict comparison keeps the first place on a tie and ensures that getCard finds a card,
    // since an empty place cannot beat 0.
    if (place->getCardCount() > most) {
      most = place->getCardCount();
      currentSuit_ = CardGame::getCard(place)->suit();
    }
  }
  if (redealsLeft_ < 0) redealsLeft_ = kStartRedeals;
  stock_->setContents(redealFeltName(redealsLeft_));
  return true;
}

Player* GermanClock::checkForWinner() {
  for (int hour = 1; hour <= ClockFace::kHours; ++hour) {
    if (getHour(hour)->getCardCount() != kCardsPerHour) return nullptr;
  }
  return getPlayer(0);
}

namespace {
// Initialising these constants enters both games in the registry.
const bool registeredClock = registerGame(kClockPatience, []() -> CardGame* { return new ClockGame; });
const bool registeredGerman = registerGame(kGermanClock, []() -> CardGame* { return new GermanClock; });
}  // namespace
