/*
 * Shows one frame of a texture as a quad, or a magenta square when the image is missing. Files,
 * textures and frame names are all turned into a SpriteFrame and pass through setSpriteFrame,
 * which holds a reference to it and copies its rectangle, rotation, offset and size; failures go
 * to showPlaceholder instead. Drawing works from that copied state, applies flipping and trimming
 * in quadGeometry, and can tell the renderer which parts differ from an earlier frame.
 */
#include "engine/sprite.h"

#include "engine/file_utils.h"
#include "engine/renderer.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "internal.h"
#include "sprite_geometry.h"

namespace eng {

Sprite::Sprite() {
  anchorPoint_ = Vec2::ANCHOR_MIDDLE;
}

Sprite::~Sprite() {
  if (frame_) frame_->release();
}

Sprite* Sprite::create() {
  return finishCreate(new Sprite());
}

// The result of the init is not checked: a missing file still gives a usable sprite, which shows
// the placeholder.
Sprite* Sprite::create(const std::string& file) {
  auto* s = new Sprite();
  s->initWithFile(file);
  s->autorelease();
  return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
  auto* s = new Sprite();
  Texture2D* t = TextureCache::getInstance()->addImage(file);
  if (t) {
    s->initWithTexture(t, rect, false);
  } else {
    s->showPlaceholder("");
  }
  s->autorelease();
  return s;
}

Sprite* Sprite::createIfExists(const std::string& file) {
  // Checked before addImage, which would report the missing file; here absence is an expected
  // answer and gives null instead of a placeholder.
  if (FileUtils::getInstance()->fullPathForImage(file).empty()) return nullptr;
  Texture2D* t = TextureCache::getInstance()->addImage(file);
  if (!t) return nullptr;
  return createWithTexture(t);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  auto* s = new Sprite();
  s->initWithSpriteFrameName(frameName);
  s->autorelease();
  return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto* s = new Sprite();
  s->initWithSpriteFrame(frame);
  s->autorelease();
  return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  auto* s = new Sprite();
  s->initWithTexture(texture);
  s->autorelease();
  return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  auto* s = new Sprite();
  s->initWithTexture(texture, rect, rotated);
  s->autorelease();
  return s;
}

bool Sprite::init() {
  return true;
}

bool Sprite::initWithFile(const std::string& file) {
  Texture2D* t = TextureCache::getInstance()->addImage(file);  // reports a missing file itself
  if (!t) {
    showPlaceholder("");
    return false;
  }
  return initWithTexture(t);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  setSpriteFrame(frame);
  return frame != nullptr;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
  setSpriteFrame(frameName);
  // setSpriteFrame returns nothing, so the placeholder flag tells whether the name was found.
  return !placeholder_;
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (!texture) {
    showPlaceholder("");
    return false;
  }
  Rect r(0, 0, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
  return initWithTexture(texture, r, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!texture) {
    showPlaceholder("");
    return false;
  }
  // A zero offset and an original size equal to the rectangle describe an untrimmed frame, so the
  // quad fills the content size exactly.
  setSpriteFrame(SpriteFrame::createWithTexture(texture, rect, rotated, Vec2::ZERO, rect.size));
  return true;
}

// An empty text logs nothing, for callers whose failure needs no message here. Dropping the frame
// also makes getTexture return null until a new image is set.
void Sprite::showPlaceholder(const std::string& what) {
  if (!what.empty()) logMessage("missing " + what);
  if (frame_) {
    frame_->release();
    frame_ = nullptr;
  }
  placeholder_ = true;
  markFrameChanged();
  rect_ = Rect(0, 0, kPlaceholderSize, kPlaceholderSize);
  setContentSize(Size(kPlaceholderSize, kPlaceholderSize));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    showPlaceholder("sprite frame (null)");
    return;
  }
  if (frame != frame_ || placeholder_) markFrameChanged();
  if (frame != frame_) {
    // The new frame is retained before the old one is released, so nothing freed by that release
    // can take the new frame with it.
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
  }
  placeholder_ = false;
  // Copied even when the same frame is set again, which also brings the content size back to that
  // of the frame.
  rect_ = frame->getRect();
  rectRotated_ = frame->isRotated();
  frameOffset_ = frame->getOffset();
  // The untrimmed size is used, so frames trimmed by different amounts keep the same layout box.
  setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  if (!frame) {
    showPlaceholder("sprite frame: " + frameName);
    return;
  }
  setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
  return frame_;
}

// Shows the whole texture; a rectangle set earlier is not kept.
void Sprite::setTexture(Texture2D* texture) {
  if (!texture) {
    showPlaceholder("");
    return;
  }
  initWithTexture(texture);
}

void Sprite::setTexture(const std::string& file) {
  initWithFile(file);
}

Texture2D* Sprite::getTexture() const {
  return frame_ ? frame_->getTexture() : nullptr;
}

Texture2D* Sprite::resolveTexture() const {
  return getTexture();
}

void Sprite::setTextureRect(const Rect& rect) {
  setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  Texture2D* t = getTexture();
  // Without a texture, as with a placeholder, there is nothing to cut from and the call has no
  // effect.
  if (!t) return;
  // A new frame is made instead of altering the current one, which other sprites may share. With a
  // zero offset, a rectangle smaller than untrimmedSize is drawn centred in it.
  setSpriteFrame(SpriteFrame::createWithTexture(t, rect, rotated, Vec2::ZERO, untrimmedSize));
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  if (!frame || !frame_) return false;
  // Separately made frames count as equal when rectangle and file name match. An empty name proves
  // nothing, since two unrelated textures may both lack one.
  return frame == frame_ || (frame->getRect() == frame_->getRect() &&
                             frame->getTextureFileName() == frame_->getTextureFileName() &&
                             frame->getTextureFileName().size() > 0);
}

void Sprite::setFlippedX(bool flipped) {
  if (flipped != flippedX_) markFrameChanged();
  flippedX_ = flipped;
}
void Sprite::setFlippedY(bool flipped) {
  if (flipped != flippedY_) markFrameChanged();
  flippedY_ = flipped;
}

// Gives corners and texture coordinates in the same order: bottom-left, bottom-right, top-left,
// top-right.
void Sprite::quadGeometry(Vec2 corners[4], Vec2 uvs[4]) const {
  const Size original = frame_ ? frame_->getOriginalSize() : contentSize_;
  // Places the trimmed rectangle inside the original size. With widths 100 and 60 and an offset of
  // 5, ox is 20 + 5 = 25; flipped it becomes 100 - 25 - 60 = 15, so the margins swap sides too.
  float ox = (original.width - rect_.size.width) / 2 + frameOffset_.x;
  float oy = (original.height - rect_.size.height) / 2 + frameOffset_.y;
  if (flippedX_) ox = original.width - ox - rect_.size.width;
  if (flippedY_) oy = original.height - oy - rect_.size.height;
  corners[0] = Vec2(ox, oy);
  corners[1] = Vec2(ox + rect_.size.width, oy);
  corners[2] = Vec2(ox, oy + rect_.size.height);
  corners[3] = Vec2(ox + rect_.size.width, oy + rect_.size.height);
  Texture2D* t = frame_ ? frame_->getTexture() : nullptr;
  if (!t) {
    for (int i = 0; i < 4; ++i) uvs[i] = Vec2();
    return;
  }
  FrameUV uv(rect_, rectRotated_, t->getPixelsWide(), t->getPixelsHigh());
  const float w = rect_.size.width, h = rect_.size.height;
  // Frame pixel coordinates (from the top-left) of the bottom-left, bottom-right, top-left and
  // top-right corners, after flipping.
  float left = flippedX_ ? w : 0, right = flippedX_ ? 0 : w;
  // Frame pixels count downwards, so the unflipped bottom edge is at h and the top at 0. Flipping
  // swaps only these coordinates; the corners keep their order.
  float bottom = flippedY_ ? 0 : h, top = flippedY_ ? h : 0;
  uvs[0] = uv.at(left, bottom);
  uvs[1] = uv.at(right, bottom);
  uvs[2] = uv.at(left, top);
  uvs[3] = uv.at(right, top);
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
  const Color4B color(displayedColor_, displayedOpacity_);
  if (placeholder_) {
    Vec2 c[4] = {transform.apply(Vec2(0, 0)), transform.apply(Vec2(contentSize_.width, 0)),
                 transform.apply(Vec2(0, contentSize_.height)),
                 transform.apply(Vec2(contentSize_.width, contentSize_.height))};
    // The placeholder ignores the sprite's colour so that it stays conspicuous, but follows its
    // opacity.
    renderer->drawSolidQuad(c, Color4B(255, 0, 255, displayedOpacity_), blendFunc_);
    return;
  }
  if (!frame_ || displayedOpacity_ == 0) return;
  Texture2D* t = frame_->getTexture();
  if (!t) return;
  Vec2 corners[4], uvs[4];
  quadGeometry(corners, uvs);
  Vertex quad[4];
  // Corners are transformed here, so the renderer receives final positions.
  for (int i = 0; i < 4; ++i) quad[i] = Vertex{transform.apply(corners[i]), color, uvs[i]};
  RegionChange change;
  // The change is a local variable, so the pointer is valid only during this call; null means that
  // no usable earlier frame is known.
  renderer->drawQuad(t, quad, blendFunc_, changeFromFrameBefore(t, change) ? &change : nullptr);
}

bool Sprite::changeFromFrameBefore(Texture2D* texture, RegionChange& change) const {
  const std::string& before = frame_->getChangedFrom();
  // The region must be the same unrotated rectangle in both textures, or the changed parts would
  // not line up. An empty name means the frame has no predecessor.
  if (before.empty() || rectRotated_ || !(rect_ == frame_->getRect())) return false;
  SpriteFrame* previous = SpriteFrameCache::getInstance()->getSpriteFrameByName(before);
  // A frame whose texture is not loaded yet was not drawn last.
  if (!previous || previous->isRotated() || !previous->hasTextureLoaded() || !(previous->getRect() == rect_))
    return false;
  change.region = rect_;
  change.previousTexture = previous->getTexture();
  // Borrowed from frame_, not copied, so the frame must stay alive while the change is in use.
  change.rects = frame_->getChangedRects().data();
  change.rectCount = frame_->getChangedRects().size();
  return texture != nullptr;
}

}  // namespace eng
