/*
 * Implements a holder's link to its one held piece and the registry that numbers the holders. The
 * registry and heldBit_ each own a reference, which must be released exactly once. A piece may
 * leave by simply being given another parent: bit() and setBit() notice this and drop the stale
 * link before doing anything else. The drag methods here are permissive defaults that derived
 * holders can override.
 */
#include "pieces/bit_holder.h"

#include <algorithm>

#include "pieces/bit.h"
#include "pieces/card.h"
#include "table/table_entry.h"

namespace {

constexpr eng::Color3B kHighlightColour{255, 255, 102};
constexpr const char* kHighlightFrame = "card_highlight.png";

// All holders of the running game in creation order, each retained.
std::vector<BitHolder*>& registry() {
  static std::vector<BitHolder*> holders;
  return holders;
}

}  // namespace

// The registry's reference keeps the holder alive until removeFromUndo() or resetForNewUndos()
// gives it up. The number is the index just taken: the third holder in the registry gets 2.
BitHolder::BitHolder() {
  retain();
  registry().push_back(this);
  holderNumber_ = static_cast<int>(registry().size()) - 1;
}

BitHolder::~BitHolder() {
  // The registry holds a reference, so a holder normally leaves it before it dies; drop a stale entry
  // without touching the count of an object that is already going.
  auto& holders = registry();
  holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
  if (heldBit_) {
    heldBit_->release();
    heldBit_ = nullptr;
  }
  TarrowSolitaire::removeBitOrHolder(this);
}

bool BitHolder::empty() {
  return bit() == nullptr;
}

// Only a direct child can be dragged; a piece inside another piece has a different parent and
// gives null.
Bit* BitHolder::canDragBit(Bit* bit) {
  if (bit && bit->getParent() == this && bit->friendly()) return bit;
  return nullptr;
}

bool BitHolder::canDropBitAtPoint(Bit*, const eng::Vec2&) {
  return true;
}

void BitHolder::cancelDragBit(Bit*) {}

void BitHolder::draggedBitTo(Bit*, BitHolder*) {
  if (!heldBit_) return;
  Bit* held = heldBit_;
  // The link is cleared before the piece is detached, so the holder already counts as empty during
  // the removal.
  heldBit_ = nullptr;
  // A piece that has already settled under another parent is left there and only this holder's
  // reference is released.
  if (held->getParent() == this || held->getPickedUp()) held->removeFromParentAndCleanup(true);
  held->release();
}

void BitHolder::willNotDropBit(Bit*) {}

bool BitHolder::dropBitAtPoint(Bit* bit, const eng::Vec2&) {
  setBit(bit);
  return true;
}

void BitHolder::setHighlighted(bool on) {
  if (on == highlighted_) return;
  highlighted_ = on;
  if (on) {
    eng::Scale9Sprite* sprite = eng::Scale9Sprite::createWithSpriteFrameName(kHighlightFrame);
    if (!sprite) return;
    sprite->setColor(kHighlightColour);
    sprite->setContentSize(getBoundingBox().size);
    sprite->setOpacity(0);
    sprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(sprite, kHighlightZ);
    sprite->runAction(eng::FadeIn::create(kHighlightFadeSeconds));
    highlightSprite_ = sprite;
  } else if (highlightSprite_) {
    highlightSprite_->removeFromParentAndCleanup(false);
    highlightSprite_ = nullptr;
  }
}

eng::Vec2 BitHolder::getHolderHomePosition() {
  return {0, 0};
}

BitHolder* BitHolder::getUndoBitFor(int n) {
  if (n < 0 || n >= getNumberBits()) return nullptr;
  return registry()[static_cast<size_t>(n)];
}

int BitHolder::getNumberBits() {
  return static_cast<int>(registry().size());
}

void BitHolder::removeFromUndo(BitHolder* holder) {
  auto& holders = registry();
  auto it = std::find(holders.begin(), holders.end(), holder);
  if (it == holders.end()) return;
  // The entry goes before the release, because the release may run the destructor, which edits the
  // same vector.
  holders.erase(it);
  holder->release();
}

void BitHolder::resetForNewUndos() {
  std::vector<BitHolder*> holders;
  // Swapping empties the registry first. A destructor run by the loop below then searches the
  // empty registry and cannot alter the vector being walked.
  holders.swap(registry());
  for (BitHolder* holder : holders) holder->release();
}

// A lifted piece still counts as held even under another parent, so a drag in progress does not
// empty its source holder.
void BitHolder::forgetStrayBit() {
  if (heldBit_ && heldBit_->getParent() != this && !heldBit_->getPickedUp()) {
    heldBit_->release();
    heldBit_ = nullptr;
  }
}

Bit* BitHolder::bit() {
  forgetStrayBit();
  return heldBit_;
}

void BitHolder::setBit(Bit* bit) {
  // Must come before the replacement below, or a piece that had moved elsewhere would be removed
  // from its new parent. Passing null empties the holder, and passing the piece already held
  // changes nothing.
  forgetStrayBit();
  if (bit == heldBit_) return;
  if (heldBit_) {
    Bit* old = heldBit_;
    heldBit_ = nullptr;
    old->removeFromParentAndCleanup(true);
    old->release();
  }
  if (bit) {
    bit->retain();
    bit->setParent(this);
  }
  heldBit_ = bit;
}

void BitHolder::destroyBit() {
  if (!heldBit_) return;
  Bit* old = heldBit_;
  heldBit_ = nullptr;
  old->removeFromParentAndCleanup(true);
  old->release();
}

eng::Vec2 BitHolder::adoptPiece(Bit* bit, bool cleanup) {
  // Read before the piece is detached, while its old parent can still convert the position. The
  // piece must therefore have a parent on entry.
  const eng::Vec2 world = bit->getParent()->convertToWorldSpace(bit->getPosition());
  // Holds the piece across the gap between parents, since the old parent's reference may be the
  // last one.
  bit->retain();
  bit->removeFromParentAndCleanup(cleanup);
  addChild(bit);
  bit->release();
  return world;
}

eng::Sprite* BitHolder::replaceContents(eng::Sprite* old, const std::string& name, const eng::Vec2& place) {
  // The old image goes even when the new frame is missing. Null is returned then, so the caller
  // must replace its pointer with the result.
  if (old) old->removeFromParentAndCleanup(true);
  eng::Sprite* contents = eng::Sprite::createWithSpriteFrameName(name);
  if (!contents) return nullptr;
  contents->setName(name);
  resizeSprite(contents, Card::cardSize());
  contents->setPosition(place);
  contents->setOpacity(kContentsOpacity);
  addChild(contents, -1);
  return contents;
}
