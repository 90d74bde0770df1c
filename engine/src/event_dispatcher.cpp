/*
 * Keeps a list of retained listeners and calls those that match an event, in an order worked out
 * afresh for each dispatch. Touches take their own route: dispatchTouch keeps one Touch object per
 * finger from BEGAN to ENDED or CANCELLED, and dispatchTouchEvent offers it to the one-by-one
 * listeners before the all-at-once ones get what is left. Callbacks may change the listeners or
 * dispatch again, so dispatching_ counts the nesting, a removal made meanwhile leaves its entry in
 * the list, and purge drops such entries when the outermost dispatch ends.
 */
#include "engine/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "internal.h"

namespace eng {

namespace {

// Draw order of every node of the running scene (children below 0, the node, the rest), so that
// scene-graph listeners can be called front-most first.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, long>& order, long& counter) {
  // The loops below split the children at the first one with a z-order of 0 or more, which works
  // only on a sorted list.
  node->sortAllChildren();
  const auto& children = node->getChildren().asStdVector();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    collectDrawOrder(children[i], order, counter);
  // Numbers grow from back to front. A node with children at z -1 and z 2 gives 0 to the first
  // child, 1 to the node itself and 2 to the second child.
  order[node] = counter++;
  for (; i < children.size(); ++i) collectDrawOrder(children[i], order, counter);
}

// Asked just before each call, not when the list is built, because an earlier callback in the same
// dispatch may have removed, disabled or paused this listener.
bool listenerUsable(const EventListener* l) {
  return l->isRegistered() && l->isEnabled() && !l->isPaused() && l->checkAvailable();
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  for (auto& t : activeTouches_) t.touch->release();
  for (EventListener* l : listeners_) {
    // Others may still hold a reference, so the listener must not go on claiming to be registered
    // with a dispatcher that is gone.
    l->registered_ = false;
    l->release();
  }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) return;
  if (listener->registered_) {
    logMessage("addEventListener: this listener is already registered");
    return;
  }
  // A listener removed during this dispatch is still listed: register it again in place.
  const bool stillListed = listener->removed_;
  if (!stillListed) listener->retain();
  listener->registered_ = true;
  listener->removed_ = false;
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  listener->order_ = nextOrder_++;
  // A listener on a node that is not running yet starts paused and hears nothing until
  // resumeEventListenersForTarget clears the flag.
  listener->paused_ = !node->isRunning();
  if (!stillListed) listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  if (!listener) return;
  if (listener->registered_) {
    logMessage("addEventListener: this listener is already registered");
    return;
  }
  // Priority 0 is what listeners attached to a node carry, so a fixed one is moved to 1 and runs
  // after them.
  if (priority == 0) priority = 1;
  const bool stillListed = listener->removed_;
  if (!stillListed) listener->retain();
  listener->registered_ = true;
  listener->removed_ = false;
  listener->node_ = nullptr;
  listener->fixedPriority_ = priority;
  listener->order_ = nextOrder_++;
  listener->paused_ = false;
  if (!stillListed) listeners_.push_back(listener);
}

