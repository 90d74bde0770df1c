/*
 * Lays an ordered list of cards out as a fan and keeps that fan inside the part of the table that
 * can be seen. The order of cards_ is the source for both positions and z-orders. Cards come in
 * through addBit, and a landing or a removal asks for a refit that waits until nothing on the
 * table is moving. canDragBit takes cards off the list at once, so a drag has to end in
 * cancelDragBit, or in a drop followed by draggedBitTo. Positions are measured from the frame's
 * size, so setFrame belongs before the contents and the cards.
 */
#include "pieces/stack.h"

#include <algorithm>
#include <cmath>

#include "game/card_game.h"
#include "pieces/card.h"
#include "pieces/dragged_stack.h"
#include "table/table_entry.h"

namespace {

// The screen's frame size decides the portrait stretch of a new column.
bool screenIsPortrait() {
  eng::View* view = eng::Director::getInstance()->getView();
  // Without a view the screen counts as landscape, so a column is not stretched.
  if (!view) return false;
  const eng::Size frame = view->getFrameSize();
  return frame.width < frame.height;
}

}  // namespace

Stack* Stack::initWithStartPosAndSpacingAndWrapIntervalAndWrapSpacing(const eng::Vec2& startPos,
                                                                      const eng::Size& spacing,
                                                                      int wrapInterval,
                                                                      const eng::Size& wrapSpacing) {
  auto* stack = new Stack();
  if (!stack->initStack(startPos, spacing, wrapInterval, wrapSpacing)) {
    delete stack;
    return nullptr;
  }
  // The caller gets an autoreleased stack and must retain it or give it a parent to keep it.
  stack->autorelease();
  return stack;
}

Stack* Stack::initWithStartPosAndSpacing(const eng::Vec2& startPos, const eng::Size& spacing) {
  return initWithStartPosAndSpacingAndWrapIntervalAndWrapSpacing(startPos, spacing, kNoWrap, {0, 0});
}

bool Stack::initStack(const eng::Vec2& startPos, const eng::Size& spacing, int wrapInterval,
                      const eng::Size& wrapSpacing) {
  if (!init()) return false;
  spacing_ = spacing;
  // Only vertical fans, with no sideways step, are stretched: a step of 20 becomes 30. Rows keep
  // their spacing.
  if (screenIsPortrait() && spacing_.width == 0) {
    spacing_.height *= kPortraitStretch;
    portraitStretched_ = true;
  }
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Card::cardSize());
  setScale(1.0f);
  startPos_ = startPos;
  wrapInterval_ = wrapInterval;
  wrapSpacing_ = wrapSpacing;
  TarrowSolitaire::addBitOrHolder(this);
  return true;
}

Stack::~Stack() {
  if (contents_) contents_->removeFromParentAndCleanup(true);
  if (mask_) mask_->removeFromParentAndCleanup(true);
  cards_.clear();
}

void Stack::setFrame(const eng::Rect& rect) {
  frame_ = rect;
  const eng::Vec2 anchor = getAnchorPoint();
  // A node's position is where its anchor lies, so the rectangle's corner is shifted by the
  // anchor's share of the size. With the centre anchor, a rectangle at (100, 50) of 200 by 400
  // puts the stack at (200, 250). Cards already in the stack are not laid out again here.
  setPosition(rect.origin.x + rect.size.width * anchor.x, rect.origin.y + rect.size.height * anchor.y);
  setContentSize(rect.size);
}

void Stack::longFrame(eng::Rect& rect) {
  float bottom = 0;
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) {
    if (auto* game = table->getCurrentGame()) bottom = game->cardAtBottom();
  }
  if (!screenIsPortrait()) bottom -= Card::cardSize().height / 2;
  // The top edge is read before the origin changes, because it has to stay put. A rectangle from
  // 300 to 500 with a bottom of 80 becomes 420 high, starting at 80.
  const float top = rect.getMaxY();
  rect.origin.y = bottom;
  rect.size.height = top - bottom;
}

