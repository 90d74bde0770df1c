/*
 * Implements a slider drawn from three protected children: a bar, a progress strip and a ball. The
 * value percent_ stays between 0 and maxPercent_, and layoutParts turns it into the strip's width
 * and the ball's position after a change of image, value or size. Touches build on Widget's
 * handling: percentAt turns a press or drag into a value and changeTo applies it and notifies the
 * callback, while setPercent stays silent.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/event.h"
#include "engine/scale9_sprite.h"
#include "engine/sprite.h"
#include "internal.h"
#include "ui_internal.h"

namespace eng::ui {

Slider* Slider::create() {
  return finishCreate(new Slider());
}

Slider* Slider::create(const std::string& bar, const std::string& ball, TextureResType type) {
  Slider* s = create();
  s->loadBarTexture(bar, type);
  s->loadSlidBallTextures(ball, "", "", type);
  return s;
}

bool Slider::init() {
  if (!Widget::init()) return false;
  bar_ = Scale9Sprite::create();
  progress_ = Scale9Sprite::create();
  ball_ = Sprite::create();
  // Anchoring the strip at its left edge lets layoutParts pin it at x = 0 and fill it rightwards
  // by width alone.
  progress_->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
  // Lower z orders are drawn first, so the bar lies under the progress strip and the ball lies on
  // top.
  addProtectedChild(bar_, -3);
  addProtectedChild(progress_, -2);
  addProtectedChild(ball_, -1);
  progress_->setVisible(false);
  ball_->setVisible(false);
  bar_->setVisible(false);
  setTouchEnabled(true);
  return true;
}

void Slider::loadBarTexture(const std::string& file, TextureResType type) {
  if (file.empty()) return;
  barFile_ = file;
  resType_ = type;
  loadSpriteImage(bar_, file, type);
  bar_->setVisible(true);
  if (ignoreContentAdaptWithSize_) setContentSize(bar_->getOriginalSize());
  layoutParts();
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type) {
  if (file.empty()) return;
  progressFile_ = file;
  loadSpriteImage(progress_, file, type);
  progress_->setVisible(true);
  layoutParts();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string&, const std::string&,
                                  TextureResType type) {
  // FIXME: the ball shows its normal image in every state; pressed and disabled images are ignored.
  loadSlidBallTextureNormal(normal, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& file, TextureResType type) {
  if (file.empty()) return;
  ballFile_ = file;
  loadSpriteImage(ball_, file, type);
  ball_->setVisible(true);
  layoutParts();
}

void Slider::setPercent(int percent) {
  percent_ = std::clamp(percent, 0, maxPercent_);
  layoutParts();
}

void Slider::setMaxPercent(int max) {
  // A maximum of at least 1 keeps the division in layoutParts defined. Setting the value again
  // clamps it: with percent_ at 80, a new maximum of 50 gives 50.
  maxPercent_ = std::max(1, max);
  setPercent(percent_);
}

void Slider::onContentSizeChanged() {
  layoutParts();
}

void Slider::layoutParts() {
  if (!bar_) return;
  const float w = contentSize_.width, h = contentSize_.height;
  bar_->setPosition(w / 2, h / 2);
  bar_->setPreferredSize(contentSize_);
  // With a width of 200, a value of 25 and a maximum of 100, f is 0.25, so the strip is 50 wide
  // and the ball sits at x = 50.
  const float f = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
  progress_->setPosition(0, h / 2);
  progress_->setPreferredSize(Size(w * f, h));
  progress_->setVisible(!progressFile_.empty() && f > 0);
  ball_->setPosition(w * f, h / 2);
}

bool Slider::hitTest(const Vec2& worldPoint) const {
  // The ball may stick out of the bar; both count.
  if (Widget::hitTest(worldPoint)) return true;
  if (!ball_ || !ball_->isVisible()) return false;
  Vec2 p = ball_->convertToNodeSpace(worldPoint);
  const Size& s = ball_->getContentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(p);
}

int Slider::percentAt(const Vec2& worldPoint) const {
  const Vec2 p = convertToNodeSpace(worldPoint);
  if (contentSize_.width <= 0) return percent_;
  // Clamping lets a drag beyond either end settle at 0 or maxPercent_. For a width of 200 and a
  // maximum of 10, x = 77 gives 3.85, which rounds to 4.
  float f = std::clamp(p.x / contentSize_.width, 0.0f, 1.0f);
  return static_cast<int>(std::lround(f * maxPercent_));
}

void Slider::changeTo(int percent) {
  if (percent == percent_) return;
  setPercent(percent);
  if (eventCallback_) eventCallback_(this, EventType::ON_PERCENTAGE_CHANGED);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
  if (!Widget::onTouchBegan(touch, event)) return false;
  // A callback may drop the last outside reference, and changeTo still needs this object
  // afterwards.
  retain();
  if (eventCallback_) eventCallback_(this, EventType::ON_SLIDEBALL_DOWN);
  changeTo(percentAt(touch->getLocation()));
  release();
  return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
  const bool active = touching_;
  Widget::onTouchMoved(touch, event);
  if (active) changeTo(percentAt(touch->getLocation()));
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
  // The base method clears touching_, so it is read first; otherwise the UP event would never
  // fire.
  const bool active = touching_;
  Widget::onTouchEnded(touch, event);
  if (active && eventCallback_) eventCallback_(this, EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
  const bool active = touching_;
  Widget::onTouchCancelled(touch, event);
  if (active && eventCallback_) eventCallback_(this, EventType::ON_SLIDEBALL_CANCEL);
}

Widget* Slider::createCloneInstance() const {
  return Slider::create();
}

void Slider::copySpecialProperties(Widget* widget) const {
  auto* s = dynamic_cast<Slider*>(widget);
  if (!s) return;
  s->loadBarTexture(barFile_, resType_);
  s->loadProgressBarTexture(progressFile_, resType_);
  s->loadSlidBallTextureNormal(ballFile_, resType_);
  // The maximum goes first, because setPercent clamps to the maximum the clone has at that moment.
  s->setMaxPercent(maxPercent_);
  s->setPercent(percent_);
}

}  // namespace eng::ui
