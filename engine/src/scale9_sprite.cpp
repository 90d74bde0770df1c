/*
 * Draws a sprite as a 3x3 grid so that it can be resized without stretching its corners. Factories
 * load a frame and then optionally apply cap insets, a centre rectangle measured from the frame's
 * top-left. Edge insets are derived from that rectangle and the frame size on every read, and
 * draw() reads them afresh to cut the source and place up to nine quads in the content size.
 */
#include "engine/scale9_sprite.h"

#include <algorithm>

#include "engine/renderer.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "internal.h"
#include "sprite_geometry.h"

namespace eng {

Scale9Sprite* Scale9Sprite::create() {
  return finishCreate(new Scale9Sprite());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
  auto* s = new Scale9Sprite();
  s->initWithFile(file);
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  Scale9Sprite* s = create(file);
  s->setCapInsets(capInsets);
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
  auto* s = new Scale9Sprite();
  s->initWithSpriteFrameName(frameName);
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
  Scale9Sprite* s = createWithSpriteFrameName(frameName);
  s->setCapInsets(capInsets);
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto* s = new Scale9Sprite();
  s->initWithSpriteFrame(frame);
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  Scale9Sprite* s = createWithSpriteFrame(frame);
  s->setCapInsets(capInsets);
  return s;
}

// An explicitly set size survives a frame swap. Flag and size are copied first because the base
// call may overwrite both; otherwise the flag is cleared, so the next swap does not treat the
// current size as explicit.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
  const bool keepSize = sizeSet_;
  const Size kept = contentSize_;
  Sprite::setSpriteFrame(frame);
  if (keepSize) {
    setContentSize(kept);
  } else {
    sizeSet_ = false;
  }
}

Size Scale9Sprite::getOriginalSize() const {
  return rect_.size;
}

// A zero rectangle means "unset" and brings back the default thirds. Stored insets are not
// rescaled on a frame change: left and top stay, while right and bottom follow the new frame size.
void Scale9Sprite::setCapInsets(const Rect& capInsets) {
  insetsSet_ = !capInsets.equals(Rect::ZERO);
  capInsets_ = capInsets;
  markFrameChanged();
}

Rect Scale9Sprite::getCapInsets() const {
  if (insetsSet_) return capInsets_;
  const float w = rect_.size.width, h = rect_.size.height;
  return Rect(w / 3, h / 3, w / 3, h / 3);
}

float Scale9Sprite::getInsetLeft() const {
  return getCapInsets().origin.x;
}
float Scale9Sprite::getInsetTop() const {
  return getCapInsets().origin.y;
}
// The rectangle stores a width, not a right margin: a 30-wide frame with default thirds ends its
// centre at 20, leaving 10.
float Scale9Sprite::getInsetRight() const {
  return rect_.size.width - getCapInsets().getMaxX();
}
float Scale9Sprite::getInsetBottom() const {
  return rect_.size.height - getCapInsets().getMaxY();
}

// Keeps the right inset and lets the centre absorb the change: on a 30-wide frame with default
// thirds, v = 4 gives a centre width of 30 - 4 - 10 = 16. The other defaults become fixed values
// too, since the whole rectangle is stored.
void Scale9Sprite::setInsetLeft(float v) {
  Rect r = getCapInsets();
  float right = getInsetRight();
  setCapInsets(Rect(v, r.origin.y, rect_.size.width - v - right, r.size.height));
}

void Scale9Sprite::setInsetTop(float v) {
  Rect r = getCapInsets();
  float bottom = getInsetBottom();
  setCapInsets(Rect(r.origin.x, v, r.size.width, rect_.size.height - v - bottom));
}

void Scale9Sprite::setInsetRight(float v) {
  Rect r = getCapInsets();
  setCapInsets(Rect(r.origin.x, r.origin.y, rect_.size.width - r.origin.x - v, r.size.height));
}

void Scale9Sprite::setInsetBottom(float v) {
  Rect r = getCapInsets();
  setCapInsets(Rect(r.origin.x, r.origin.y, r.size.width, rect_.size.height - r.origin.y - v));
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
  if (placeholder_ || !frame_) {
    Sprite::draw(renderer, transform);
    return;
  }
  if (displayedOpacity_ == 0) return;
  Texture2D* t = frame_->getTexture();
  if (!t) return;
  const Color4B color(displayedColor_, displayedOpacity_);
  const FrameUV uv(rect_, rectRotated_, t->getPixelsWide(), t->getPixelsHigh());
  const float fw = rect_.size.width, fh = rect_.size.height;
  const float W = contentSize_.width, H = contentSize_.height;

  // Source columns/rows in frame pixels (from the top-left) and destination in content space.
  float sx[4], sy[4], dx[4], dy[4];
  if (scale9Enabled_) {
    float left = getInsetLeft(), right = getInsetRight(), top = getInsetTop(), bottom = getInsetBottom();
    sx[0] = 0, sx[1] = left, sx[2] = fw - right, sx[3] = fw;
    // Source y counts down from the top but content y counts up, so row 0 pairs the frame's bottom
    // edge with y = 0.
    sy[0] = fh, sy[1] = fh - bottom, sy[2] = top, sy[3] = 0;  // bottom to top
    // Corners keep their size unless the whole is smaller than both together.
    float kx = (left + right > W && left + right > 0) ? W / (left + right) : 1;
    float ky = (top + bottom > H && top + bottom > 0) ? H / (top + bottom) : 1;
    // With W = 15 and both side insets 10, kx is 0.75, so the columns meet at 7.5 and the centre
    // has no width.
    dx[0] = 0, dx[1] = left * kx, dx[2] = W - right * kx, dx[3] = W;
    dy[0] = 0, dy[1] = bottom * ky, dy[2] = H - top * ky, dy[3] = H;
  } else {
    // Collapses the outer rows and columns, leaving one centre cell that stretches the whole
    // frame.
    sx[0] = 0, sx[1] = 0, sx[2] = fw, sx[3] = fw;
    sy[0] = fh, sy[1] = fh, sy[2] = 0, sy[3] = 0;
    dx[0] = 0, dx[1] = 0, dx[2] = W, dx[3] = W;
    dy[0] = 0, dy[1] = 0, dy[2] = H, dy[3] = H;
  }
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (dx[col + 1] <= dx[col] || dy[row + 1] <= dy[row]) continue;
      Vertex quad[4];
      const int cols[4] = {col, col + 1, col, col + 1};
      const int rows[4] = {row, row, row + 1, row + 1};
      for (int i = 0; i < 4; ++i) {
        int c = cols[i], r = rows[i];
        // Flipping mirrors only the sampled point; the destination grid stays put.
        float px = flippedX_ ? fw - sx[c] : sx[c];
        float py = flippedY_ ? fh - sy[r] : sy[r];
        quad[i] = Vertex{transform.apply(Vec2(dx[c], dy[r])), color, uv.at(px, py)};
      }
      renderer->drawQuad(t, quad, blendFunc_);
    }
  }
}

}  // namespace eng
