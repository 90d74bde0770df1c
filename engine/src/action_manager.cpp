/*
 * Steps the actions of nodes, with one live element per target, listed in elements_ for stepping
 * and in index_ for lookup. Adding an action retains and starts it; finishing or removing it stops
 * and releases it, leaving a null slot or an element without a target. compact() sweeps these up,
 * at once outside update() and otherwise at its end, so the indices and element pointers used
 * there stay valid. Code that walks an action list must therefore skip nulls.
 */
#include "engine/action_manager.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  removeAllActions();
  compact();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
  auto it = index_.find(target);
  return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* e = find(target);
  if (!e) {
    e = new Element();
    e->target = target;
    // Applies to a new element only; a target that already has one keeps its current paused state.
    e->paused = paused;
    elements_.push_back(e);
    index_[target] = e;
  }
  // Adding the same action to a target twice is ignored, so it is neither restarted nor retained
  // again.
  if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
  action->retain();
  e->actions.push_back(action);
  action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
  for (Element* e : elements_)
    if (e->target) removeAllActionsFromTarget(e->target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Element* e = find(target);
  if (!e) return;
  // Unlinked before stopping, so an action that stop() adds to this target gets a fresh element
  // instead of joining the one being dropped.
  index_.erase(target);
  e->target = nullptr;
  // Take the list first: stopping may run code that looks at this manager.
  std::vector<Action*> actions;
  actions.swap(e->actions);
  for (Action* a : actions) {
    if (!a) continue;
    a->stop();
    a->release();
  }
  if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (Element* e : elements_) {
    if (!e->target) continue;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) continue;
    *it = nullptr;
    // The slot is already null, so a stop() that removes this action again does not find it here.
    action->stop();
    action->release();
    if (!updating_) compact();
    return;
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Element* e = find(target);
  if (!e) return;
  for (Action* a : e->actions) {
    if (a && a->getTag() == tag) {
      removeAction(a);
      // The removal may have compacted the list or deleted the element, so the walk cannot go on.
      return;
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Element* e = find(target);
  if (!e) return;
  // Collected first because each removeAction() may shrink the list or delete its element.
  std::vector<Action*> matching;
  for (Action* a : e->actions)
    if (a && a->getTag() == tag) matching.push_back(a);
  for (Action* a : matching) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Element* e = find(target);
  if (!e) return nullptr;
  for (Action* a : e->actions)
    if (a && a->getTag() == tag) return a;
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Element* e = find(target);
  if (!e) return 0;
  return static_cast<std::size_t>(
      std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

std::size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
  Element* e = find(target);
  if (!e) return 0;
  return static_cast<std::size_t>(std::count_if(e->actions.begin(), e->actions.end(),
                                                [tag](Action* a) { return a && a->getTag() == tag; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
  std::size_t n = 0;
  for (Element* e : elements_)
    if (e->target) n += getNumberOfRunningActionsInTarget(e->target);
  return n;
}

// Actions of paused targets do not count, which lets Director::isIdle() put the loop to sleep
// while they wait.
bool ActionManager::hasActiveActions() const {
  for (const Element* e : elements_) {
    if (!e->target || e->paused) continue;
    for (const Action* a : e->actions)
      if (a) return true;
  }
  return false;
}

void ActionManager::pauseTarget(Node* target) {
  // A target without an element has nothing to mark; a later addAction() goes by its own paused
  // argument.
  if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  Element* e = find(target);
  return e && e->paused;
}

void ActionManager::update(float dt) {
  updating_ = true;
  // Targets and actions added while stepping are stepped from the next frame on.
  const std::size_t elementCount = elements_.size();
  for (std::size_t i = 0; i < elementCount; ++i) {
    Element* e = elements_[i];
    if (!e->target || e->paused) continue;
    Node* target = e->target;
    // Actions may remove their own target; keep it alive until its actions were stepped.
    target->retain();
    const std::size_t actionCount = e->actions.size();
    // The size is checked again because a step may remove all actions of the target, which empties
    // this list.
    for (std::size_t j = 0; j < actionCount && j < e->actions.size(); ++j) {
      Action* a = e->actions[j];
      if (!a) continue;
      a->retain();
      a->step(dt);
      // The step may have removed the action itself; finishing it again would drop a reference the
      // manager no longer holds.
      if (j < e->actions.size() && e->actions[j] == a && a->isDone()) {
        // With [a, b, c], b finishing gives [a, null, c], so c is still found at index 2.
        e->actions[j] = nullptr;
        a->stop();
        a->release();
      }
      a->release();
      if (!e->target || e->paused) break;
    }
    target->release();
  }
  updating_ = false;
  compact();
}

void ActionManager::compact() {
  std::vector<Element*> kept;
  kept.reserve(elements_.size());
  for (Element* e : elements_) {
    e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    if (e->target && !e->actions.empty()) {
      kept.push_back(e);
    } else {
      // An element without a target has left index_ already, and its former target may have a new
      // entry there.
      if (e->target) index_.erase(e->target);
      delete e;
    }
  }
  elements_.swap(kept);
}

}  // namespace eng
