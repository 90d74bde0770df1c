/*
 * Keeps an ordered pile of cards, with index 0 at the bottom and the end of the list on top, and
 * puts its top card on the table. The list owns the cards, while heldBit_ is a plain pointer to
 * the one shown. Methods that change the list mostly finish in showTopCard, which brings the new
 * top card into this node, sets the z-orders and updates the badge. Those that skip it leave the
 * display as it was until the next call. Dragging takes the card off the list at once, so a failed
 * drag has to be given back through cancelDragBit.
 */
#include "pieces/deck.h"

#include <cstdio>

#include "pieces/dragged_stack.h"
#include "pieces/playing_card.h"
#include "table/table_entry.h"

// arc4random (the C library's generator) shuffles the decks.
#include <stdlib.h>

namespace {

eng::Sprite* cardSizedSprite(const char* frameName) {
  eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
  if (!sprite) return nullptr;
  resizeSprite(sprite, Card::cardSize());
  sprite->setPosition(Card::cardCenter());
  return sprite;
}

}  // namespace

Deck* Deck::create() {
  auto* deck = new Deck();
  if (!deck->initDeck()) {
    delete deck;
    return nullptr;
  }
  deck->autorelease();
  return deck;
}

bool Deck::initDeck() {
  if (!init()) return false;
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Card::cardSize());
  setScale(1.0f);
  setTag(kDeckTag);
  TarrowSolitaire::addBitOrHolder(this);
  if (TarrowSolitaire::pref_getPreference(prefShowCounts)) showCount(true);
  showTopCard();
  mask_ = cardSizedSprite(kMaskFrame);
  // Below zero, so it stays behind the cards, whose z-orders start at index 0.
  if (mask_) addChild(mask_, -1);
  return true;
}

Deck* Deck::initWithRangeOfCards(int first, int last, int count) {
  Deck* deck = create();
  if (!deck) return nullptr;
  // Both ends are included: 1 to 13 with a count of 2 gives 26 cards, the second 13 on top. No
  // card is shown until something calls showTopCard.
  for (int copy = 0; copy < count; ++copy) {
    for (int n = first; n <= last; ++n) {
      PlayingCard* card = PlayingCard::initWithSerialNumber(n);
      card->setPosition(0, 0);
      deck->cards_.pushBack(card);
    }
  }
  return deck;
}

Deck* Deck::initWithPlayingCards(int count) {
  return initWithRangeOfCards(1, serial::kCardsPerPack, count);
}

// The pointer is cleared before the list lets go of its cards, so it cannot dangle while the base
// destructor runs.
Deck::~Deck() {
  // The shown card is a plain pointer into the list, not a reference of its own.
  heldBit_ = nullptr;
  if (contents_) contents_->removeFromParentAndCleanup(true);
  if (mask_) mask_->removeFromParentAndCleanup(true);
  if (countBadge_) countBadge_->removeFromParentAndCleanup(true);
  cards_.clear();
}

std::string Deck::badgeFrameName(int count) {
  // Counts above 99 share one frame; 7 gives "b07.png".
  if (count > 99) return "b99p.png";
  char name[32];
  std::snprintf(name, sizeof name, "b%02d.png", count);
  return name;
}

Card* Deck::topCard() const {
  return cards_.empty() ? nullptr : cards_.back();
}

Card* Deck::shownCard() const {
  return static_cast<Card*>(heldBit_);
}

void Deck::addCard(Card* card) {
  if (!card) return;
  cards_.pushBack(card);
  card->setLocalZOrder(1);
  showTopCard();
}

void Deck::addCardAtBottom(Card* card) {
  if (!card) return;
  cards_.insert(0, card);
  // A card put in at the bottom is also the top one only when it is alone.
  if (cards_.size() == 1) showTopCard();
}

void Deck::addCards(const eng::RefVector<Card>& list) {
  for (Card* card : list) cards_.pushBack(card);
  showTopCard();
}

// Leaves the shown card, z-orders and badge alone; a later showTopCard brings them up to date.
void Deck::addCardsNoPeeking(const eng::RefVector<Card>& list) {
  for (Card* card : list) cards_.pushBack(card);
}

Card* Deck::removeTopCard() {
  if (cards_.empty()) return nullptr;
  Card* card = cards_.back();
  // Keep the card alive for the caller until the end of the frame.
  card->retain();
  card->autorelease();
  cards_.popBack();
  // Cleared because showTopCard leaves heldBit_ as it is when the list is empty. The card itself
  // stays a child of this node, so its next holder can move it from where it lies.
  heldBit_ = nullptr;
  showTopCard();
  return card;
}