// The empty-place picture goes where card 0 would lie, so the frame and the mirroring must be set
// first. The mask is made once and keeps its first place on later calls.
void Stack::setContents(const std::string& name) {
  const eng::Vec2 place =
      mirrored_ ? eng::Vec2(frame_.size.width - std::floor(startPos_.x), std::floor(startPos_.y))
                : eng::Vec2(std::floor(startPos_.x), frame_.size.height - std::floor(startPos_.y));
  if (!mask_) {
    mask_ = eng::Sprite::createWithSpriteFrameName("ip_deck_mask.png");
    if (mask_) {
      resizeSprite(mask_, Card::cardSize());
      mask_->setPosition(place);
      addChild(mask_, -1);
    }
  }
  contents_ = replaceContents(contents_, name, place);
}

eng::RefVector<Bit> Stack::bits() const {
  return cards_;
}

int Stack::indexOfBit(Bit* bit) const {
  return static_cast<int>(cards_.index(bit));
}

Bit* Stack::topBit() const {
  return cards_.empty() ? nullptr : cards_.back();
}

float Stack::firstCardHeight() const {
  if (cards_.empty()) return 0;
  const Bit* first = cards_.front();
  return first->getContentSize().height * first->getScaleY();
}

eng::Vec2 Stack::fanOffset(int i, float scale) const {
  float upStep = scale;
  float halfBase = scale;
  const float cardHeight = firstCardHeight();
  if (TarrowSolitaire::isPortraitTable() && !cards_.empty()) {
    // The step is judged against the card height. For a card 100 high, a step of 60 is halved to
    // 30, a step of 15 grows to 22.5, and steps from 20 to 50 stay as they are. Face-down cards
    // follow the halving but not the enlargement.
    const float h = spacing_.height;
    if (h > 0.5f * cardHeight) {
      halfBase = upStep = scale * 0.5f;
    } else if (h > 0 && h < 0.2f * cardHeight) {
      upStep = scale * 1.5f;
    }
  }
  eng::Vec2 offset;
  const int count = static_cast<int>(cards_.size());
  for (int k = 0; k < i; ++k) {
    // Positions past the end lay out as face-up cards would.
    const auto* card = k < count ? dynamic_cast<const Card*>(cards_.at(static_cast<size_t>(k))) : nullptr;
    const bool faceUp = k >= count || !card || card->isFaceUp();
    // Each card below position i adds its own step. With a step of 30 and no adjustment, a
    // face-down card followed by a face-up one puts the third card at 15 + 30 = 45. Half spacing
    // makes face-up cards step like face-down ones.
    const float step = (faceUp && !halfSpacing_) ? upStep : 0.5f * halfBase;
    offset.x += step * spacing_.width;
    offset.y += step * spacing_.height;
  }
  return offset;
}

eng::Vec2 Stack::positionForIndex(int i, float scale, float* outBottom) const {
  const eng::Vec2 d = fanOffset(i, scale);
  if (outBottom)
    *outBottom = YREZ - std::floor(frame_.size.height - (d.y + startPos_.y) - firstCardHeight() / 2);
  if (mirrored_) return {frame_.size.width - std::floor(d.x + startPos_.x), std::floor(d.y + startPos_.y)};
  // Offsets run downwards while the node's y axis runs up, hence the subtraction from the frame
  // height. In a frame 400 high, a start of 60 and an offset of 45 give y = 295; mirrored, the
  // same card lies at 105.
  return {std::floor(d.x + startPos_.x), frame_.size.height - std::floor(d.y + startPos_.y)};
}

void Stack::setIndexZOrders() {
  for (size_t k = 0; k < cards_.size(); ++k) cards_.at(k)->setLocalZOrder(static_cast<int>(k));
}

void Stack::moveCardsToFactor(float factor) {
  // While a game is built and dealt (and for a stack that has only just reached the screen) the cards
  // are placed at once, as the rest of the deal is; in play they glide there.
  const bool glide = TarrowSolitaire::getTimeMultiplier() > 0 && !placingAtOnce_;
  for (size_t k = 0; k < cards_.size(); ++k) {
    Bit* card = cards_.at(k);
    const eng::Vec2 to = positionForIndex(static_cast<int>(k), factor);
    if (glide) {
      card->moveTo(to);
    } else {
      // A glide still running under this tag would overwrite the position on its next step.
      card->stopActionByTag(Bit::kMoveActionTag);
      card->setPosition(to);
    }
  }
}

