/*
 * Creates touchable menu pieces: the factory sets image, size, position and tag before registering
 * the piece, and the destructor takes it off the register again. A piece made with create alone is
 * not registered.
 */
#include "pieces/menu_bit.h"

#include <cmath>

#include "table/table_entry.h"

MenuBit* MenuBit::create() {
  auto* bit = new MenuBit();
  if (!bit->init()) {
    delete bit;
    return nullptr;
  }
  bit->autorelease();
  return bit;
}

MenuBit::~MenuBit() {
  TarrowSolitaire::removeBitOrHolder(this);
}

MenuBit* MenuBit::menuBitInSuperLayer(eng::Node* parent, const std::string& frameName, int tag,
                                      const eng::Rect& rect, const eng::Vec2& position) {
  MenuBit* bit = create();
  if (!bit) return nullptr;
  // If the frame is missing, the piece is still created and registered, without an image.
  if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
    bit->setSpriteFrame(frame);
  bit->setAnchorPoint({0.5f, 0.5f});
  resizeSprite(bit, rect.size);
  if (parent) parent->addChild(bit);
  // Whole coordinates: 10.7 becomes 10.
  bit->setPosition(std::floor(position.x), std::floor(position.y));
  bit->setTag(tag);
  TarrowSolitaire::addBitOrHolder(bit);
  return bit;
}

MenuBit* MenuBit::labelMenuBitInSuperLayer(eng::Node*, const std::string&, const std::string&, int,
                                           const eng::Rect&, const eng::Vec2&) {
  return nullptr;
}
