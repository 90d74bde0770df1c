/*
 * Implements the scene tree: parent and child links, transforms, cascading opacity and colour,
 * life cycle and drawing order. Setters store a value and mark what became stale; the matrix is
 * rebuilt when next asked for, and children are sorted when next visited. The running flag links
 * the life cycle to the Director's scheduler, action manager and event dispatcher: work begun on a
 * node that is not running starts paused and is resumed by onEnter. Those services keep their
 * entries by node, so cleanup and the destructor must both remove them.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "internal.h"

namespace eng {

namespace {
// Shared by all parents and never reset, so no two children get the same number. It breaks ties
// between equal z values.
std::uint64_t nextOrderOfArrival = 1;
}

Node* Node::create() {
  return finishCreate(new Node());
}

Node::Node() = default;

// Children can outlive this node if others hold references, so their back pointers are cleared
// here rather than left dangling.
Node::~Node() {
  if (userObject_) userObject_->release();
  for (Node* child : children_) child->parent_ = nullptr;
  // The live accessors may return null, so a node can be destroyed when a manager does not exist.
  // Going through Director::getInstance, as the other methods do, would not allow for that.
  if (ActionManager* am = liveActionManager()) am->removeAllActionsFromTarget(this);
  if (Scheduler* s = liveScheduler()) s->unscheduleAllForTarget(this);
  if (EventDispatcher* d = liveEventDispatcher()) d->removeEventListenersForTarget(this);
}

bool Node::init() {
  return true;
}

// --- children ---------------------------------------------------------------------------------

void Node::addChild(Node* child) {
  addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
  // Passing false keeps the child's own tag; only the overload that takes a tag overwrites it.
  addChildHelper(child, localZOrder, child ? child->tag_ : INVALID_TAG, child ? child->name_ : std::string(),
                 false);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!child) return;
  child->name_ = name;
  addChildHelper(child, localZOrder, child->tag_, name, false);
}

// All addChild overloads end here. Null, a node that already has a parent, and the node itself are
// refused and leave the tree unchanged.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string&, bool setTag) {
  if (!child) return;
  if (child->parent_) {
    logMessage("addChild: the node already has a parent; not added again");
    return;
  }
  if (child == this) return;
  children_.pushBack(child);
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  // The newest number places the child after every sibling with the same z.
  child->orderOfArrival_ = nextOrderOfArrival++;
  if (setTag) child->tag_ = tag;
  reorderChildDirty_ = true;
  child->setTransformDirty();
  // The child may have been coloured on its own before, so its displayed values are recomputed
  // from this parent. 255 and white are the neutral factors used when nothing cascades.
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
  // Comes last, so that onEnter sees the finished links and colours. If this node is not running,
  // the child enters later through this node's own onEnter.
  if (running_) child->onEnter();
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
  // Keep the child alive while it leaves, even if this vector held the last reference.
  child->retain();
  // onExit and cleanup run while parent_ is still set, so overrides can still reach the parent and
  // the scene.
  if (running_) child->onExit();
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  markFrameChanged();
  // Looked up again because onExit or cleanup may have changed the children. A result of -1 means
  // the child is already gone from the list and there is nothing to erase.
  long at = children_.index(child);
  if (at >= 0) children_.erase(static_cast<std::size_t>(at));
  (void)index;
  child->release();
}

// With cleanup false the child keeps its actions, timers and listeners. If it was running they are
// merely paused, and they continue once it is added to a running parent.
void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  long index = children_.index(child);
  if (index < 0) return;
  detachChild(child, static_cast<std::size_t>(index), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeFromParent() {
  removeFromParentAndCleanup(true);
}

// The parent may hold the last reference, in which case this node is destroyed before the call
// returns. Do not touch it afterwards without a reference of your own.
void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
  removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  RefVector<Node> old;
  // Swapping the list out first means callbacks see an empty child list and can add new children
  // without disturbing the loop. The old references are dropped when the local vector goes out of
  // scope.
  old.swap(children_);
  if (!old.empty()) markFrameChanged();
  for (Node* child : old) {
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
  }
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->parent_ != this) return;
  // The drawing order changes unless the child keeps its z and already comes last among its equals
  // (pieces re-apply their z every frame; that alone must not count as a change).
  bool moves = child->localZOrder_ != localZOrder;
  // With three children at z 0 that arrived as 1, 2 and 3, applying z 0 again to the third changes
  // nothing, but applying it to the first finds a later equal and counts as a move.
  for (std::size_t i = 0; i < children_.size() && !moves; ++i) {
    const Node* other = children_[i];
    moves = other != child && other->localZOrder_ == localZOrder &&
            other->orderOfArrival_ > child->orderOfArrival_;
  }
  child->localZOrder_ = localZOrder;
  // A fresh number is given even when z stays the same, so the child goes last among its equals.
  child->orderOfArrival_ = nextOrderOfArrival++;
  reorderChildDirty_ = true;
  if (moves) markFrameChanged();
}

// Sorts by z, then by arrival: (z 0, arrival 5), (z -1, arrival 9), (z 0, arrival 2) become
// arrivals 9, 2, 5. Arrival numbers are unique, so no two children compare equal and an unstable
// sort still gives one fixed order.
void Node::sortAllChildren() {
  if (!reorderChildDirty_) return;
  // Sorts the raw pointers in place; they only change position, so reference counts are
  // unaffected.
  auto& v = const_cast<std::vector<Node*>&>(children_.asStdVector());
  std::sort(v.begin(), v.end(), [](const Node* a, const Node* b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  reorderChildDirty_ = false;
}

// Searches direct children only. Among equal tags the first in the current child order wins, and
// sorting can change that order.
Node* Node::getChildByTag(int tag) const {
  // INVALID_TAG means that no tag was set, so it must not match every untagged child.
  if (tag == INVALID_TAG) return nullptr;
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (Node* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

// Sets the back pointer only: the parent's child list, the reference count and the running state
// stay as they are. addChild does the full job.
void Node::setParent(Node* parent) {
  parent_ = parent;
  setTransformDirty();
}

// --- identity ---------------------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
  // Setting the current z again returns here, so unlike a direct reorderChild it does not move the
  // node behind its equals.
  if (z == localZOrder_) return;
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    localZOrder_ = z;
  }
}

void Node::setUserObject(Ref* object) {
  // Retaining before releasing keeps the object alive when the same one is set again.
  if (object) object->retain();
  if (userObject_) userObject_->release();
  userObject_ = object;
}

// --- geometry ---------------------------------------------------------------------------------

void Node::setTransformDirty() {
  // Two flags because they are cleared at different times: getNodeToParentTransform clears the
  // first when it rebuilds the matrix, visit clears the second once it has passed the change down
  // to the subtree.
  transformDirty_ = true;
  transformUpdated_ = true;
  markFrameChanged();
}

void Node::setPosition(const Vec2& position) {
  if (position == position_) return;
  position_ = position;
  setTransformDirty();
}

void Node::getPosition(float* x, float* y) const {
  if (x) *x = position_.x;
  if (y) *y = position_.y;
}

void Node::setAnchorPoint(const Vec2& anchor) {
  if (anchor == anchorPoint_) return;
  anchorPoint_ = anchor;
  setTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
  const Size& s = getContentSize();
  // The anchor is a fraction of the content size: (0.5, 0.5) on 100 by 40 gives (50, 20).
  return Vec2(anchorPoint_.x * s.width, anchorPoint_.y * s.height);
}

void Node::setContentSize(const Size& size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  setTransformDirty();
  // Called after the new size is stored, so an override reads the current value.
  onContentSizeChanged();
}

void Node::setScale(float scale) {
  setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
  if (scaleX == scaleX_ && scaleY == scaleY_) return;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  setTransformDirty();
}

void Node::setScaleX(float scaleX) {
  setScale(scaleX, scaleY_);
}
void Node::setScaleY(float scaleY) {
  setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  setTransformDirty();
}

void Node::setSkewX(float degrees) {
  if (degrees == skewX_) return;
  skewX_ = degrees;
  setTransformDirty();
}

void Node::setSkewY(float degrees) {
  if (degrees == skewY_) return;
  skewY_ = degrees;
  setTransformDirty();
}

// --- look -------------------------------------------------------------------------------------

void Node::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  markFrameChanged();
}

void Node::setOpacity(std::uint8_t opacity) {
  if (opacity != opacity_) markFrameChanged();
  opacity_ = opacity;
  std::uint8_t parentOpacity = 255;
  if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
  // Recomputed from the parent's displayed value even if the opacity is unchanged; the call then
  // continues down the subtree.
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
  // The product is computed as int, so it cannot overflow, and the division rounds down: 128 under
  // a parent at 128 gives 16384 / 255 = 64.
  displayedOpacity_ = static_cast<std::uint8_t>(opacity_ * parentOpacity / 255);
  if (cascadeOpacity_) {
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
  }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (cascadeOpacity_ == enabled) return;
  cascadeOpacity_ = enabled;
  markFrameChanged();
  // Children are updated directly because updateDisplayedOpacity skips them once cascading is off.
  // Passing 255 gives them back their own opacity.
  for (Node* child : children_) child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
  if (color != color_) markFrameChanged();
  color_ = color;
  Color3B parentColor = Color3B::WHITE;
  if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
  updateDisplayedColor(parentColor);
}

// Works like opacity, channel by channel: 200 under a parent channel of 100 gives 78. A white
// parent leaves the colour unchanged.
void Node::updateDisplayedColor(const Color3B& parentColor) {
  displayedColor_.r = static_cast<std::uint8_t>(color_.r * parentColor.r / 255);
  displayedColor_.g = static_cast<std::uint8_t>(color_.g * parentColor.g / 255);
  displayedColor_.b = static_cast<std::uint8_t>(color_.b * parentColor.b / 255);
  if (cascadeColor_) {
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
  }
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (cascadeColor_ == enabled) return;
  cascadeColor_ = enabled;
  markFrameChanged();
  for (Node* child : children_) child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::WHITE);
}

// --- transforms -------------------------------------------------------------------------------

Rect Node::getBoundingBox() const {
  const Size& s = getContentSize();
  // The result is in the parent's coordinates, not in world coordinates.
  return getNodeToParentTransform().apply(Rect(0, 0, s.width, s.height));
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (transformDirty_) {
    // The rightmost factor acts on a point first: anchor shift, scale, skew, rotation, then
    // position. With position (100, 50), size 40 by 20, anchor (0.5, 0.5) and scale 2, the corner
    // (40, 20) becomes (20, 10), then (40, 20), then (140, 70). Reordering the factors would
    // change the result.
    AffineTransform t = AffineTransform::makeTranslation(position_.x, position_.y);
    if (rotation_ != 0) t = t * AffineTransform::makeRotation(rotation_);
    if (skewX_ != 0 || skewY_ != 0) {
      AffineTransform skew{1, std::tan(degreesToRadians(skewY_)), std::tan(degreesToRadians(skewX_)), 1, 0,
                           0};
      t = t * skew;
    }
    if (scaleX_ != 1 || scaleY_ != 1) t = t * AffineTransform::makeScale(scaleX_, scaleY_);
    Vec2 anchor = getAnchorPointInPoints();
    if (anchor != Vec2::ZERO) t = t * AffineTransform::makeTranslation(-anchor.x, -anchor.y);
    transform_ = t;
    transformDirty_ = false;
  }
  return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
  return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Climbs to the root, putting each parent's matrix on the left so that it acts after those of
  // its descendants.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // The AR variants measure from the anchor point instead of the lower corner of the content. For
  // size 100 by 40 and a centred anchor, (0, 0) here is (50, 20) in plain node space.
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// --- actions ----------------------------------------------------------------------------------

ActionManager* Node::getActionManager() const {
  return Director::getInstance()->getActionManager();
}
Scheduler* Node::getScheduler() const {
  return Director::getInstance()->getScheduler();
}
EventDispatcher* Node::getEventDispatcher() const {
  return Director::getInstance()->getEventDispatcher();
}

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // The last argument starts the action paused while the node is not running; resume, called by
  // onEnter, sets it going.
  getActionManager()->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
  getActionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
  getActionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
  getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
  return getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
  return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

std::size_t Node::getNumberOfRunningActionsByTag(int tag) const {
  return getActionManager()->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// --- timers -----------------------------------------------------------------------------------

void Node::scheduleUpdate() {
  scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
  getScheduler()->scheduleUpdate(this, priority, !running_);
}

void Node::unscheduleUpdate() {
  getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
  schedule(callback, interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
  schedule(callback, 0, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
  // Every schedule overload ends here, and the timer starts paused if the node is not running. The
  // key is paired with this node, as it is in unschedule and isScheduled.
  getScheduler()->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
  // Interval and repeat are both zero; only the delay sets the time of the call.
  schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
  getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
  getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
  return getScheduler()->isScheduled(key, this);
}

// Affects this node only. Children are paused through their own onExit.
void Node::pause() {
  getScheduler()->pauseTarget(this);
  getActionManager()->pauseTarget(this);
  getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
  getScheduler()->resumeTarget(this);
  getActionManager()->resumeTarget(this);
  getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- life cycle -------------------------------------------------------------------------------

void Node::onEnter() {
  // Set before anything else, so that a child added during the callbacks below enters at once
  // through addChildHelper.
  running_ = true;
  resume();
  // A copy: children may add or remove siblings when they enter.
  RefVector<Node> children = children_;
  // A sibling's onEnter may have removed a child or already made it enter; the two checks skip
  // both cases.
  for (Node* child : children)
    if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
  pause();
  running_ = false;
  // The copy also holds references, so a child removed by a sibling's onExit stays valid until the
  // loop ends. The running check keeps it from exiting twice.
  RefVector<Node> children = children_;
  for (Node* child : children)
    if (child->running_) child->onExit();
}

// Removes actions, timers and listeners from the whole subtree, running or not. Unlike pause this
// cannot be resumed: a node added again afterwards has to schedule its work anew.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  getEventDispatcher()->removeEventListenersForTarget(this);
  RefVector<Node> children = children_;
  for (Node* child : children) child->cleanup();
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Null when the topmost ancestor is not a Scene, as in a tree that has not been attached to one.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentTransformDirty) {
  // Hides the whole subtree. The node's own updated flag stays set, so the change is still
  // reported on its next visible visit.
  if (!visible_) return;
  AffineTransform world = parentTransform * getNodeToParentTransform();
  // A change in any visited ancestor marks every node below it, because the world matrix depends
  // on all of them.
  bool dirty = parentTransformDirty || transformUpdated_;
  transformUpdated_ = false;
  sortAllChildren();
  std::size_t i = 0;
  const std::size_t n = children_.size();
  // Children with negative z are drawn beneath this node and the rest on top: z -2 and -1, then
  // the node, then 0 and 5. This split relies on the sort just above.
  for (; i < n && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world, dirty);
  draw(renderer, world);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, dirty);
}

void Node::visit() {
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (!renderer) return;
  // Starts a tree at the root: there is no parent matrix, and the whole tree is treated as
  // changed.
  visit(renderer, AffineTransform::IDENTITY, true);
}

void Node::draw(Renderer*, const AffineTransform&) {}

}  // namespace eng
