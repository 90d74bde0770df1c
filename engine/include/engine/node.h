// The node tree. A node's position is where its anchor point sits in its parent's space; its transform
// to the parent is translate(position) x rotate x skew x scale x translate(-anchor x content size),
// cached and rebuilt only when one of those changes. Rotation is in degrees, clockwise positive; skew
// angles are in degrees too (skewX leans the y axis towards +x).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/ref.h"

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

// Tells the director that what the next frame shows has changed. The engine's own setters call it;
// code that changes how something looks in another way (pixels written into a texture) calls it too.
// A windowed run draws and presents a frame only after such a change.
void markFrameChanged();

class Node : public Ref {
 public:
  // Tags default to this value; getChildByTag never matches it.
  static constexpr int INVALID_TAG = -1;

  static Node* create();
  ~Node() override;

  virtual bool init();

  // --- children -----------------------------------------------------------------------------
  // Adding a child retains it; a child that already has a parent is not added again (a message
  // says so). Null children are ignored.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  // With cleanup the child's actions, timers and listeners stop (recursively).
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  virtual void reorderChild(Node* child, int localZOrder);
  // Sorts the children by local z-order, equal z keeping arrival order. Done lazily before drawing
  // and hit testing; call it to see the drawing order in getChildren().
  virtual void sortAllChildren();
  virtual RefVector<Node>& getChildren() { return children_; }
  virtual const RefVector<Node>& getChildren() const { return children_; }
  virtual std::size_t getChildrenCount() const { return children_.size(); }
  // Direct children only; the first match in child order.
  virtual Node* getChildByTag(int tag) const;
  virtual Node* getChildByName(const std::string& name) const;
  template <class T>
  T getChildByName(const std::string& name) const {
    return dynamic_cast<T>(getChildByName(name));
  }
  Node* getParent() const { return parent_; }
  // Only sets the back pointer (no retain, no enter/exit); addChild/removeChild call it.
  virtual void setParent(Node* parent);

