/*
 * Moves a run of cards under one temporary parent so they can be dragged together, keeping their
 * order and positions. The probe variant answers bits() from its own list and leaves the cards'
 * parents alone.
 */
#include "pieces/dragged_stack.h"

DraggedStack* DraggedStack::initWithBits(const eng::RefVector<Bit>& list) {
  auto* run = new DraggedStack();
  if (!run->init()) {
    delete run;
    return nullptr;
  }
  run->autorelease();
  run->setAnchorPoint({0.5f, 0.5f});
  run->setScale(1.0f);
  eng::Rect box;
  bool first = true;
  for (Bit* card : list) {
    // Boxes are measured before the cards change parent. The first box is taken as it is, because
    // a union with the empty starting box could stretch the result to the origin.
    const eng::Rect cardBox = card->getBoundingBox();
    box = first ? cardBox : box.unionWithRect(cardBox);
    first = false;
  }
  run->setContentSize(box.size);
  int k = 0;
  for (Bit* card : list) {
    // Keeps the card alive between its two parents.
    card->retain();
    card->removeFromParentAndCleanup(false);
    run->addChild(card, k);
    card->setLocalZOrder(kFirstCardZ + k);
    card->release();
    ++k;
  }
  run->setLocalZOrder(kDraggedZ);
  return run;
}

eng::RefVector<Bit> DraggedStack::bits() {
  eng::RefVector<Bit> list;
  for (eng::Node* child : getChildren()) {
    if (auto* bit = dynamic_cast<Bit*>(child)) list.pushBack(bit);
  }
  return list;
}

Bit* DraggedStack::firstBit() {
  eng::RefVector<Bit> list = bits();
  return list.empty() ? nullptr : list.front();
}

DraggedStackTest* DraggedStackTest::create() {
  auto* probe = new DraggedStackTest();
  if (!probe->init()) {
    delete probe;
    return nullptr;
  }
  probe->autorelease();
  return probe;
}

DraggedStackTest::~DraggedStackTest() {
  carried_.clear();
}

eng::RefVector<Bit> DraggedStackTest::bits() {
  return carried_;
}
