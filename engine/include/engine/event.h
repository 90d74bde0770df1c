// Events: touches, keys, the mouse (wheel) and named custom events. Touch locations are in points of
// the design resolution with the origin at the bottom left (the node convention).
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace eng {

class Node;

class Touch : public Ref {
 public:
  Touch() = default;
  int getID() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previousLocation_; }
  Vec2 getStartLocation() const { return startLocation_; }
  Vec2 getDelta() const { return location_ - previousLocation_; }
  // The same points in window orientation (origin top left, y down).
  Vec2 getLocationInView() const;
  Vec2 getPreviousLocationInView() const;
  Vec2 getStartLocationInView() const;

  // Used by the director: the first call also sets the start and previous location.
  void setTouchInfo(int id, const Vec2& location);

 private:
  int id_ = 0;
  bool started_ = false;
  Vec2 location_;
  Vec2 previousLocation_;
  Vec2 startLocation_;
};

class Event : public Ref {
 public:
  enum class Type { TOUCH, KEYBOARD, MOUSE, CUSTOM };
  Type getType() const { return type_; }
  // Stops delivery to later listeners.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the scene-graph listener being called (nullptr for fixed-priority listeners).
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* node) { currentTarget_ = node; }

 protected:
  explicit Event(Type type) : type_(type) {}

 private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
  EventTouch() : Event(Type::TOUCH) {}
  EventCode getEventCode() const { return code_; }
  void setEventCode(EventCode code) { code_ = code; }
  const std::vector<Touch*>& getTouches() const { return touches_; }
  void setTouches(const std::vector<Touch*>& touches) { touches_ = touches; }

 private:
  EventCode code_ = EventCode::BEGAN;
  std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
 public:
  // The Escape key and the Android back button both report KEY_BACK.
  enum class KeyCode {
    KEY_NONE,
    KEY_BACK,
    KEY_ESCAPE,
    KEY_HOME,
    KEY_MENU,
    KEY_ENTER,
    KEY_SPACE,
    KEY_TAB,
    KEY_BACKSPACE,
    KEY_DELETE,
    KEY_LEFT_CTRL,
    KEY_RIGHT_CTRL,
    KEY_LEFT_SHIFT,
    KEY_RIGHT_SHIFT,
    KEY_LEFT_ALT,
    KEY_RIGHT_ALT,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_PG_UP,
    KEY_PG_DOWN,
    KEY_END,
    KEY_0,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
    KEY_A,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,
    KEY_F1,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
    // The left control key under its short name (an alias: do not use both in one switch).
    KEY_CTRL = KEY_LEFT_CTRL,
  };
  EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
  KeyCode getKeyCode() const { return code_; }
  bool isPressed() const { return pressed_; }

 private:
  KeyCode code_;
  bool pressed_;
};

class EventMouse : public Event {
 public:
  enum class MouseEventType { MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };
  explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), mouseType_(type) {}
  MouseEventType getMouseEventType() const { return mouseType_; }
  // Location in points, y up.
  Vec2 getLocation() const { return location_; }
  void setLocation(const Vec2& location) { location_ = location; }
  // Wheel steps; positive y: the wheel turned away from the user (shows what lies further up).
  float getScrollX() const { return scrollX_; }
  float getScrollY() const { return scrollY_; }
  void setScrollData(float x, float y) { scrollX_ = x, scrollY_ = y; }
  int getMouseButton() const { return button_; }
  void setMouseButton(int button) { button_ = button; }

 private:
  MouseEventType mouseType_;
  Vec2 location_;
  float scrollX_ = 0, scrollY_ = 0;
  int button_ = 0;
};

class EventCustom : public Event {
 public:
  explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), name_(name) {}
  const std::string& getEventName() const { return name_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

 private:
  std::string name_;
  void* userData_ = nullptr;
};

}  // namespace eng