eng::Rect Stack::usableArea() const {
  eng::Rect area(0, 0, frame_.size.width, frame_.size.height);
  TarrowSolitaire* table = TarrowSolitaire::instance();
  const eng::Node* up = getParent();
  while (up && up != table) up = up->getParent();
  // Off the table (being built, or in a test of its own) the frame is all there is.
  if (!table || !up) return area;
  // The part of the table a card may use: the whole screen above the menu bar.
  const eng::Size screen = table->getContentSize();
  // Both corners of the free screen area are brought into the stack's own space and then cut
  // against the frame. If the lowest 50 units of a frame 400 high lie under the menu bar, the area
  // starts at 50 and is 350 high. Without overlap its size is zero, not negative.
  const eng::Vec2 low = convertToNodeSpace(table->convertToWorldSpace({0, TarrowSolitaire::barHeight()}));
  const eng::Vec2 high = convertToNodeSpace(table->convertToWorldSpace({screen.width, screen.height}));
  const float x0 = std::max(0.0f, low.x), y0 = std::max(0.0f, low.y);
  const float x1 = std::min(frame_.size.width, high.x), y1 = std::min(frame_.size.height, high.y);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float Stack::fittingFactor() const {
  if (cards_.empty()) return 1;
  const Bit* first = cards_.front();
  const eng::Size card(first->getContentSize().width * first->getScaleX(), firstCardHeight());
  // The reach is taken unsqueezed, since fanOffset grows in proportion to its scale and one
  // division then gives the factor.
  const eng::Vec2 reach = fanOffset(static_cast<int>(cards_.size()) - 1, 1.0f);
  const eng::Rect area = usableArea();
  float factor = 1;
  // Positions are floored towards the start, so a fan scaled to the room never passes the area's edge.
  auto fit = [&factor](float fan, float room) {
    if (fan > 0 && fan > room) factor = std::min(factor, std::max(0.0f, room) / fan);
  };
  // A plain fan runs rightwards and down from the top-left corner, a mirrored one leftwards and up
  // from the bottom-right corner.
  const float across = mirrored_ ? frame_.size.width - area.getMinX() : area.getMaxX();
  const float along = mirrored_ ? area.getMaxY() : frame_.size.height - area.getMinY();
  fit(reach.x, across - card.width / 2 - startPos_.x);
  // The last card's centre must stay half a card inside the edge. With 400 units available, a
  // start of 60 and a card 100 high, the room is 290; a fan reaching 400 gets the factor 0.725.
  // The tighter of the two directions wins.
  fit(reach.y, along - card.height / 2 - startPos_.y);
  return factor;
}

void Stack::onEnter() {
  BitHolder::onEnter();
  if (cards_.empty() || fittingFactor() == shrinkFactor_) return;
  // The flag covers this one fit only, so later fits in play glide again.
  placingAtOnce_ = true;
  shrinkStack();
  placingAtOnce_ = false;
}

void Stack::shrinkStack() {
  if (cards_.empty()) return;
  const float factor = fittingFactor();
  // A squeezed fan keeps its factor while it still fits, so that the cards do not shift at every move;
  // it is squeezed further when it grows past its frame and spread out once it fits unsqueezed.
  if (factor < shrinkFactor_) {
    // At a factor of 0.8, a fit of 0.7 squeezes further, a fit of 0.9 changes nothing, and a fit
    // of 1 spreads the fan out fully.
    shrinkFactor_ = factor;
    moveCardsToFactor(shrinkFactor_);
  } else if (factor >= 1 && shrinkFactor_ < 1) {
    shrinkFactor_ = 1;
    moveCardsToFactor(1);
  }
  setIndexZOrders();
}

void Stack::queueShrinkMission() {
  // With a time multiplier of zero there is no animation to wait for, so the fit happens at once.
  if (TarrowSolitaire::getTimeMultiplier() == 0) {
    shrinkStack();
    return;
  }
  if (cards_.empty() || shrinkScheduled_) return;
  // Two flags track a refit. shrinkQueued_ is set from the first request, and the other methods
  // test it so as not to start a second chain of retries. shrinkScheduled_ is set only once the
  // table is at rest and the final delay begins. The retry calls this method directly and so must
  // not be stopped by shrinkQueued_.
  shrinkQueued_ = true;
  if (TarrowSolitaire::anyMoves()) {
    runAction(eng::Sequence::create(eng::DelayTime::create(kShrinkRetryDelay),
                                    eng::CallFunc::create([this] { queueShrinkMission(); }), nullptr));
    return;
  }
  shrinkScheduled_ = true;
  runAction(eng::Sequence::create(eng::DelayTime::create(kShrinkDelay * TarrowSolitaire::getTimeMultiplier()),
                                  eng::CallFunc::create([this] { shrinkMission(); }), nullptr));
}

void Stack::shrinkMission() {
  // A move may have begun during the delay, so rest is checked again before any card is shifted.
  if (TarrowSolitaire::anyMoves()) {
    runAction(eng::Sequence::create(eng::DelayTime::create(kShrinkBusyRetryDelay),
                                    eng::CallFunc::create([this] { shrinkMission(); }), nullptr));
    return;
  }
  shrinkQueued_ = false;
  if (shrinkScheduled_) {
    shrinkScheduled_ = false;
    if (!cards_.empty()) shrinkStack();
  }
}

void Stack::setZAndQueue() {
  // Ends the raised z-order that animateToStack gave the stack for the flight.
  setLocalZOrder(0);
  if (!shrinkQueued_) queueShrinkMission();
}

void Stack::addBit(Bit* bit) {
  if (!bit) return;
  if (auto* run = dynamic_cast<DraggedStack*>(bit)) {
    if (dynamic_cast<Stack*>(run->getParent())) {
      // A run put back by a tap: its cards stay where they are on screen.
      for (Bit* card : run->bits()) {
        // The run's space is the stack's own, so each card keeps the position it has.
        const int z = static_cast<int>(cards_.size());
        // The list takes its reference before the card leaves the run, so the card survives the
        // change of parent.
        cards_.pushBack(card);
        card->removeFromParentAndCleanup(false);
        addChild(card, z);
      }
    } else {
      for (Bit* card : run->bits()) addBit(card);
      // A dropped run is empty now and leaves the table; it stays alive until the end of the frame.
      if (run->getParent()) {
        run->retain();
        run->autorelease();
        run->removeFromParentAndCleanup(true);
      }
    }
    setIndexZOrders();
    return;
  }
  // The count before the insertion is the new card's index. The current shrink factor is used, so
  // the card lands in line with a fan that is already squeezed.
  const int previous = static_cast<int>(cards_.size());
  cards_.pushBack(bit);
  const eng::Vec2 p = positionForIndex(previous, shrinkFactor_);
  eng::Node* parent = bit->getParent();
  // A top card lifted by canDragBit is still a child of this stack, so putting it back only needs
  // its position.
  if (parent == this) {
    bit->setPosition(p);
  } else if (parent) {
    animateToStack(bit, adoptPiece(bit, false), p);
  } else {
    addChild(bit);
    bit->setPosition(p);
    if (!shrinkQueued_) queueShrinkMission();
  }
  setIndexZOrders();
}

void Stack::animateToStack(Bit* bit, const eng::Vec2& fromWorld, const eng::Vec2& to) {
  // The start point is converted into this stack's space so that the flight begins where the card
  // was seen.
  bit->setPosition(convertToNodeSpace(fromWorld));
  // The whole stack is raised, because a child's z-order cannot lift it above the neighbours of
  // its parent.
  setLocalZOrder(kFlyingStackZ);
  const float m = TarrowSolitaire::getTimeMultiplier();
  eng::FiniteTimeAction* move = eng::MoveTo::create(kSettleMoveSeconds * m, to);
  move->setTag(Bit::kMoveActionTag);
  bit->runAction(eng::Sequence::create(
      eng::Spawn::create(
          move, eng::ScaleTo::create(kSettleScaleSeconds * m, Card::getCardScaleX(), Card::getCardScaleY()),
          nullptr),
      eng::CallFunc::create([this] { setZAndQueue(); }), nullptr));
}

void Stack::removeBitFromStack(Bit* bit) {
  // Only the list forgets the card; its node parent is left as it is, unlike in removeBit.
  if (cards_.contains(bit)) cards_.eraseObject(bit);
  if (!shrinkQueued_) queueShrinkMission();
}

void Stack::removeBit(Bit* bit) {
  if (cards_.contains(bit)) {
    // Both the parent node and the list give up their references below; this one keeps the card
    // alive until both are done.
    bit->retain();
    bit->removeFromParentAndCleanup(true);
    cards_.eraseObject(bit);
    bit->release();
  }
  if (!shrinkQueued_) queueShrinkMission();
}

eng::RefVector<Bit> Stack::removeAllBits() {
  // The copy holds the cards while they lose their parent. The shrink factor is not reset, so
  // cards added next start out with the old squeeze.
  eng::RefVector<Bit> list = cards_;
  for (Bit* card : list) card->removeFromParentAndCleanup(true);
  cards_.clear();
  return list;
}

bool Stack::empty() {
  return cards_.empty();
}

Bit* Stack::canDragBit(Bit* bit) {
  const int i = indexOfBit(bit);
  const int n = static_cast<int>(cards_.size());
  if (i >= n - 1) {
    if (!bit) return nullptr;
    // The list's reference goes away on the next line but one, so the card is kept alive for the
    // caller until the pool is drained.
    bit->retain();
    bit->autorelease();
    cards_.eraseObject(bit);
    return bit;
  }
  if (i < 0 || !dragsRuns_) return nullptr;
  eng::RefVector<Bit> run;
  // A run reaches from the touched card to the last: touching index 2 of five takes 2, 3 and 4.
  // Every card is checked before one is removed, so a refusal leaves the stack unchanged.
  for (int k = i; k < n; ++k) {
    auto* card = dynamic_cast<Card*>(cards_.at(static_cast<size_t>(k)));
    if (!card || !card->isFaceUp()) return nullptr;
    run.pushBack(card);
  }
  // Read before the run is built, because the card then becomes the run's child and its position
  // is in the run's space.
  const eng::Vec2 touched = bit->getPosition();
  for (Bit* card : run) cards_.eraseObject(card);
  DraggedStack* dragged = DraggedStack::initWithBits(run);
  addChild(dragged, DraggedStack::kDraggedZ);
  // Anchor and position put the touched card exactly where it was, so nothing moves on screen.
  const eng::Size box = dragged->getContentSize();
  const eng::Vec2 inRun = bit->getPosition();
  // The anchor is a fraction of the box: a card at (50, 150) in a box of 100 by 200 gives (0.5,
  // 0.75). An empty box would divide by zero.
  if (box.width > 0 && box.height > 0) dragged->setAnchorPoint({inRun.x / box.width, inRun.y / box.height});
  dragged->setPosition(touched);
  return dragged;
}

void Stack::cancelDragBit(Bit* bit) {
  if (!bit) return;
  // This must come before the removal, since addBit looks at the run's parent to tell a run put
  // back from a dropped one. For a run still under a stack, addBit moves the cards but leaves the
  // emptied run for the next line.
  addBit(bit);
  if (dynamic_cast<DraggedStack*>(bit)) bit->removeFromParentAndCleanup(true);
}

void Stack::draggedBitTo(Bit*, BitHolder*) {
  // The cards left the list when the drag began, so only the fan needs fitting again.
  if (!shrinkQueued_) queueShrinkMission();
}

bool Stack::dropBitAtPoint(Bit* bit, const eng::Vec2&) {
  // Any piece is accepted wherever it is dropped; whether the move is allowed is not checked here.
  addBit(bit);
  return true;
}

eng::Vec2 Stack::getHolderHomePosition() {
  return getPosition() + eng::Vec2(frame_.size.width, frame_.size.height);
}

void Stack::setHighlighted(bool on) {
  BitHolder::setHighlighted(on);
  if (!on || !highlightSprite_) return;
  Bit* top = topBit();
  const eng::Vec2 place = top ? top->getPosition() : positionForIndex(0, shrinkFactor_);
  // The bounding box includes the card's scale, which its content size would not.
  const eng::Size size = top ? top->getBoundingBox().size : Card::cardSize();
  highlightSprite_->setContentSize(size);
  highlightSprite_->setPosition(place);
}
