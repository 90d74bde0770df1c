// Delivers events to listeners. Order: fixed priorities below 0 (lowest first), then scene-graph
// listeners (front-most node first), then fixed priorities above 0. Touches go to one-by-one
// listeners before all-at-once listeners. Listeners may be added or removed while an event is being
// delivered; an added listener hears the next event.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/event_listener.h"

namespace eng {

class Node;

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Retains the listener. A listener can be registered once.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // `priority` must not be 0 (0 is the scene-graph band).
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  // A fixed-priority (1) custom listener.
  EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                              const std::function<void(EventCustom*)>& callback);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* target, bool recursive = false);
  void removeEventListenersForType(EventListener::Type type);
  void removeCustomEventListeners(const std::string& eventName);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* target, bool recursive = false);
  void resumeEventListenersForTarget(Node* target, bool recursive = false);
  void setPriority(EventListener* listener, int fixedPriority);
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool hasEventListener(const EventListener* listener) const;
  std::size_t getListenerCount() const { return listeners_.size(); }

  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

  // Input as the director delivers it (also for scripted tests): one touch phase for one touch id, at
  // `location` in points (y up), and key presses.
  void dispatchTouch(EventTouch::EventCode phase, int id, const Vec2& location);
  // Cancels every touch in progress (for example when the window loses focus).
  void cancelAllTouches();
  std::size_t getActiveTouchCount() const { return activeTouches_.size(); }

 private:
  void sortedListeners(EventListener::Type type, std::vector<EventListener*>& out);
  void dispatchTouchEvent(EventTouch* event);
  void purge();

  std::vector<EventListener*> listeners_;  // retained
  std::uint64_t nextOrder_ = 1;
  int dispatching_ = 0;
  bool enabled_ = true;
  struct ActiveTouch {
    int id;
    Touch* touch;  // retained
  };
  std::vector<ActiveTouch> activeTouches_;
};

}  // namespace eng
