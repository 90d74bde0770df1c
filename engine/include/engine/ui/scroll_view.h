// A scrolling window onto an inner container. Children added to the scroll view go into the inner
// container (and getChildren() lists the container's children). A drag scrolls (after a few points
// of movement the drag takes the touch from the child widget it began on); releasing keeps moving
// with inertia; the mouse wheel scrolls too. The inner container is clamped to the view (no bounce
// beyond the ends).
#pragma once

#include <functional>

#include "engine/ui/layout.h"

namespace eng {
class EventListenerMouse;
namespace ui {

class ScrollView : public Layout {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  enum class EventType {
    SCROLL_TO_TOP,
    SCROLL_TO_BOTTOM,
    SCROLL_TO_LEFT,
    SCROLL_TO_RIGHT,
    SCROLLING,
    BOUNCE_TOP,
    BOUNCE_BOTTOM,
    BOUNCE_LEFT,
    BOUNCE_RIGHT,
    CONTAINER_MOVED,
    SCROLLING_BEGAN,
    SCROLLING_ENDED,
    AUTOSCROLL_ENDED,
  };
  using EventCallback = std::function<void(Ref*, EventType)>;
  // Movement in points after which a drag becomes a scroll.
  static constexpr float kScrollThreshold = 8;

  static ScrollView* create();
  ~ScrollView() override;
  bool init() override;

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  Layout* getInnerContainer() const { return inner_; }
  // Never smaller than the view.
  void setInnerContainerSize(const Size& size);
  const Size& getInnerContainerSize() const;
  void setInnerContainerPosition(const Vec2& position);
  const Vec2& getInnerContainerPosition() const;

  // Percent 0 = top (left), 100 = bottom (right).
  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  void scrollToTop(float seconds, bool attenuated);
  void scrollToBottom(float seconds, bool attenuated);
  void scrollToPercentVertical(float percent, float seconds, bool attenuated);
  void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
  float getScrolledPercentVertical() const;
  float getScrolledPercentHorizontal() const;
  void stopAutoScroll();
  bool isAutoScrolling() const { return autoScrolling_; }
  bool isScrolling() const { return scrolling_; }

  void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
  bool isBounceEnabled() const { return bounceEnabled_; }
  void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
  bool isInertiaScrollEnabled() const { return inertia_; }
  void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
  bool isScrollBarEnabled() const { return scrollBar_; }

  void addEventListener(const EventCallback& callback) { scrollCallback_ = callback; }

  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  RefVector<Node>& getChildren() override;
  const RefVector<Node>& getChildren() const override;
  std::size_t getChildrenCount() const override;
  Node* getChildByTag(int tag) const override;
  Node* getChildByName(const std::string& name) const override;

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
  void update(float dt) override;
  void onEnter() override;
  void onExit() override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentTransformDirty) override;

  // Moves the content by `delta` points (clamped), as a drag would.
  void scrollBy(const Vec2& delta);

 protected:
  ScrollView() = default;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(Widget* widget) const override;
  void onContentSizeChanged() override;
  void dispatchScrollEvent(EventType type);
  // Lowest and highest inner-container positions.
  Vec2 minPosition() const;
  Vec2 maxPosition() const;
  Vec2 clampPosition(const Vec2& p) const;
  void moveInnerTo(const Vec2& p);
  void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
  virtual void onScrollDragEnded() {}
  void handleScrollWheel(float dy, float dx);

  Layout* inner_ = nullptr;
  Direction direction_ = Direction::VERTICAL;
  bool bounceEnabled_ = false;
  bool inertia_ = true;
  bool scrollBar_ = true;
  EventCallback scrollCallback_;
  EventListenerMouse* mouseListener_ = nullptr;

  // Drag state.
  bool dragging_ = false;
  bool scrolling_ = false;
  Vec2 dragStart_;
  Vec2 lastDragPoint_;
  Vec2 velocity_;
  bool autoScrolling_ = false;
  Vec2 autoStart_, autoTarget_;
  float autoDuration_ = 0, autoElapsed_ = 0;
  bool autoAttenuated_ = false;
  float scrollBarAlpha_ = 0;
};

}  // namespace ui
}  // namespace eng