  // --- identity -----------------------------------------------------------------------------
  virtual void setLocalZOrder(int z);
  virtual int getLocalZOrder() const { return localZOrder_; }
  virtual void setTag(int tag) { tag_ = tag; }
  virtual int getTag() const { return tag_; }
  virtual void setName(const std::string& name) { name_ = name; }
  virtual const std::string& getName() const { return name_; }
  // An unowned pointer the game may hang on the node.
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }
  // A retained object the game may hang on the node.
  void setUserObject(Ref* object);
  Ref* getUserObject() const { return userObject_; }

  // --- geometry -----------------------------------------------------------------------------
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  virtual const Vec2& getPosition() const { return position_; }
  void getPosition(float* x, float* y) const;
  virtual void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  virtual void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  // Default (0, 0) for nodes, (0.5, 0.5) for sprites and labels.
  virtual void setAnchorPoint(const Vec2& anchor);
  virtual const Vec2& getAnchorPoint() const { return anchorPoint_; }
  // Anchor point in points (anchor x content size).
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(const Size& size);
  virtual const Size& getContentSize() const { return contentSize_; }
  virtual void setScale(float scale);
  virtual void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  // The x scale; meaningful when x and y scales are equal.
  virtual float getScale() const { return scaleX_; }
  virtual float getScaleX() const { return scaleX_; }
  virtual float getScaleY() const { return scaleY_; }
  virtual void setRotation(float degrees);
  virtual float getRotation() const { return rotation_; }
  virtual void setSkewX(float degrees);
  virtual void setSkewY(float degrees);
  virtual float getSkewX() const { return skewX_; }
  virtual float getSkewY() const { return skewY_; }

  // --- look ---------------------------------------------------------------------------------
  virtual void setVisible(bool visible);
  virtual bool isVisible() const { return visible_; }
  virtual void setOpacity(std::uint8_t opacity);
  virtual std::uint8_t getOpacity() const { return opacity_; }
  // Opacity after the cascade from parents with cascading opacity enabled.
  virtual std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
  virtual void setCascadeOpacityEnabled(bool enabled);
  virtual bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  virtual void setColor(const Color3B& color);
  virtual const Color3B& getColor() const { return color_; }
  virtual const Color3B& getDisplayedColor() const { return displayedColor_; }
  virtual void updateDisplayedColor(const Color3B& parentColor);
  virtual void setCascadeColorEnabled(bool enabled);
  virtual bool isCascadeColorEnabled() const { return cascadeColor_; }

  // --- transforms ---------------------------------------------------------------------------
  // The content rectangle (0, 0, content size) mapped into the parent's space (its bounding box).
  virtual Rect getBoundingBox() const;
  virtual const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  // Up to the root of this node's tree (the scene when it is in one).
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // The same, measured from the anchor point instead of the bottom-left corner.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

  // --- actions ------------------------------------------------------------------------------
  // Runs `action` on this node and returns it; nullptr is ignored. Actions advance only while the
  // node is running (in the running scene); one started earlier waits until the node enters.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;
  std::size_t getNumberOfRunningActionsByTag(int tag) const;

  // --- timers -------------------------------------------------------------------------------
  // update(dt) every frame while the node is running.
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt);
  // Calls `callback(elapsed)` every `interval` seconds (0: every frame) until unscheduled. A key
  // already in use for this node is replaced.
  void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
  void schedule(const std::function<void(float)>& callback, const std::string& key);
  // Fires `repeat` + 1 times in all, the first after `delay` seconds.
  void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                const std::string& key);
  void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;
  // Pauses or resumes this node's actions, timers and scene-graph listeners.
  virtual void pause();
  virtual void resume();

  // --- life cycle ---------------------------------------------------------------------------
  // Called when the node (through its parent) enters or leaves the running scene.
  virtual void onEnter();
  virtual void onExit();
  // Stops actions and timers and removes listeners of this node and all its descendants.
  virtual void cleanup();
  bool isRunning() const { return running_; }
  // The scene this node belongs to, or nullptr.
  Scene* getScene() const;

  // --- drawing ------------------------------------------------------------------------------
  // Draws this subtree: children with negative z first, then this node, then the rest.
  virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentTransformDirty);
  // Draws this subtree into the current render target with an identity parent transform (used with
  // RenderTexture::begin/end).
  void visit();
  // Draws this node alone; `transform` maps its content space to the target's points.
  virtual void draw(Renderer* renderer, const AffineTransform& transform);

  ActionManager* getActionManager() const;
  Scheduler* getScheduler() const;
  EventDispatcher* getEventDispatcher() const;

  // The arrival counter that keeps equal z-orders in insertion order.
  std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

 protected:
  Node();
  void setTransformDirty();
  // Called after content size changes; sprites and widgets rebuild their geometry here.
  virtual void onContentSizeChanged() {}
  void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
  void detachChild(Node* child, std::size_t index, bool cleanup);

  RefVector<Node> children_;
  Node* parent_ = nullptr;
  bool reorderChildDirty_ = false;
  int localZOrder_ = 0;
  int tag_ = INVALID_TAG;
  std::string name_;
  void* userData_ = nullptr;
  Ref* userObject_ = nullptr;

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  float skewX_ = 0, skewY_ = 0;
  mutable AffineTransform transform_;
  mutable bool transformDirty_ = true;
  // Set when the node-to-parent transform changed since the last draw.
  bool transformUpdated_ = true;

  bool visible_ = true;
  std::uint8_t opacity_ = 255;
  std::uint8_t displayedOpacity_ = 255;
  bool cascadeOpacity_ = false;
  Color3B color_;
  Color3B displayedColor_;
  bool cascadeColor_ = false;

  bool running_ = false;
  std::uint64_t orderOfArrival_ = 0;
};

}  // namespace eng
