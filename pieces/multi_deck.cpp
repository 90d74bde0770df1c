/*
 * Adds a fanned display to a deck by replacing the immediate refresh with a delayed one. In fan
 * mode showTopCard starts a timer and pending later lays out whatever the list holds by then;
 * otherwise the plain deck's display is used.
 */
#include "pieces/multi_deck.h"

#include <cmath>

#include "pieces/card.h"
#include "table/table_entry.h"

MultiDeck* MultiDeck::create() {
  auto* deck = new MultiDeck();
  if (!deck->initDeck()) {
    delete deck;
    return nullptr;
  }
  deck->autorelease();
  return deck;
}

void MultiDeck::showTopCard() {
  if (!showMultiple_) {
    Deck::showTopCard();
    return;
  }
  // A redisplay already waiting will read the latest list, so further changes need no timer of
  // their own.
  if (pending_) return;
  pending_ = true;
  const float m = TarrowSolitaire::getTimeMultiplier();
  runAction(eng::Sequence::create(eng::DelayTime::create(kRedisplayDelay * m),
                                  eng::CallFuncN::create([this](eng::Node* n) { pending(n); }), nullptr));
}

void MultiDeck::pending(eng::Node*) {
  Card* top = topCard();
  // The fan is laid out again just when the top card has changed.
  if (top != shownCard()) {
    if (Card* former = shownCard()) former->setLocalZOrder(1);
    if (top) top->setLocalZOrder(2);
    const float m = TarrowSolitaire::getTimeMultiplier();
    const eng::Vec2 centre = Card::cardCenter();
    const float step = getContentSize().width / kFanSteps;
    int below = 0;
    for (int i = getCardCount() - 2; i >= 0; --i, ++below) {
      Card* card = cards_.at(static_cast<size_t>(i));
      if (below < 2) {
        // With a width of 100 the step is 16.67, so the next card lies 16 and the one after it 33
        // to the right of the centre.
        const eng::Vec2 side{centre.x + std::floor(static_cast<float>(below + 1) * step), centre.y};
        bringCardTo(card, side);
        card->setLocalZOrder(below == 0 ? 1 : 0);
      } else if (card->getParent()) {
        card->setLocalZOrder(0);
        if (top && top->getParent() && m > 0) {
          // Deeper cards stay until the fan has settled; the reference keeps the card valid until
          // the delayed check.
          card->retain();
          runAction(eng::Sequence::create(eng::DelayTime::create(kObsoleteDelay * m),
                                          eng::CallFuncN::create([this, card](eng::Node* n) {
                                            removeObsoleteCard(n, card);
                                            card->release();
                                          }),
                                          nullptr));
        } else {
          card->removeFromParentAndCleanup(false);
        }
      }
    }
    heldBit_ = top;
    showCard(top);
  }
  pending_ = false;
}

void MultiDeck::showCard(Card* card) {
  if (!card) return;
  eng::Node* parent = card->getParent();
  if (parent == this) {
    // Adding the card again puts it last among its siblings; the reference carries it through the
    // moment without a parent.
    card->retain();
    card->removeFromParentAndCleanup(false);
    addChild(card);
    card->release();
    card->setPosition(Card::cardCenter());
  } else {
    bringCardTo(card, Card::cardCenter());
  }
  card->setLocalZOrder(kTopZ);
}
