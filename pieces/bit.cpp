/*
 * Implements how a table piece is lifted, moved, faded, resized and given its picture, mostly by
 * running engine actions on the piece. Lifting saves the z-order and rotation that putting down
 * restores. Z-order changes pass through the parent when there is one, and the destructor reports
 * the piece to the table's removeBitOrHolder().
 */
#include "pieces/bit.h"

#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "table/table_entry.h"

Bit* Bit::create() {
  auto* bit = new Bit();
  if (!bit->init()) {
    delete bit;
    return nullptr;
  }
  bit->autorelease();
  return bit;
}

Bit::~Bit() {
  stopAllActions();
  TarrowSolitaire::removeBitOrHolder(this);
}

BitHolder* Bit::getHolder() const {
  for (eng::Node* node = getParent(); node; node = node->getParent()) {
    if (auto* holder = dynamic_cast<BitHolder*>(node)) return holder;
    // A piece met first (a dragged run) means the piece is not lying in a holder.
    if (dynamic_cast<Bit*>(node)) return nullptr;
  }
  return nullptr;
}

eng::Vec2 Bit::normalScale() const {
  // Cards return to the shared card scale, not to 1, so a lift multiplies that scale: 0.5 becomes
  // 0.6 with kLiftedScale at 1.2.
  if (dynamic_cast<const Card*>(this)) return {Card::getCardScaleX(), Card::getCardScaleY()};
  return {1.0f, 1.0f};
}

void Bit::setPickedUp(bool up) {
  // Repeating a state must do nothing: a second lift would save kLiftedZ and rotation 0 over the
  // values to restore.
  if (up == pickedUp_) return;
  const eng::Vec2 scale = normalScale();
  if (up) {
    savedZOrder_ = getLocalZOrder();
    savedRotation_ = getRotation();
    setLocalZOrder(kLiftedZ);
    setRotation(0);
    setOpacity(255);
    runAction(eng::ScaleTo::create(kPickUpSeconds, scale.x * kLiftedScale, scale.y * kLiftedScale));
  } else {
    // A z-order changed while lifted is the newer decision and stays.
    if (getLocalZOrder() == kLiftedZ) setLocalZOrder(savedZOrder_);
    setRotation(savedRotation_);
    setOpacity(255);
    runAction(eng::ScaleTo::create(kPickUpSeconds, scale.x, scale.y));
  }
  pickedUp_ = up;
}

void Bit::moveTo(const eng::Vec2& point) {
  moveTo(point, kMoveSeconds);
}

void Bit::moveTo(const eng::Vec2& point, float duration) {
  // Two running moves would both set the position, so the old one is stopped by its tag. Fades and
  // scalings carry no such tag and run on.
  stopActionByTag(kMoveActionTag);
  eng::Action* move = eng::EaseInOut::create(eng::MoveTo::create(duration, point), kMoveEaseRate);
  move->setTag(kMoveActionTag);
  runAction(move);
}

void Bit::fadeTo(int opacity) {
  // The opacity must lie within 0 to 255, since the cast wraps: 256 would become 0.
  runAction(eng::FadeTo::create(kMoveSeconds, static_cast<std::uint8_t>(opacity)));
}

void Bit::setLocalZOrder(int z) {
  eng::Node* parent = getParent();
  if (parent) {
    parent->reorderChild(this, z);
  } else {
    eng::Sprite::setLocalZOrder(z);
  }
}

void Bit::resizeTo(const eng::Size& size) {
  resizeSprite(this, size);
}

void Bit::setContents(const std::string& name) {
  if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
    setSpriteFrame(frame);
    return;
  }
  if (eng::Sprite* sprite = eng::Sprite::createIfExists(name)) setSpriteFrame(sprite->getSpriteFrame());
}

// The scale is set from the unscaled content size, not multiplied onto the present scale, so
// repeated calls give the same result: content 100 wide shown at 50 gets 0.5 each time. A zero
// side keeps its scale.
void resizeSprite(eng::Node* node, const eng::Size& size) {
  if (!node) return;
  const eng::Size content = node->getContentSize();
  if (content.width > 0) node->setScaleX(size.width / content.width);
  if (content.height > 0) node->setScaleY(size.height / content.height);
}

void setContentsOfSprite(eng::Sprite* sprite, const std::string& name) {
  if (!sprite) return;
  if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
    sprite->setSpriteFrame(frame);
}