// The listener gets fixed priority 1, so custom listeners attached to a node hear the event before
// it does. Keep the returned pointer if this one callback has to be removed later.
EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
  EventListenerCustom* l = EventListenerCustom::create(eventName, callback);
  addEventListenerWithFixedPriority(l, 1);
  return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  listener->registered_ = false;
  listener->removed_ = true;
  if (dispatching_ == 0) {
    listeners_.erase(it);
    listener->release();
  }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
  if (!target) return;
  // Collected first and removed afterwards, since removeEventListener may erase from listeners_
  // and would invalidate the iterators of a loop running over it.
  std::vector<EventListener*> matching;
  for (EventListener* l : listeners_)
    if (l->node_ == target && l->registered_) matching.push_back(l);
  for (EventListener* l : matching) removeEventListener(l);
  if (recursive) {
    for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
  }
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
  std::vector<EventListener*> matching;
  for (EventListener* l : listeners_)
    if (l->getType() == type && l->registered_) matching.push_back(l);
  for (EventListener* l : matching) removeEventListener(l);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
  std::vector<EventListener*> matching;
  for (EventListener* l : listeners_) {
    // The type test must come before the cast, as only custom listeners have an event name to
    // compare.
    if (l->getType() == EventListener::Type::CUSTOM && l->registered_ &&
        static_cast<EventListenerCustom*>(l)->getEventName() == eventName)
      matching.push_back(l);
  }
  for (EventListener* l : matching) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
  // Works on a copy because removal outside a dispatch shrinks listeners_ itself.
  std::vector<EventListener*> all = listeners_;
  for (EventListener* l : all) removeEventListener(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
  for (EventListener* l : listeners_)
    if (l->node_ == target) l->paused_ = true;
  if (recursive && target) {
    for (Node* child : target->getChildren()) pauseEventListenersForTarget(child, true);
  }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
  for (EventListener* l : listeners_)
    if (l->node_ == target) l->paused_ = false;
  if (recursive && target) {
    for (Node* child : target->getChildren()) resumeEventListenersForTarget(child, true);
  }
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
  // A listener attached to a node takes its place from the draw order, so a fixed priority means
  // nothing for it. For the others, the new value counts from the next dispatch, when the list is
  // sorted again.
  if (!listener || listener->node_) return;
  listener->fixedPriority_ = fixedPriority == 0 ? 1 : fixedPriority;
}

