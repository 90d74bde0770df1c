/*
 * Builds cards, turns them over and keeps the size, scale and back frame they share in file-level
 * variables. A new size clears the shared scale and the next card built measures it again, so the
 * size has to be set before the cards are made. The faceUp_ flag decides which side shows: the
 * turning methods set it first, then draw the side it names.
 */
#include "pieces/card.h"

#include <algorithm>

#include "table/table_entry.h"

namespace {

eng::Size gCardSize{100, 150};
// Zero means not measured yet; initCard then takes both from the card it is sizing.
float gCardScaleX = 0;
float gCardScaleY = 0;
eng::SpriteFrame* gCustomBackPicture = nullptr;
eng::SpriteFrame* gComposedBack = nullptr;

eng::SpriteFrame* frameNamed(const char* name) {
  return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Keeps `frame` in `slot`, retained.
void keepFrame(eng::SpriteFrame*& slot, eng::SpriteFrame* frame) {
  // Retained before the release, since both may be the same frame and releasing first could free
  // it. A null frame empties the slot.
  if (frame) frame->retain();
  if (slot) slot->release();
  slot = frame;
}

}  // namespace

void Card::setCardSize(const eng::Size& size) {
  gCardSize = size;
  if (TarrowSolitaire::pref_getPreference(prefSmallCards)) {
    gCardSize.width *= kSmallCardFactor;
    gCardSize.height *= kSmallCardFactor;
  }
  gCardScaleX = 0;
  gCardScaleY = 0;
}

eng::Size Card::cardSize() {
  return gCardSize;
}
eng::Vec2 Card::cardCenter() {
  return {gCardSize.width / 2, gCardSize.height / 2};
}

void Card::setCardScale(float x, float y) {
  gCardScaleX = x;
  gCardScaleY = y;
}

float Card::getCardScaleX() {
  return gCardScaleX;
}
float Card::getCardScaleY() {
  return gCardScaleY;
}

eng::SpriteFrame* Card::cardBack() {
  // With the preference on but nothing composed yet, the choice falls through to the clean or
  // standard back.
  if (gComposedBack && TarrowSolitaire::pref_getPreference(prefCustomBack)) return gComposedBack;
  if (TarrowSolitaire::pref_getPreference(prefCleanBack)) return frameNamed(kCleanBack);
  return frameNamed(kStandardBack);
}

eng::SpriteFrame* Card::getCustomBackPicture() {
  return gCustomBackPicture;
}
eng::SpriteFrame* Card::getComposedBack() {
  return gComposedBack;
}

void Card::setCustomBack(eng::SpriteFrame* picture) {
  keepFrame(gCustomBackPicture, picture);
  eng::SpriteFrame* standard = frameNamed(kStandardBack);
  if (!standard || !picture) return;
  if (!TarrowSolitaire::pref_getPreference(prefCustomBack)) return;

  const eng::Size backSize = standard->getOriginalSize();
  const int w = static_cast<int>(backSize.width);
  const int h = static_cast<int>(backSize.height);
  eng::RenderTexture* target = eng::RenderTexture::create(w, h);
  if (!target) return;
  const eng::Vec2 centre{backSize.width / 2, backSize.height / 2};

  eng::Sprite* photo = eng::Sprite::createWithSpriteFrame(picture);
  const eng::Size photoSize = picture->getOriginalSize();
  // The larger ratio makes the picture cover the whole back, cropping the excess: a 200 by 200
  // picture on a 100 by 150 back gets max(0.5, 0.75) = 0.75 and overhangs 25 on the left and
  // right.
  const float fill = std::max(backSize.width / std::max(1.0f, photoSize.width),
                              backSize.height / std::max(1.0f, photoSize.height));
  // Render targets keep their rows top first, like textures loaded from files, and the composed
  // frame is shown as it stands: the picture goes in unflipped, or the back would be upside down.
  photo->setScale(fill);
  photo->setPosition(centre);

  eng::Sprite* frame = eng::Sprite::create(kBackFrameImage);
  if (frame) frame->setPosition(centre);

  // The standard back is laid over the picture where the picture leaves it transparent.
  eng::Sprite* back = eng::Sprite::createWithSpriteFrame(standard);
  // The second factor multiplies what is already drawn by the back's own alpha, so the picture is
  // cut to the back's outline. It reads the target's alpha, so the back has to be drawn last.
  back->setBlendFunc({eng::BlendFactor::ONE_MINUS_DST_ALPHA, eng::BlendFactor::SRC_ALPHA});
  back->setPosition(centre);

  target->beginWithClear(0, 0, 0, 0);
  photo->visit();
  if (frame) frame->visit();
  back->visit();
  target->end();
  keepFrame(gComposedBack, target->getSprite()->getSpriteFrame());
}

Card* Card::initWithSerialNumber(int serial) {
  auto* card = new Card();
  if (!card->initCard(serial)) {
    delete card;
    return nullptr;
  }
  card->autorelease();
  return card;
}

bool Card::initCard(int serial) {
  if (!init()) return false;
  if (eng::SpriteFrame* back = cardBack()) {
    setSpriteFrame(back);
  } else {
    // Without the card art (headless tests) the card still has its geometry.
    setContentSize(gCardSize);
  }
  serial_ = serial;
  faceUp_ = false;
  setTag(kCardTag);
  TarrowSolitaire::addBitOrHolder(this);
  resizeSprite(this, gCardSize);
  // A back of 200 by 300 shown at 100 by 150 gives a shared scale of 0.5.
  if (gCardScaleX == 0) setCardScale(getScaleX(), getScaleY());
  return true;
}

void Card::setFaceUp(bool up) {
  faceUp_ = up;
  if (up) {
    createFront();
  } else if (eng::SpriteFrame* back = cardBack()) {
    setSpriteFrame(back);
  }
}

// Does not change the flag: it redraws the side faceUp_ already names, which lets a turn call it
// halfway.
void Card::swapFaces() {
  if (faceUp_) {
    createFront();
  } else if (eng::SpriteFrame* back = cardBack()) {
    setSpriteFrame(back);
  }
}

// The scale is not restored here; Deck::animateToDeck does that after calling adoptPiece and this.
void Card::settleFace() {
  swapFaces();
  setSkewX(0);
  setSkewY(0);
}

void Card::resetCard() {
  stopAllActions();
  faceUp_ = false;
  if (eng::SpriteFrame* back = cardBack()) setSpriteFrame(back);
}

void Card::setFaceUpPretty(bool up) {
  if (up == faceUp_) return;
  faceUp_ = up;
  const float m = TarrowSolitaire::getTimeMultiplier();
  const float t = kTurnHalfSeconds * m;
  const float sx = getScaleX();
  const float sy = getScaleY();
  // Narrows the card to no width, changes the picture while it is edge-on, then widens it again.
  runAction(eng::Sequence::create(eng::ScaleTo::create(t, 0.0f, sy),
                                  eng::CallFunc::create([this] { swapFaces(); }),
                                  eng::ScaleTo::create(t, sx, sy), nullptr));
  // Runs beside the sequence above. The skew jumps from 12 to -12 degrees at the edge-on moment,
  // so the new side seems to carry on the same turn.
  runAction(eng::Sequence::create(
      eng::SkewBy::create(t, 0.0f, kTurnSkewDegrees), eng::SkewTo::create(0.0f, 0.0f, -kTurnSkewDegrees),
      eng::Spawn::create(eng::SkewTo::create(t, 0.0f, 0.0f),
                         eng::ScaleTo::create(kTurnHalfSeconds, getCardScaleX(), getCardScaleY()), nullptr),
      nullptr));
  // At 60 frames a second, 15 frames are 0.25 s, a little more than the two 0.1 s halves at
  // multiplier 1.
  setRaiseDelay(kTurnRaiseDelay);
}
