/*
 * Implements the moves and scoring shared by the card games. A placement hands the card to its new
 * holder at once, and the animation only lets the picture catch up. animateAndPlaceBitFromTo
 * records no turn and no score, so bitMovedFromTo has to follow it, as in autoMove, to play the
 * sound, score the move and store the turn. The busy_ flag covers the handover and is cleared
 * while the animation may still be running.
 */
#include "game/card_game.h"

#include <cmath>
#include <cstdio>

#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/table_entry.h"

namespace {

constexpr int kDealSounds = 3;

struct RolePoints {
  int from;
  int to;
  int points;
};

// Standard points by the roles of the source and target holders.
constexpr RolePoints kStandardPoints[] = {
    {role::kStock, role::kCanfieldWaste, 250},      {role::kStock, role::kKlondikeWaste, 250},
    {role::kCanfieldWaste, role::kTableau, 250},    {role::kKlondikeWaste, role::kTableau, 250},
    {role::kCanfieldWaste, role::kFoundation, 500}, {role::kStock, role::kFoundation, 500},
    {role::kKlondikeWaste, role::kFoundation, 500}, {role::kTableau, role::kFoundation, 500},
    {role::kReserve, role::kTableau, 1500},         {role::kReserve, role::kFoundation, 1000},
    {role::kFoundation, role::kTableau, -750},      {role::kTableau, role::kCanfieldWaste, 250},
};

}  // namespace

CardGame::CardGame() {
  mirrored_ = TarrowSolitaire::pref_getPreference(prefMirrored);
}

CardGame::~CardGame() = default;

// The direction matters: tableau to foundation gives 500 and the way back -750. An unlisted pair
// gives 0.
int CardGame::standardPoints(int fromRole, int toRole) {
  for (const RolePoints& row : kStandardPoints) {
    if (row.from == fromRole && row.to == toRole) return row.points;
  }
  return 0;
}

int CardGame::cashPoints(int fromRole, int toRole) {
  // A move between two foundations counts as taken back.
  if (fromRole == role::kFoundation) return -kCashPerCard;
  if (toRole == role::kFoundation) return kCashPerCard;
  return 0;
}

// A null holder counts as role 0. Standard points are multiplied before the floor at 0, so 500
// less 750 ends at 0, while cash may go below zero and is also written to the statistics.
void CardGame::score(Bit*, BitHolder* from, BitHolder* to) {
  const int fromRole = from ? from->getTag() : 0;
  const int toRole = to ? to->getTag() : 0;
  if (scoreType() == kStandardScore) {
    score_ += standardPoints(fromRole, toRole) * multiplier();
    if (score_ < 0) score_ = 0;
    return;
  }
  score_ += cashPoints(fromRole, toRole);
  StatTracking::setStat(statCash, score_);
}

void CardGame::deckDeal() {
  if (!TarrowSolitaire::pref_getPreference(prefSound)) return;
  char name[32];
  std::snprintf(name, sizeof name, "cards_deal%d.wav", eng::RandomHelper::random_int(0, kDealSounds - 1));
  eng::AudioEngine::getInstance()->playEffect(name);
}

void CardGame::bitMovedFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  deckDeal();
  // Scoring comes before the base call because that call ends the turn and stores score_ in it;
  // reversed, the recorded turn would lack this move's points. Computer moves add none.
  if (!computerMove_) score(bit, from, to);
  BrixGame::bitMovedFromTo(bit, from, to);
}

PlayingCard* CardGame::getCard(BitHolder* holder) {
  if (auto* stack = dynamic_cast<Stack*>(holder)) return dynamic_cast<PlayingCard*>(stack->topBit());
  if (auto* deck = dynamic_cast<Deck*>(holder)) return dynamic_cast<PlayingCard*>(deck->topCard());
  return nullptr;
}

// Subtracting the layer's own y turns the height into layer coordinates: with a bar of 50, a card
// height of 100 and a layer at 10, the result is floor(50 + 60 - 10) = 100.
float CardGame::cardAtBottom() {
  const float layerY = gameLayer_ ? gameLayer_->getPositionY() : 0.0f;
  return std::floor(TarrowSolitaire::barHeight() + 0.6f * Card::cardSize().height - layerY);
}

void CardGame::alignDeckWithStack(Deck* deck, Stack* stack) {
  if (!deck || !stack) return;
  deck->setPositionX(stack->getPositionX());
}