bool EventDispatcher::hasEventListener(const EventListener* listener) const {
  return listener && listener->registered_ &&
         std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

// Fills out with the registered listeners of one type in calling order. The draw order is computed
// only if at least one of them is attached to a node, as that means walking the whole running
// scene.
void EventDispatcher::sortedListeners(EventListener::Type type, std::vector<EventListener*>& out) {
  out.clear();
  bool anySceneGraph = false;
  for (EventListener* l : listeners_) {
    if (l->getType() != type || !l->registered_) continue;
    out.push_back(l);
    anySceneGraph = anySceneGraph || l->node_;
  }
  std::unordered_map<const Node*, long> order;
  if (anySceneGraph) {
    long counter = 0;
    if (Scene* scene = Director::getInstance()->getRunningScene()) collectDrawOrder(scene, order, counter);
  }
  // Three bands: negative fixed priorities, then listeners on nodes, then positive fixed
  // priorities. With priorities -5 and 3 and one node listener, the order is -5, the node, 3.
  auto band = [](const EventListener* l) { return l->node_ ? 0 : (l->fixedPriority_ < 0 ? -1 : 1); };
  auto nodeOrder = [&order](const EventListener* l) {
    auto it = order.find(l->node_);
    // A node outside the running scene has no number. It gets -1, below the smallest real number
    // 0, so its listeners come last in their band.
    return it == order.end() ? -1L : it->second;
  };
  std::stable_sort(out.begin(), out.end(), [&](const EventListener* a, const EventListener* b) {
    int ba = band(a), bb = band(b);
    if (ba != bb) return ba < bb;
    if (ba == 0) {
      long oa = nodeOrder(a), ob = nodeOrder(b);
      if (oa != ob) return oa > ob;  // front-most first
      // Two listeners on the same node, or on two nodes outside the scene, run in the order they
      // were registered.
      return a->order_ < b->order_;
    }
    if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
    return a->order_ < b->order_;
  });
}

void EventDispatcher::dispatchEvent(Event* event) {
  if (!event || !enabled_) return;
  // Whatever a listener does with the event, the next frame shows it.
  markFrameChanged();
  if (event->getType() == Event::Type::TOUCH) {
    dispatchTouchEvent(static_cast<EventTouch*>(event));
    return;
  }
  // The casts in the switch below rely on this choice matching the event's real class.
  EventListener::Type type = EventListener::Type::CUSTOM;
  if (event->getType() == Event::Type::KEYBOARD) type = EventListener::Type::KEYBOARD;
  if (event->getType() == Event::Type::MOUSE) type = EventListener::Type::MOUSE;
  std::vector<EventListener*> list;
  // The list is a snapshot: a listener that a callback adds for the first time is not in it and
  // waits for the next event.
  sortedListeners(type, list);
  ++dispatching_;
  // Holds every listener in the snapshot until the loop is over, so the raw pointers stay valid
  // even if a callback gives up other references to them.
  for (EventListener* l : list) l->retain();
  for (EventListener* l : list) {
    if (event->isStopped()) break;
    if (!listenerUsable(l)) continue;
    // Set anew for each listener; it is null for those with a fixed priority.
    event->setCurrentTarget(l->node_);
    switch (type) {
      case EventListener::Type::KEYBOARD: {
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        auto* ke = static_cast<EventKeyboard*>(event);
        if (ke->isPressed()) {
          if (kl->onKeyPressed) kl->onKeyPressed(ke->getKeyCode(), event);
        } else if (kl->onKeyReleased) {
          kl->onKeyReleased(ke->getKeyCode(), event);
        }
        break;
      }
      case EventListener::Type::MOUSE: {
        auto* ml = static_cast<EventListenerMouse*>(l);
        auto* me = static_cast<EventMouse*>(event);
        switch (me->getMouseEventType()) {
          case EventMouse::MouseEventType::MOUSE_DOWN:
            if (ml->onMouseDown) ml->onMouseDown(me);
            break;
          case EventMouse::MouseEventType::MOUSE_UP:
            if (ml->onMouseUp) ml->onMouseUp(me);
            break;
          case EventMouse::MouseEventType::MOUSE_MOVE:
            if (ml->onMouseMove) ml->onMouseMove(me);
            break;
          case EventMouse::MouseEventType::MOUSE_SCROLL:
            if (ml->onMouseScroll) ml->onMouseScroll(me);
            break;
        }
        break;
      }
      case EventListener::Type::CUSTOM: {
        auto* cl = static_cast<EventListenerCustom*>(l);
        auto* ce = static_cast<EventCustom*>(event);
        // Custom listeners of every name share one type, so the name is matched here and the
        // others are passed over.
        if (cl->getEventName() == ce->getEventName()) cl->callback_(ce);
        break;
      }
      default:
        break;
    }
  }
  event->setCurrentTarget(nullptr);
  // The snapshot's references go first, then the count drops, and purge comes last because it does
  // nothing while the count is above zero.
  for (EventListener* l : list) l->release();
  --dispatching_;
  purge();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
  // The event lives on the stack for this one synchronous dispatch, so listeners must not keep a
  // pointer to it.
  EventCustom event(eventName);
  event.setUserData(userData);
  dispatchEvent(&event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
  std::vector<EventListener*> oneByOne, allAtOnce;
  sortedListeners(EventListener::Type::TOUCH_ONE_BY_ONE, oneByOne);
  sortedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE, allAtOnce);
  ++dispatching_;
  for (EventListener* l : oneByOne) l->retain();
  for (EventListener* l : allAtOnce) l->retain();

  const auto code = event->getEventCode();
  // Touches that no one-by-one listener swallowed. If a touch event carries A and B and a listener
  // swallows A, the all-at-once listeners receive only B.
  std::vector<Touch*> remaining;
  for (Touch* touch : event->getTouches()) {
    bool swallowed = false;
    for (EventListener* base : oneByOne) {
      if (event->isStopped()) break;
      auto* l = static_cast<EventListenerTouchOneByOne*>(base);
      if (!listenerUsable(l)) continue;
      event->setCurrentTarget(l->node_);
      auto& claimed = l->claimedTouches;
      if (code == EventTouch::EventCode::BEGAN) {
        if (l->onTouchBegan && l->onTouchBegan(touch, event)) {
          // The callback may have removed its own listener. A claim is recorded only while it is
          // still registered, but the touch can be swallowed either way.
          if (l->isRegistered()) claimed.push_back(touch);
          if (l->isSwallowTouches()) swallowed = true;
        }
      } else {
        auto it = std::find(claimed.begin(), claimed.end(), touch);
        // Later phases go only to listeners that accepted this touch in onTouchBegan.
        if (it == claimed.end()) continue;
        // Dropped before the callback runs, because the callback may change the claims through a
        // nested dispatch and leave the iterator invalid. A MOVED touch keeps its claim for the
        // phases to come.
        if (code != EventTouch::EventCode::MOVED) claimed.erase(it);
        if (code == EventTouch::EventCode::MOVED && l->onTouchMoved) l->onTouchMoved(touch, event);
        if (code == EventTouch::EventCode::ENDED && l->onTouchEnded) l->onTouchEnded(touch, event);
        if (code == EventTouch::EventCode::CANCELLED && l->onTouchCancelled)
          l->onTouchCancelled(touch, event);
        if (l->isSwallowTouches()) swallowed = true;
      }
      // Listeners further back do not see a swallowed touch, in this phase or, having made no
      // claim, in later ones.
      if (swallowed) break;
    }
    if (!swallowed) remaining.push_back(touch);
  }

  if (!remaining.empty()) {
    for (EventListener* base : allAtOnce) {
      if (event->isStopped()) break;
      auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
      if (!listenerUsable(l)) continue;
      event->setCurrentTarget(l->node_);
      switch (code) {
        case EventTouch::EventCode::BEGAN:
          if (l->onTouchesBegan) l->onTouchesBegan(remaining, event);
          break;
        case EventTouch::EventCode::MOVED:
          if (l->onTouchesMoved) l->onTouchesMoved(remaining, event);
          break;
        case EventTouch::EventCode::ENDED:
          if (l->onTouchesEnded) l->onTouchesEnded(remaining, event);
          break;
        case EventTouch::EventCode::CANCELLED:
          if (l->onTouchesCancelled) l->onTouchesCancelled(remaining, event);
          break;
      }
    }
  }
  event->setCurrentTarget(nullptr);
  for (EventListener* l : oneByOne) l->release();
  for (EventListener* l : allAtOnce) l->release();
  --dispatching_;
  purge();
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode phase, int id, const Vec2& location) {
  markFrameChanged();
  auto it = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                         [id](const ActiveTouch& t) { return t.id == id; });
  Touch* touch = nullptr;
  if (phase == EventTouch::EventCode::BEGAN) {
    if (it != activeTouches_.end()) {
      // A second "down" for a finger already down: end the old touch first.
      dispatchTouch(EventTouch::EventCode::CANCELLED, id, it->touch->getLocation());
    }
    touch = new Touch();
    touch->setTouchInfo(id, location);
    // The list takes over the reference that came with new; it is given up below when the touch
    // ends.
    activeTouches_.push_back({id, touch});
  } else {
    // A move or an end for a finger that is not down is ignored.
    if (it == activeTouches_.end()) return;
    touch = it->touch;
    touch->setTouchInfo(id, location);
  }
  // Callbacks can end this same touch through a nested call, such as cancelAllTouches. The extra
  // reference keeps it valid until the last line.
  touch->retain();
  EventTouch event;
  event.setEventCode(phase);
  event.setTouches({touch});
  dispatchTouchEvent(&event);
  if (phase == EventTouch::EventCode::ENDED || phase == EventTouch::EventCode::CANCELLED) {
    // Searched again by pointer: callbacks may have changed activeTouches_, so the earlier
    // iterator cannot be used, and the same id may by now belong to a new touch.
    auto at = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                           [touch](const ActiveTouch& t) { return t.touch == touch; });
    if (at != activeTouches_.end()) {
      at->touch->release();
      activeTouches_.erase(at);
    }
    // Forget the touch in listeners that claimed it but did not hear its end.
    for (EventListener* l : listeners_) {
      if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
      auto& claimed = static_cast<EventListenerTouchOneByOne*>(l)->claimedTouches;
      // Claims are bare pointers, so one left behind would dangle once the touch is freed.
      claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
    }
  }
  touch->release();
}

void EventDispatcher::cancelAllTouches() {
  // Each cancelled touch is erased from activeTouches_, so the loop needs its own copy.
  std::vector<ActiveTouch> touches = activeTouches_;
  for (const ActiveTouch& t : touches)
    dispatchTouch(EventTouch::EventCode::CANCELLED, t.id, t.touch->getLocation());
}

void EventDispatcher::purge() {
  // An outer dispatch is still under way, and the removed entries stay listed until it ends.
  if (dispatching_ != 0) return;
  std::vector<EventListener*> removed;
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [&removed](EventListener* l) {
                                    if (!l->removed_) return false;
                                    removed.push_back(l);
                                    return true;
                                  }),
                   listeners_.end());
  // Released only after the list is back in order, as a release may destroy the listener and run
  // further code.
  for (EventListener* l : removed) {
    l->removed_ = false;
    l->release();
  }
}

}  // namespace eng
