/*
 * Gives nodes touch handling, a second list of children and deep copying. A touch that passes
 * onTouchBegan sets touching_ and the highlight, then each phase is offered to the parent widget
 * before the widget's own callbacks run, which lets a scrolling ancestor take the touch over.
 * After such a takeover touching_ is false, yet the listener keeps feeding later phases to the
 * parent through this widget. Protected children are parts kept apart from the ordinary list, with
 * their own sorting, drawing and enter, exit and cleanup calls. Cloning copies properties first
 * and then the ordinary children.
 */
#include "engine/ui/widget.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/label.h"
#include "engine/scale9_sprite.h"
#include "engine/sprite.h"
#include "engine/ui/layout.h"
#include "internal.h"
#include "ui_internal.h"

namespace eng::ui {

Widget::Widget() {
  anchorPoint_ = Vec2::ANCHOR_MIDDLE;
}

Widget::~Widget() {
  if (touchListener_) {
    // The listener's lambdas hold this, so it is taken off the dispatcher, if one is still alive,
    // before its reference is given up.
    if (EventDispatcher* d = liveEventDispatcher()) d->removeEventListener(touchListener_);
    touchListener_->release();
  }
}

Widget* Widget::create() {
  return finishCreate(new Widget());
}

bool Widget::init() {
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

// The listener exists just while touch is enabled. The retain on creation is matched by the
// release here on disabling, or by the one in the destructor.
void Widget::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  EventDispatcher* dispatcher = getEventDispatcher();
  if (enabled) {
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->retain();
    touchListener_->setSwallowTouches(swallowTouches_);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
  } else if (touchListener_) {
    dispatcher->removeEventListener(touchListener_);
    touchListener_->release();
    touchListener_ = nullptr;
    touching_ = false;
  }
}

void Widget::setEnabled(bool enabled) {
  enabled_ = enabled;
  // enabled_ is already false at this point, so a callback run by the cancel sees the widget as
  // disabled.
  if (!enabled && touching_) cancelTouch();
  onPressStateChanged();
}

void Widget::setBright(bool bright) {
  bright_ = bright;
  onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
  // onTouchMoved calls this for each move, so an unchanged state must not trigger another
  // onPressStateChanged.
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
  swallowTouches_ = swallow;
  // With no listener yet, the stored flag is applied when setTouchEnabled creates one.
  if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  // Testing in the widget's own space takes its scale and rotation, and those of its ancestors,
  // into account.
  Vec2 p = convertToNodeSpace(worldPoint);
  const Size& s = getContentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(p);
}

// Checks the whole chain of ancestors, so a button scrolled out of a clipping layout cannot be hit
// although its own rectangle contains the point.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
  for (Node* p = parent_; p; p = p->getParent()) {
    auto* layout = dynamic_cast<Layout*>(p);
    if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
  }
  return true;
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
  ignoreContentAdaptWithSize_ = ignore;
}

Widget* Widget::getWidgetParent() const {
  // A plain Node as parent gives null, which ends touch propagation there even if a widget sits
  // higher up.
  return dynamic_cast<Widget*>(parent_);
}

bool visibleInTree(const Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  // Returning false declines the touch. Visibility is checked up the tree because a visible widget
  // may sit under a hidden ancestor.
  if (!enabled_ || !touchEnabled_ || !isRunning() || !visibleInTree(this)) return false;
  const Vec2 p = touch->getLocation();
  if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
  touching_ = true;
  currentTouch_ = touch;
  touchBeganPosition_ = p;
  touchMovePosition_ = p;
  setHighlighted(true);
  retain();  // callbacks may remove this widget
  propagateTouchEvent(TouchEventType::BEGAN, this, touch);
  pushDownEvent();
  release();
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  // A touch a scrolling parent took over still reaches the parent through this widget.
  if (!touching_) {
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    return;
  }
  touchMovePosition_ = touch->getLocation();
  // The highlight follows the finger, going off outside the widget and on again when it returns.
  setHighlighted(hitTest(touchMovePosition_));
  retain();
  propagateTouchEvent(TouchEventType::MOVED, this, touch);
  // The parent may have called cancelTouch() during propagation, as ScrollView does when a drag
  // becomes a scroll. The widget has then reported CANCELED and must not report MOVED after it.
  if (touching_) moveEvent();
  release();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  if (!touching_) {
    propagateTouchEvent(TouchEventType::ENDED, this, touch);
    return;
  }
  // Cleared before any callback, so that a cancelTouch() or onExit() reached from one finds no
  // touch and sends no extra CANCELED.
  touching_ = false;
  currentTouch_ = nullptr;
  touchEndPosition_ = touch->getLocation();
  retain();
  propagateTouchEvent(TouchEventType::ENDED, this, touch);
  // This has to be read before the highlight is cleared below. Both conditions must hold: a touch
  // cancelled or last moved outside has lost its highlight and does not click.
  const bool inside = highlighted_ && hitTest(touchEndPosition_);
  setHighlighted(false);
  if (inside) {
    releaseUpEvent();
  } else {
    cancelUpEvent();
  }
  release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
  if (!touching_) {
    propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    return;
  }
  touching_ = false;
  currentTouch_ = nullptr;
  setHighlighted(false);
  retain();
  propagateTouchEvent(TouchEventType::CANCELED, this, touch);
  cancelUpEvent();
  release();
}