eng::RefVector<Card> Deck::removeAllCards() {
  // The copy holds its own references, so clearing the member list does not free the cards.
  eng::RefVector<Card> list = cards_;
  for (Card* card : list) card->removeFromParentAndCleanup(true);
  cards_.clear();
  heldBit_ = nullptr;
  if (countBadge_) countBadge_->setVisible(false);
  return list;
}

bool Deck::addBit(Bit* bit) {
  if (!bit) return false;
  if (auto* run = dynamic_cast<DraggedStack*>(bit)) {
    bool added = false;
    // Each card becomes the top one in turn, and showing it moves it out of the run's node, which
    // is how the run ends up without children. A refused piece stops the loop, but those before it
    // stay added; an empty run returns false.
    for (Bit* piece : run->bits()) {
      added = addBit(piece);
      if (!added) break;
    }
    // A dropped run that is empty now leaves the table; it stays alive until the end of the frame.
    if (run->getParent() && run->getChildrenCount() == 0) {
      run->retain();
      run->autorelease();
      run->removeFromParentAndCleanup(true);
    }
    return added;
  }
  auto* card = dynamic_cast<Card*>(bit);
  if (!card) return false;
  cards_.pushBack(card);
  card->setLocalZOrder(1);
  showTopCard();
  return true;
}

void Deck::flip() {
  eng::RefVector<Card> turned;
  // Walking from the top down reverses the order as well as the sides: A, B, C with C on top
  // becomes C, B, A with A on top.
  for (int i = static_cast<int>(cards_.size()) - 1; i >= 0; --i) {
    Card* card = cards_.at(static_cast<size_t>(i));
    // Read before resetCard, which sets the flag to face down.
    const bool wasUp = card->isFaceUp();
    card->setPosition(Card::cardCenter());
    card->resetCard();
    card->setFaceUp(!wasUp);
    turned.pushBack(card);
  }
  cards_ = turned;
  showTopCard();
}

void Deck::faceup() {
  for (int i = static_cast<int>(cards_.size()) - 1; i >= 0; --i)
    cards_.at(static_cast<size_t>(i))->setFaceUp(true);
  showTopCard();
}

void Deck::shuffle() {
  if (cards_.size() < 2) return;
  eng::RefVector<Card> shuffled;
  while (!cards_.empty()) {
    const auto r = static_cast<size_t>(arc4random() % static_cast<uint32_t>(cards_.size()));
    // The new list takes its reference before the old one drops its own, so the card survives the
    // move. The loop condition keeps the modulus above zero.
    shuffled.pushBack(cards_.at(r));
    cards_.erase(r);
  }
  cards_ = shuffled;
}

bool Deck::isObsolete(Card* card) const {
  const int index = cards_.index(card);
  // With three cards and the top one shown, only index 1 qualifies; the bottom card keeps its
  // place in the node.
  return index > 0 && card != shownCard();
}

void Deck::bringCardTo(Card* card, const eng::Vec2& to) {
  eng::Node* parent = card->getParent();
  if (parent == this) {
    card->setPosition(to);
  } else if (parent) {
    // Leaving the old parent with cleanup stops the card's running actions, a turn with them: a card
    // turned up on the stock and taken by a fanned waste before the turn shows its face would keep
    // its back for good.
    const eng::Vec2 from = adoptPiece(card, true);
    // Has to follow adoptPiece, which stops the old actions, and come before animateToDeck, whose
    // new actions that cleanup would stop too.
    card->settleFace();
    animateToDeck(card, from, to);
  } else {
    card->setPosition(to);
    addChild(card);
  }
}

void Deck::showTopCard() {
  Card* top = topCard();
  if (top && top != shownCard()) {
    Card* former = shownCard();
    const float m = TarrowSolitaire::getTimeMultiplier();
    // While the new top card flies in, the former one stays visible beneath it and is taken off
    // after m seconds. The retain keeps it alive for the delayed call, which releases it.
    if (former && cards_.index(former) > 0 && top->getParent() && m > 0) {
      former->retain();
      runAction(eng::Sequence::create(eng::DelayTime::create(m),
                                      eng::CallFuncN::create([this, former](eng::Node* n) {
                                        removeObsoleteCard(n, former);
                                        former->release();
                                      }),
                                      nullptr));
    }
    heldBit_ = top;
    bringCardTo(top, Card::cardCenter());
  }
  // Overrides the z-order of 1 given when a card is added, so drawing order follows list order.
  for (size_t i = 0; i < cards_.size(); ++i) cards_.at(i)->setLocalZOrder(static_cast<int>(i));
  updateBadge();
}

