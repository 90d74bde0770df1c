// Event listeners. Register them with the EventDispatcher, either bound to a node (scene-graph
// priority: the node drawn in front hears first, and the listener is paused while the node is not
// running) or with a fixed priority (negative before scene-graph listeners, positive after).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/ref.h"

namespace eng {

class Node;

class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, MOUSE, CUSTOM };

  Type getType() const { return type_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  virtual bool checkAvailable() const = 0;
  virtual EventListener* clone() const = 0;

  // Bookkeeping of the dispatcher.
  Node* getAssociatedNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  bool isRegistered() const { return registered_; }
  bool isPaused() const { return paused_; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  bool paused_ = false;
  bool removed_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
  std::uint64_t order_ = 0;
};

// One call per touch. A listener whose onTouchBegan returns true claims the touch and receives its
// moved, ended and cancelled calls; with swallowing on, a claimed touch reaches no later listener.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
  bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
  EventListenerTouchOneByOne* clone() const override;
  void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
  bool isSwallowTouches() const { return swallowTouches_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  // Touches claimed by this listener (bookkeeping of the dispatcher).
  std::vector<Touch*> claimedTouches;

 private:
  bool swallowTouches_ = false;
};

// All touches of one phase in one call (touches swallowed by one-by-one listeners left out).
class EventListenerTouchAllAtOnce : public EventListener {
 public:
  static EventListenerTouchAllAtOnce* create();
  EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
  bool checkAvailable() const override {
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
  }
  EventListenerTouchAllAtOnce* clone() const override;

  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
  bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
  EventListenerKeyboard* clone() const override;

  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;
};

class EventListenerMouse : public EventListener {
 public:
  static EventListenerMouse* create();
  EventListenerMouse() : EventListener(Type::MOUSE) {}
  bool checkAvailable() const override { return onMouseDown || onMouseUp || onMouseMove || onMouseScroll; }
  EventListenerMouse* clone() const override;

  std::function<void(EventMouse*)> onMouseDown;
  std::function<void(EventMouse*)> onMouseUp;
  std::function<void(EventMouse*)> onMouseMove;
  std::function<void(EventMouse*)> onMouseScroll;
};

class EventListenerCustom : public EventListener {
 public:
  static EventListenerCustom* create(const std::string& eventName,
                                     const std::function<void(EventCustom*)>& callback);
  EventListenerCustom() : EventListener(Type::CUSTOM) {}
  bool checkAvailable() const override { return static_cast<bool>(callback_); }
  EventListenerCustom* clone() const override;
  const std::string& getEventName() const { return eventName_; }

 private:
  friend class EventDispatcher;
  std::string eventName_;
  std::function<void(EventCustom*)> callback_;
};

}  // namespace eng
