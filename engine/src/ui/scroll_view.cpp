/*
 * Shows a window onto content larger than itself by shifting an inner Layout, inner_, behind a
 * clipping rectangle. The child-list methods forward to inner_, so callers treat the view as the
 * content's parent. Drags, wheel steps, jumps, timed scrolls and inertia each work out a position
 * and hand it to moveInnerTo, which clamps it, moves inner_ and reports to scrollCallback_. With y
 * pointing up, y = 0 shows the bottom of the content and the most negative y shows its top.
 * update() advances a timed scroll or, failing that, the velocity left by a drag, and is scheduled
 * from onEnter to onExit.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/renderer.h"
#include "internal.h"
#include "ui_internal.h"

namespace eng::ui {

namespace {
// Inertia: velocity keeps this fraction per second and stops below the minimum speed.
constexpr float kInertiaKeptPerSecond = 0.02f;
constexpr float kMinInertiaSpeed = 8;
constexpr float kWheelStep = 60;
constexpr float kScrollBarWidth = 4;
// At 2 per second the bar goes from full strength to hidden in half a second.
constexpr float kScrollBarFadePerSecond = 2;
}  // namespace

ScrollView* ScrollView::create() {
  return finishCreate(new ScrollView());
}

ScrollView::~ScrollView() {
  // The listener's callback captures this, so it has to leave the dispatcher before the object is
  // gone. The release pairs with the retain in init().
  if (mouseListener_) {
    if (EventDispatcher* d = liveEventDispatcher()) d->removeEventListener(mouseListener_);
    mouseListener_->release();
  }
}

bool ScrollView::init() {
  if (!Layout::init()) return false;
  inner_ = Layout::create();
  inner_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  // inner_ has to be a protected child: addChild of this class forwards to inner_, which would
  // then be added to itself.
  addProtectedChild(inner_, 1);
  setClippingEnabled(true);
  setTouchEnabled(true);
  mouseListener_ = EventListenerMouse::create();
  mouseListener_->retain();
  mouseListener_->onMouseScroll = [this](EventMouse* e) {
    // A hidden list (a closed dialog's) must not take the wheel from the one shown under it.
    if (!isRunning() || !enabled_ || !visibleInTree(this) || !hitTest(e->getLocation()) ||
        !isClippingParentContainsPoint(e->getLocation()))
      return;
    handleScrollWheel(e->getScrollY(), e->getScrollX());
    // The event is consumed even if the content was already at its end and did not move.
    e->stopPropagation();
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouseListener_, this);
  return true;
}

// --- children go to the inner container ---------------------------------------------------------

void ScrollView::addChild(Node* child) {
  inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int z) {
  inner_->addChild(child, z);
}
void ScrollView::addChild(Node* child, int z, int tag) {
  inner_->addChild(child, z, tag);
}
void ScrollView::addChild(Node* child, int z, const std::string& name) {
  inner_->addChild(child, z, name);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
  inner_->removeChild(child, cleanup);
}
void ScrollView::removeAllChildren() {
  inner_->removeAllChildren();
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
  inner_->removeAllChildrenWithCleanup(cleanup);
}
RefVector<Node>& ScrollView::getChildren() {
  return inner_->getChildren();
}
const RefVector<Node>& ScrollView::getChildren() const {
  return inner_->getChildren();
}
std::size_t ScrollView::getChildrenCount() const {
  return inner_->getChildrenCount();
}
Node* ScrollView::getChildByTag(int tag) const {
  return inner_->getChildByTag(tag);
}
Node* ScrollView::getChildByName(const std::string& name) const {
  return inner_->getChildByName(name);
}

// --- geometry -------------------------------------------------------------------------------------

void ScrollView::onContentSizeChanged() {
  Layout::onContentSizeChanged();
  // inner_ is null until init() creates it, so an earlier size change stops here.
  if (!inner_) return;
  Size s = inner_->getContentSize();
  // Passing the current inner size again grows it to a larger view if needed and clamps the
  // position to the new range.
  setInnerContainerSize(s);
}

void ScrollView::setInnerContainerSize(const Size& size) {
  const Size view = contentSize_;
  // The inner container is kept at least as large as the view, so content that fits leaves nothing
  // to scroll.
  Size s(std::max(size.width, view.width), std::max(size.height, view.height));
  // This must be a copy: getContentSize() refers to the size that the next call overwrites.
  const Size old = inner_->getContentSize();
  inner_->setContentSize(s);
  // Keep the top edge where it was (content reads from the top).
  Vec2 p = inner_->getPosition();
  // Growth is taken off y because the origin is at the bottom. In a view 100 high, content at its
  // top has y = -200 when 300 high; growing to 400 gives -300, which is again the top.
  p.y -= s.height - old.height;
  // With no earlier height there is no edge to keep, so the content starts at its top.
  if (old.height == 0) p.y = view.height - s.height;
  moveInnerTo(p);
}

const Size& ScrollView::getInnerContainerSize() const {
  return inner_->getContentSize();
}
void ScrollView::setInnerContainerPosition(const Vec2& position) {
  moveInnerTo(position);
}
const Vec2& ScrollView::getInnerContainerPosition() const {
  return inner_->getPosition();
}

// The lowest position puts the top right corner of the content at that of the view: view 100 and
// content 300 give -200. The cap at 0 matters while the view is already larger than inner_, since
// std::clamp needs lo <= hi.
Vec2 ScrollView::minPosition() const {
  const Size& in = inner_->getContentSize();
  return Vec2(std::min(0.0f, contentSize_.width - in.width), std::min(0.0f, contentSize_.height - in.height));
}

Vec2 ScrollView::maxPosition() const {
  return Vec2(0, 0);
}

Vec2 ScrollView::clampPosition(const Vec2& p) const {
  Vec2 lo = minPosition(), hi = maxPosition();
  return Vec2(std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y));
}

void ScrollView::moveInnerTo(const Vec2& p) {
  Vec2 target = clampPosition(p);
  if (direction_ == Direction::VERTICAL) target.x = 0;
  // A horizontal list keeps its top edge aligned with the top of the view.
  if (direction_ == Direction::HORIZONTAL) target.y = minPosition().y;
  // A move that clamping cancels out sends no events and does not light up the scroll bar.
  if (target == inner_->getPosition()) return;
  const Vec2 old = inner_->getPosition();
  inner_->setPosition(target);
  scrollBarAlpha_ = 1;
  dispatchScrollEvent(EventType::CONTAINER_MOVED);
  const Vec2 lo = minPosition();
  // Edge events depend on movement along their own axis, so a sideways move along the bottom does
  // not report SCROLL_TO_BOTTOM again.
  if (target.y != old.y) {
    if (target.y <= lo.y) dispatchScrollEvent(EventType::SCROLL_TO_TOP);
    if (target.y >= 0) dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
  }
  if (target.x != old.x) {
    if (target.x >= 0) dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
    if (target.x <= lo.x) dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
  }
}

void ScrollView::scrollBy(const Vec2& delta) {
  Vec2 d = delta;
  if (direction_ == Direction::VERTICAL) d.x = 0;
  if (direction_ == Direction::HORIZONTAL) d.y = 0;
  if (direction_ == Direction::NONE) return;
  moveInnerTo(inner_->getPosition() + d);
  // SCROLLING is sent even when the content is at its end and moveInnerTo changed nothing.
  dispatchScrollEvent(EventType::SCROLLING);
}

void ScrollView::dispatchScrollEvent(EventType type) {
  if (scrollCallback_) scrollCallback_(this, type);
}

// --- percentages ----------------------------------------------------------------------------------

void ScrollView::jumpToTop() {
  jumpToPercentVertical(0);
}
void ScrollView::jumpToBottom() {
  jumpToPercentVertical(100);
}
void ScrollView::jumpToLeft() {
  jumpToPercentHorizontal(0);
}
void ScrollView::jumpToRight() {
  jumpToPercentHorizontal(100);
}

// Percent 0 is the top and 100 the bottom. With lo = -200, 25 percent gives -200 + 200 * 0.25 =
// -150.
void ScrollView::jumpToPercentVertical(float percent) {
  stopAutoScroll();
  const float lo = minPosition().y;
  moveInnerTo(Vec2(inner_->getPositionX(), lo + (0 - lo) * std::clamp(percent, 0.0f, 100.0f) / 100));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  stopAutoScroll();
  const float lo = minPosition().x;
  // Horizontally the range runs the other way, from x = 0 at the left edge to lo at the right: 25
  // percent of -200 is -50.
  moveInnerTo(Vec2(lo * std::clamp(percent, 0.0f, 100.0f) / 100, inner_->getPositionY()));
}

float ScrollView::getScrolledPercentVertical() const {
  const float lo = minPosition().y;
  // Content that fits has no range; returning 0 avoids a division by zero.
  if (lo >= 0) return 0;
  return (inner_->getPositionY() - lo) / (0 - lo) * 100;
}

float ScrollView::getScrolledPercentHorizontal() const {
  const float lo = minPosition().x;
  if (lo >= 0) return 0;
  return inner_->getPositionX() / lo * 100;
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
  scrollToPercentVertical(0, seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
  scrollToPercentVertical(100, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
  const float lo = minPosition().y;
  startAutoScroll(Vec2(inner_->getPositionX(), lo - lo * std::clamp(percent, 0.0f, 100.0f) / 100), seconds,
                  attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
  const float lo = minPosition().x;
  startAutoScroll(Vec2(lo * std::clamp(percent, 0.0f, 100.0f) / 100, inner_->getPositionY()), seconds,
                  attenuated);
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
  // Leftover drag velocity is dropped, or inertia would resume once the timed scroll ends.
  velocity_ = Vec2();
  // Without a duration the move happens at once, which also keeps update() from dividing by zero.
  // The callback still gets its AUTOSCROLL_ENDED.
  if (seconds <= 0) {
    moveInnerTo(target);
    dispatchScrollEvent(EventType::AUTOSCROLL_ENDED);
    return;
  }
  autoScrolling_ = true;
  autoStart_ = inner_->getPosition();
  autoTarget_ = clampPosition(target);
  autoDuration_ = seconds;
  autoElapsed_ = 0;
  autoAttenuated_ = attenuated;
}

// Ends both timed scrolling and inertia, without sending AUTOSCROLL_ENDED.
void ScrollView::stopAutoScroll() {
  autoScrolling_ = false;
  velocity_ = Vec2();
}

void ScrollView::handleScrollWheel(float dy, float dx) {
  stopAutoScroll();
  // The wheel turned away from the user shows what lies further up: the content moves down.
  if (direction_ == Direction::HORIZONTAL) {
    // Both wheel axes are added so that an ordinary vertical wheel can move a horizontal list: one
    // step away from the user shifts the content 60 to the right.
    scrollBy(Vec2((dy + dx) * kWheelStep, 0));
  } else {
    scrollBy(Vec2(dx * kWheelStep, -dy * kWheelStep));
  }
}

// --- touches --------------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  if (!Widget::onTouchBegan(touch, event)) return false;
  // A touch on the view itself enters the same handler as one on a child widget, which arrives
  // through Widget::propagateTouchEvent with that child as sender.
  interceptTouchEvent(TouchEventType::BEGAN, this, touch);
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  Widget::onTouchMoved(touch, event);
  interceptTouchEvent(TouchEventType::MOVED, this, touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  Widget::onTouchEnded(touch, event);
  interceptTouchEvent(TouchEventType::ENDED, this, touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
  Widget::onTouchCancelled(touch, event);
  interceptTouchEvent(TouchEventType::CANCELED, this, touch);
}

// Tracks one drag through two flags: dragging_ from BEGAN to the end of the touch, scrolling_ once
// the finger has travelled far enough. Until then the widget under the finger keeps its touch and
// can still be clicked.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  const Vec2 p = touch->getLocation();
  switch (event) {
    case TouchEventType::BEGAN:
      stopAutoScroll();
      dragging_ = true;
      scrolling_ = false;
      dragStart_ = p;
      lastDragPoint_ = p;
      velocity_ = Vec2();
      break;
    case TouchEventType::MOVED: {
      if (!dragging_) break;
      if (!scrolling_) {
        Vec2 d = p - dragStart_;
        float along = direction_ == Direction::VERTICAL     ? std::fabs(d.y)
                      : direction_ == Direction::HORIZONTAL ? std::fabs(d.x)
                                                            : d.length();
        // Distance counts along the scroll direction, so a sideways swipe in a vertical list does
        // not take the touch from a button.
        if (along < kScrollThreshold || direction_ == Direction::NONE) break;
        scrolling_ = true;
        // Restarting from here leaves out the distance spent reaching the threshold, so the
        // content does not jump by it.
        lastDragPoint_ = p;
        dispatchScrollEvent(EventType::SCROLLING_BEGAN);
        // The drag is a scroll now: the widget it began on loses the touch.
        if (sender != this) sender->cancelTouch();
        break;
      }
      Vec2 delta = p - lastDragPoint_;
      lastDragPoint_ = p;
      float dt = Director::getInstance()->getDeltaTime();
      // Velocity comes from the latest move alone: 8 units in a 0.016 s frame make 500 per second.
      // A zero frame time keeps the previous value.
      if (dt > 0) velocity_ = delta / dt;
      scrollBy(delta);
      break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
      if (scrolling_) {
        dispatchScrollEvent(EventType::SCROLLING_ENDED);
        if (!inertia_) velocity_ = Vec2();
      } else {
        // A touch that never became a scroll must not set the content coasting.
        velocity_ = Vec2();
      }
      // The hook runs before the flags are cleared, so it can still tell a scroll from a tap.
      onScrollDragEnded();
      dragging_ = false;
      scrolling_ = false;
      break;
  }
  // Scroll views inside scroll views hear it too.
  Widget::interceptTouchEvent(event, sender, touch);
}

void ScrollView::update(float dt) {
  if (autoScrolling_) {
    autoElapsed_ += dt;
    float t = std::min(1.0f, autoElapsed_ / autoDuration_);
    // The attenuated curve is a cubic ease-out: halfway through the time, t = 0.5 gives 1 - 0.125
    // = 0.875 of the distance.
    float k = autoAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    moveInnerTo(autoStart_.lerp(autoTarget_, k));
    if (t >= 1) {
      // Cleared before the callback, so that a new timed scroll started there is not switched off
      // again.
      autoScrolling_ = false;
      dispatchScrollEvent(EventType::AUTOSCROLL_ENDED);
    }
  } else if (!dragging_ && velocity_.length() > kMinInertiaSpeed) {
    const Vec2 before = inner_->getPosition();
    scrollBy(velocity_ * dt);
    // The power makes the decay independent of the frame rate: a speed of 1000 falls to about 141
    // after half a second and to 20 after a full one.
    velocity_ *= std::pow(kInertiaKeptPerSecond, dt);
    if (inner_->getPosition() == before) velocity_ = Vec2();  // reached an end
  }
  if (!dragging_ && !autoScrolling_ && scrollBarAlpha_ > 0)
    scrollBarAlpha_ = std::max(0.0f, scrollBarAlpha_ - kScrollBarFadePerSecond * dt);
}

void ScrollView::onEnter() {
  Layout::onEnter();
  scheduleUpdate();
}

void ScrollView::onExit() {
  unscheduleUpdate();
  Layout::onExit();
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform,
                       bool parentTransformDirty) {
  if (!visible_) return;
  Layout::visit(renderer, parentTransform, parentTransformDirty);
  const Size& in = inner_->getContentSize();
  // The bar is drawn after Layout::visit and so lies over the content. It needs content taller
  // than the view, which also keeps the division below away from zero.
  if (!scrollBar_ || scrollBarAlpha_ <= 0 || in.height <= contentSize_.height) return;
  // A thin bar at the right edge showing which part of the content is in view.
  const AffineTransform world = parentTransform * getNodeToParentTransform();
  const float visible = contentSize_.height / in.height;
  // The bar's share of the view equals the view's share of the content, but at least 16: a view of
  // 100 gives 25 for content of 400, and 16 instead of 10 for content of 1000.
  const float barH = std::max(kScrollBarWidth * 4, contentSize_.height * visible);
  const float percent = getScrolledPercentVertical() / 100;
  // At 0 percent the bar touches the top of the view; at 100 percent top equals barH, so its lower
  // end is at 0.
  const float top = contentSize_.height - (contentSize_.height - barH) * percent;
  const float x = contentSize_.width - kScrollBarWidth * 2;
  Vec2 c[4] = {world.apply(Vec2(x, top - barH)), world.apply(Vec2(x + kScrollBarWidth, top - barH)),
               world.apply(Vec2(x, top)), world.apply(Vec2(x + kScrollBarWidth, top))};
  renderer->drawSolidQuad(
      c, Color4B(60, 60, 60, static_cast<std::uint8_t>(160 * scrollBarAlpha_ * displayedOpacity_ / 255)));
}

Widget* ScrollView::createCloneInstance() const {
  return ScrollView::create();
}

void ScrollView::copySpecialProperties(Widget* widget) const {
  Layout::copySpecialProperties(widget);
  auto* s = dynamic_cast<ScrollView*>(widget);
  if (!s) return;
  s->setDirection(direction_);
  s->setBounceEnabled(bounceEnabled_);
  s->setInertiaScrollEnabled(inertia_);
  s->setScrollBarEnabled(scrollBar_);
  // The view size goes first because setInnerContainerSize raises the inner size to at least that.
  s->setContentSize(contentSize_);
  s->setInnerContainerSize(inner_->getContentSize());
}

}  // namespace eng::ui