void CardGame::completeAction0(eng::Node*, Bit* bit) {
  if (bit) bit->setPickedUp(false);
}

void CardGame::completeAction1(eng::Node*, BitHolder* holder) {
  if (holder) holder->setHighlighted(false);
}

void CardGame::completeAction2(eng::Node*, BitHolder* holder, int) {
  if (holder) holder->setHighlighted(false);
}

bool CardGame::animateAndPlaceBitFromTo(Bit* bit, BitHolder* from, BitHolder* to) {
  return animateAndPlaceBitFromTo(bit, from, to, true);
}

bool CardGame::animateAndPlaceBitFromTo(Bit* bit, BitHolder* from, BitHolder* to, bool animated) {
  if (!bit || !from || !to || bit->getHolder() != from || busy_) return false;
  busy_ = true;
  // Keep the piece alive while it changes hands.
  bit->retain();
  // Taken while the piece is still placed relative to its old holder; the later steps change its
  // parent and position.
  const eng::Vec2 startWorld = from->convertToWorldSpace(bit->getPosition());

  if (auto* stack = dynamic_cast<Stack*>(from)) {
    stack->removeBitFromStack(bit);
  } else if (auto* deck = dynamic_cast<Deck*>(from)) {
    deck->removeTopCard();
  }
  bit->setPickedUp(true);
  to->setHighlighted(true);
  bit->removeFromParentAndCleanup(false);

  if (auto* stack = dynamic_cast<Stack*>(to)) {
    stack->addBit(bit);
  } else if (auto* deck = dynamic_cast<Deck*>(to)) {
    deck->addCard(dynamic_cast<Card*>(bit));
  }
  // The position after the add is taken as the resting place. The piece is then put back where it
  // started, in the coordinates of its new holder, so it can travel there.
  const eng::Vec2 target = bit->getPosition();
  bit->stopAllActions();
  bit->setPosition(to->convertToNodeSpace(startWorld));
  to->setLocalZOrder(Bit::kMovingHolderZ);
  bit->setLocalZOrder(Bit::kMovingZ);

  const float m = TarrowSolitaire::getTimeMultiplier();
  to->runAction(eng::Sequence::create(
      eng::DelayTime::create(kPlaceSettleDelay * m),
      eng::CallFuncN::create([this, to](eng::Node* n) { completeAction1(n, to); }), nullptr));
  if (animated) {
    const float distance = bit->getPosition().distance(target);
    // The minimum of 1 prevents division by zero. A move of 3 card widths at m = 1 takes 3 * 0.05
    // = 0.15 seconds, alongside 0.1 for the scaling.
    const float width = std::max(1.0f, Card::cardSize().width);
    eng::FiniteTimeAction* move = eng::EaseInOut::create(
        eng::MoveTo::create(m * kPlaceSecondsPerCardWidth * distance / width, target), 2.0f);
    move->setTag(Bit::kMoveActionTag);
    bit->runAction(eng::Sequence::create(
        eng::Spawn::create(
            eng::ScaleTo::create(kPlaceScaleSeconds * m, Card::getCardScaleX(), Card::getCardScaleY()), move,
            nullptr),
        eng::Spawn::create(eng::CallFuncN::create([this, to](eng::Node* n) { completeAction2(n, to, 0); }),
                           eng::CallFuncN::create([this, bit](eng::Node* n) { completeAction0(n, bit); }),
                           nullptr),
        nullptr));
  } else {
    bit->setScaleX(Card::getCardScaleX());
    bit->setScaleY(Card::getCardScaleY());
    bit->setPickedUp(false);
  }
  bit->release();
  busy_ = false;
  return true;
}

void CardGame::autoMove() {
  if (busy_) return;
  // The returned list is ignored; what counts here are the auto-move fields read right after the
  // search.
  isThereAMove(nullptr);
  if (autoMoveAvailable_) {
    BitHolder* source = BitHolder::getUndoBitFor(autoMoveSource_);
    BitHolder* target = BitHolder::getUndoBitFor(autoMoveTarget_);
    Bit* card = getCard(source);
    auto* playing = dynamic_cast<Card*>(card);
    if (card && target && playing && playing->isFaceUp() && animateAndPlaceBitFromTo(card, source, target))
      bitMovedFromTo(card, source, target);
  }
  autoMoveAvailable_ = false;
  // Searches again after the flag is cleared, so the results reflect the table as it stands after
  // any move made above.
  isThereAMove(nullptr);
}
