/*
 * Implements touch positions and the event listener types. A Touch keeps its start, previous and
 * current location as setTouchInfo() is called once per phase, and converts them to view
 * coordinates through the Director. Listeners are created autoreleased, and clone() copies
 * callbacks and settings but no registration, so a clone can be added on its own.
 */
#include "engine/event.h"

#include "engine/director.h"
#include "engine/event_listener.h"

namespace eng {

void Touch::setTouchInfo(int id, const Vec2& location) {
  id_ = id;
  // On the first call all three locations are equal. A touch starting at (10, 10) and moved to
  // (15, 10) then has previous (10, 10) and start (10, 10).
  if (!started_) {
    started_ = true;
    startLocation_ = location;
    previousLocation_ = location;
  } else {
    // Must be read before location_ is overwritten below.
    previousLocation_ = location_;
  }
  location_ = location;
}

Vec2 Touch::getLocationInView() const {
  return Director::getInstance()->convertToUI(location_);
}
Vec2 Touch::getPreviousLocationInView() const {
  return Director::getInstance()->convertToUI(previousLocation_);
}
Vec2 Touch::getStartLocationInView() const {
  return Director::getInstance()->convertToUI(startLocation_);
}

namespace {
// Gives the creation reference to the pool. A listener not retained by then, for instance by
// adding it to the dispatcher, goes away when the pool is cleared at the end of a frame.
template <class T>
T* autoreleased(T* object) {
  object->autorelease();
  return object;
}
}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return autoreleased(new EventListenerTouchOneByOne());
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
  auto* l = create();
  l->onTouchBegan = onTouchBegan;
  l->onTouchMoved = onTouchMoved;
  l->onTouchEnded = onTouchEnded;
  l->onTouchCancelled = onTouchCancelled;
  // Touches claimed by the original are not copied; the clone has to claim its own.
  l->swallowTouches_ = swallowTouches_;
  return l;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
  return autoreleased(new EventListenerTouchAllAtOnce());
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const {
  auto* l = create();
  l->onTouchesBegan = onTouchesBegan;
  l->onTouchesMoved = onTouchesMoved;
  l->onTouchesEnded = onTouchesEnded;
  l->onTouchesCancelled = onTouchesCancelled;
  return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  return autoreleased(new EventListenerKeyboard());
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
  auto* l = create();
  l->onKeyPressed = onKeyPressed;
  l->onKeyReleased = onKeyReleased;
  return l;
}

EventListenerMouse* EventListenerMouse::create() {
  return autoreleased(new EventListenerMouse());
}

EventListenerMouse* EventListenerMouse::clone() const {
  auto* l = create();
  l->onMouseDown = onMouseDown;
  l->onMouseUp = onMouseUp;
  l->onMouseMove = onMouseMove;
  l->onMouseScroll = onMouseScroll;
  return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
  auto* l = new EventListenerCustom();
  l->eventName_ = eventName;
  l->callback_ = callback;
  return autoreleased(l);
}

EventListenerCustom* EventListenerCustom::clone() const {
  // Name and callback are all it needs, so create() does the whole copy.
  return create(eventName_, callback_);
}

}  // namespace eng
