// The base of the UI widgets. A touch-enabled widget listens for touches (one by one, swallowing,
// scene-graph priority): a touch that begins inside it (and inside every clipping ancestor) is its
// until it ends; listeners hear BEGAN, MOVED, ENDED (released inside) or CANCELED (released outside,
// or taken over by a scrolling parent). Widgets draw their own parts (backgrounds, titles) as
// protected children, below their ordinary children, so getChildren() shows only what was added.
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/ref.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;
class Event;

namespace ui {

// Where a widget's images come from: a file through FileUtils, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL, PLIST };

class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  using TextureResType = ui::TextureResType;
  using TouchCallback = std::function<void(Ref*, TouchEventType)>;
  using ClickCallback = std::function<void(Ref*)>;

  static Widget* create();
  ~Widget() override;
  bool init() override;

  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // A disabled widget ignores touches and shows its disabled look.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Bright (normal look) or dimmed.
  virtual void setBright(bool bright);
  bool isBright() const { return bright_; }
  // The pressed look.
  virtual void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallowTouches_; }
  // Whether touches on this widget are also offered to scrolling ancestors (on by default).
  void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
  bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

  void addTouchEventListener(const TouchCallback& callback) { touchCallback_ = callback; }
  // Called after ENDED.
  void addClickEventListener(const ClickCallback& callback) { clickCallback_ = callback; }

  // True when `worldPoint` lies inside this widget's content rectangle.
  virtual bool hitTest(const Vec2& worldPoint) const;
  // True when every clipping ancestor contains the point.
  bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
  const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
  const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
  const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

  // Off: the widget takes its content size from setContentSize instead of its image or text.
  virtual void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return ignoreContentAdaptWithSize_; }

  // A deep copy of this widget and its subtree (widgets, sprites, labels and plain nodes), with
  // names, tags, geometry and looks; listeners and callbacks are not copied. Autoreleased.
  Widget* clone() const;

  // The widget's own drawn parts.
  void addProtectedChild(Node* child, int localZOrder = 0);
  void removeProtectedChild(Node* child, bool cleanup = true);
  RefVector<Node>& getProtectedChildren() { return protectedChildren_; }

  void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentTransformDirty) override;
  void onEnter() override;
  void onExit() override;
  void cleanup() override;

  // Touch handling (called by the widget's own listener; public so containers can forward).
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  // Lets a scrolling ancestor watch (and take over) touches of its descendants.
  virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
  // Ends a touch in progress with CANCELED (used when a parent starts scrolling).
  void cancelTouch();

 protected:
  Widget();
  virtual Widget* createCloneInstance() const;
  // Copies this widget's own properties into `widget` (children are handled by clone()).
  virtual void copySpecialProperties(Widget* widget) const;
  // Adds copies of this widget's children to `copy`.
  virtual void cloneChildrenInto(Widget* copy) const;
  void copyProperties(Widget* widget) const;
  virtual void onPressStateChanged() {}
  void pushDownEvent();
  void moveEvent();
  void releaseUpEvent();
  void cancelUpEvent();
  void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
  Widget* getWidgetParent() const;
  void sortProtectedChildren();

  bool touchEnabled_ = false;
  bool enabled_ = true;
  bool bright_ = true;
  bool highlighted_ = false;
  bool swallowTouches_ = true;
  bool propagateTouchEvents_ = true;
  bool ignoreContentAdaptWithSize_ = true;
  bool touching_ = false;
  bool protectedDirty_ = false;
  Touch* currentTouch_ = nullptr;
  Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;
  TouchCallback touchCallback_;
  ClickCallback clickCallback_;
  EventListenerTouchOneByOne* touchListener_ = nullptr;
  RefVector<Node> protectedChildren_;
};

}  // namespace ui
}  // namespace eng