void Deck::updateBadge() {
  if (!countBadge_) return;
  setContentsOfSprite(countBadge_, badgeFrameName(getCardCount()));
  // Sized again after the frame change, because the scale depends on the content size of the new
  // frame.
  setCountScale(kBadgeSide);
  countBadge_->setVisible(getCardCount() > 1);
}

void Deck::removeObsoleteCard(eng::Node*, Card* card) {
  // Checked again because the pile may have changed during the delay: if the card above was taken,
  // this one is the shown card and must stay.
  if (card && isObsolete(card) && card->getParent()) card->removeFromParentAndCleanup(false);
}

void Deck::animateToDeck(Card* card, const eng::Vec2& fromWorld, const eng::Vec2& to) {
  const eng::Vec2 from = convertToNodeSpace(fromWorld);
  const float m = TarrowSolitaire::getTimeMultiplier();
  // With no distance to cover or a multiplier of zero, the card goes straight to its final place
  // and scale.
  if (from != to && m > 0) {
    card->setPosition(from);
    card->runAction(eng::Spawn::create(
        eng::MoveTo::create(kSettleMoveSeconds * m, to),
        eng::ScaleTo::create(kSettleScaleSeconds * m, Card::getCardScaleX(), Card::getCardScaleY()),
        nullptr));
  } else {
    card->setPosition(to);
    card->setScaleX(Card::getCardScaleX());
    card->setScaleY(Card::getCardScaleY());
  }
}

void Deck::animateToDeck(Card* card, const eng::Vec2& fromWorld) {
  animateToDeck(card, fromWorld, Card::cardCenter());
}

void Deck::showCount(bool on) {
  if (on && !countBadge_) {
    countBadge_ = eng::Sprite::createWithSpriteFrameName(badgeFrameName(getCardCount()));
    if (!countBadge_) {
      // Without the badge art the badge still exists, as an empty sprite of the right place.
      countBadge_ = eng::Sprite::create();
    }
    const eng::Size card = Card::cardSize();
    countBadge_->setPosition(card.width / 2 + card.width * kBadgeOffsetX,
                             card.height / 2 - card.height * kBadgeOffsetY);
    addChild(countBadge_, kBadgeZ);
    setCountScale(kBadgeSide);
    countBadge_->setVisible(getCardCount() > 1);
  } else if (!on && countBadge_) {
    countBadge_->removeFromParentAndCleanup(true);
    countBadge_ = nullptr;
  }
}

void Deck::setCountScale(float s) {
  if (!countBadge_) return;
  // The badge is a square measured by card width: 0.5 on a card 100 wide gives 50 by 50.
  const float side = Card::cardSize().width * s;
  resizeSprite(countBadge_, {side, side});
}

void Deck::setContents(const std::string& name) {
  contents_ = replaceContents(contents_, name, Card::cardCenter());
}

bool Deck::empty() {
  return cards_.empty();
}

Bit* Deck::canDragBit(Bit* bit) {
  // Only the shown card can be lifted. It leaves the list here, so the next card is already in
  // view during the drag.
  if (!bit || bit != shownCard()) return nullptr;
  Card* card = shownCard();
  card->retain();
  card->autorelease();
  // The list's reference goes here; the retain and autorelease above keep the card alive for the
  // caller.
  cards_.eraseObject(card);
  heldBit_ = nullptr;
  showTopCard();
  return card;
}

void Deck::cancelDragBit(Bit* bit) {
  auto* card = dynamic_cast<Card*>(bit);
  if (!card) return;
  cards_.pushBack(card);
  card->setLocalZOrder(1);
  showTopCard();
}

// Takes a card or a run wherever it is dropped; no game rule is checked here.
bool Deck::canDropBitAtPoint(Bit* bit, const eng::Vec2&) {
  return dynamic_cast<Card*>(bit) != nullptr || dynamic_cast<DraggedStack*>(bit) != nullptr;
}

bool Deck::dropBitAtPoint(Bit* bit, const eng::Vec2&) {
  return addBit(bit);
}

// Nothing is left to do after a drag, as canDragBit has already taken the card off the list.
void Deck::draggedBitTo(Bit*, BitHolder*) {}

void Deck::setVisible(bool visible) {
  eng::Sprite::setVisible(visible);
}