// Ends the touch without telling the parent, unlike onTouchCancelled. A ScrollView calls this on
// the sender while it takes over the drag, and a propagated CANCELED would end that same drag.
void Widget::cancelTouch() {
  if (!touching_) return;
  touching_ = false;
  currentTouch_ = nullptr;
  setHighlighted(false);
  retain();
  cancelUpEvent();
  release();
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  // By default a report is just passed on upwards. A button inside a ScrollView reaches it this
  // way, through the inner container between them.
  propagateTouchEvent(event, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  if (!propagateTouchEvents_) return;
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent() {
  if (touchCallback_) touchCallback_(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
  if (touchCallback_) touchCallback_(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
  if (touchCallback_) touchCallback_(this, TouchEventType::ENDED);
  // A click comes after the ENDED callback; the retain in onTouchEnded keeps the widget alive if
  // that callback removes it.
  if (clickCallback_) clickCallback_(this);
}

void Widget::cancelUpEvent() {
  if (touchCallback_) touchCallback_(this, TouchEventType::CANCELED);
}

// --- protected children -------------------------------------------------------------------------

void Widget::addProtectedChild(Node* child, int localZOrder) {
  // A child that already has a parent is ignored, so a node cannot be in two trees.
  if (!child || child->getParent()) return;
  protectedChildren_.pushBack(child);
  child->setParent(this);
  child->setLocalZOrder(localZOrder);
  // Without cascading the child gets the neutral values, full opacity here and white below.
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
  protectedDirty_ = true;
  // Under a widget that is not running yet, the child is entered later by Widget::onEnter.
  if (running_) child->onEnter();
}

void Widget::removeProtectedChild(Node* child, bool cleanup) {
  long i = protectedChildren_.index(child);
  if (i < 0) return;
  // The extra reference keeps the child valid until the end, even if the list held the last one.
  child->retain();
  if (running_) child->onExit();
  if (cleanup) child->cleanup();
  child->setParent(nullptr);
  protectedChildren_.erase(static_cast<std::size_t>(i));
  child->release();
}

void Widget::sortProtectedChildren() {
  if (!protectedDirty_) return;
  auto& v = const_cast<std::vector<Node*>&>(protectedChildren_.asStdVector());
  // The stable sort keeps children of equal order in the sequence they were added. Rearranging the
  // pointers in place leaves reference counts alone.
  std::stable_sort(v.begin(), v.end(),
                   [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
  protectedDirty_ = false;
}

void Widget::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentTransformDirty) {
  if (!visible_) return;
  const AffineTransform world = parentTransform * getNodeToParentTransform();
  sortProtectedChildren();
  sortAllChildren();
  draw(renderer, world);
  // Protected children are drawn over the widget's own picture and under the ordinary children,
  // whatever their z-orders: the two lists are not merged.
  for (Node* p : protectedChildren_) p->visit(renderer, world, true);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->visit(renderer, world, true);
  (void)parentTransformDirty;
}

void Widget::onEnter() {
  Node::onEnter();
  // Iterating over a copy lets an onEnter handler add or remove protected children. The
  // isRunning() test skips parts that were entered already.
  RefVector<Node> parts = protectedChildren_;
  for (Node* p : parts)
    if (!p->isRunning()) p->onEnter();
}

void Widget::onExit() {
  RefVector<Node> parts = protectedChildren_;
  for (Node* p : parts)
    if (p->isRunning()) p->onExit();
  Node::onExit();
  // A widget leaving the scene in mid-touch drops its highlight and reports CANCELED.
  if (touching_) cancelTouch();
}

void Widget::cleanup() {
  Node::cleanup();
  RefVector<Node> parts = protectedChildren_;
  for (Node* p : parts) p->cleanup();
}

// --- clone ----------------------------------------------------------------------------------------

Widget* Widget::createCloneInstance() const {
  return Widget::create();
}

void Widget::copySpecialProperties(Widget*) const {}

namespace {
// Copies the state common to all nodes. Callers add type-specific state themselves, and the
// children separately.
void copyNodeProperties(const Node* from, Node* to) {
  to->setName(from->getName());
  to->setTag(from->getTag());
  to->setAnchorPoint(from->getAnchorPoint());
  to->setContentSize(from->getContentSize());
  to->setPosition(from->getPosition());
  to->setScale(from->getScaleX(), from->getScaleY());
  to->setRotation(from->getRotation());
  to->setSkewX(from->getSkewX());
  to->setSkewY(from->getSkewY());
  to->setVisible(from->isVisible());
  to->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
  to->setCascadeColorEnabled(from->isCascadeColorEnabled());
  to->setOpacity(from->getOpacity());
  to->setColor(from->getColor());
  to->setLocalZOrder(from->getLocalZOrder());
}

// Declared ahead because cloneChildren and cloneNode call each other.
Node* cloneNode(const Node* node);

void cloneChildren(const Node* from, Node* to) {
  // Protected children are not copied by this loop; the clone makes its own, as ScrollView::init
  // does with its inner container.
  for (Node* child : from->getChildren()) {
    if (Node* copy = cloneNode(child)) to->addChild(copy, child->getLocalZOrder());
  }
}

Node* cloneNode(const Node* node) {
  // Widgets go first, since clone() runs the hooks by which a subclass picks its type and copies
  // its extra state.
  if (auto* w = dynamic_cast<const Widget*>(node)) return w->clone();
  Node* copy = nullptr;
  // Tested before Sprite, so that a node which is both keeps its cap insets.
  if (auto* s9 = dynamic_cast<const Scale9Sprite*>(node)) {
    auto* c = Scale9Sprite::createWithSpriteFrame(s9->getSpriteFrame());
    c->setCapInsets(s9->getCapInsets());
    c->setScale9Enabled(s9->isScale9Enabled());
    copy = c;
  } else if (auto* s = dynamic_cast<const Sprite*>(node)) {
    Sprite* c = s->isPlaceholder() || !s->getSpriteFrame()
                    ? Sprite::createWithSpriteFrame(nullptr)
                    : Sprite::createWithSpriteFrame(s->getSpriteFrame());
    c->setFlippedX(s->isFlippedX());
    c->setFlippedY(s->isFlippedY());
    c->setBlendFunc(s->getBlendFunc());
    copy = c;
  } else if (auto* l = dynamic_cast<const Label*>(node)) {
    Label* c = Label::createWithBMFont(l->getBMFontFilePath(), l->getString(), l->getHorizontalAlignment(),
                                       static_cast<int>(l->getMaxLineWidth()));
    c->setBMFontSize(l->getBMFontSize());
    c->setVerticalAlignment(l->getVerticalAlignment());
    c->setDimensions(l->getDimensions().width, l->getDimensions().height);
    c->setTextColor(l->getTextColor());
    copy = c;
  } else {
    // A node of another type becomes a plain Node: its common properties and children survive, its
    // own behaviour does not.
    copy = Node::create();
  }
  copyNodeProperties(node, copy);
  cloneChildren(node, copy);
  return copy;
}
}  // namespace

// Touch and click callbacks are not among the things copied here, so whoever uses the clone has to
// set them.
void Widget::copyProperties(Widget* widget) const {
  copyNodeProperties(this, widget);
  widget->setTouchEnabled(touchEnabled_);
  widget->setEnabled(enabled_);
  widget->setBright(bright_);
  widget->setSwallowTouches(swallowTouches_);
  widget->setPropagateTouchEvents(propagateTouchEvents_);
  widget->ignoreContentAdaptWithSize_ = ignoreContentAdaptWithSize_;
  copySpecialProperties(widget);
  // Geometry again: special properties (images) may have reset the content size.
  widget->setContentSize(getContentSize());
}

void Widget::cloneChildrenInto(Widget* copy) const {
  cloneChildren(this, copy);
}

Node* cloneNodeTree(const Node* node) {
  return cloneNode(node);
}

Widget* Widget::clone() const {
  // createCloneInstance decides the type; ScrollView overrides it so that the copy is a ScrollView
  // with its own inner container.
  Widget* copy = createCloneInstance();
  copyProperties(copy);
  cloneChildrenInto(copy);
  return copy;
}

}  // namespace eng::ui

namespace eng::ui {
void loadSpriteImage(Sprite* sprite, const std::string& name, TextureResType type) {
  if (!sprite || name.empty()) return;
  if (type == TextureResType::PLIST) {
    sprite->setSpriteFrame(name);
  } else {
    sprite->setTexture(name);
  }
}
}  // namespace eng::ui
