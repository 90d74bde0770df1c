// Actions change a node over time. Create them with create(), hand them to Node::runAction; the
// action manager steps them every frame after the scheduler. An action object runs on one node at a
// time: run a clone() to animate several nodes the same way.
#pragma once

#include "engine/ref.h"

namespace eng {

class Node;

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  virtual Action* clone() const = 0;
  virtual bool isDone() const;
  // Called by the action manager when the action starts on `target`.
  virtual void startWithTarget(Node* target);
  // Called when the action is removed; afterwards it has no target.
  virtual void stop();
  // Advances by `dt` seconds.
  virtual void step(float dt);
  // Applies progress `t` in [0, 1].
  virtual void update(float t);

  Node* getTarget() const { return target_; }
  void setTarget(Node* target) { target_ = target; }
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = INVALID_TAG;
};

// An action with a duration (0 for instants).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float duration) { duration_ = duration; }
  FiniteTimeAction* clone() const override = 0;
  // The opposite action where one exists (nullptr otherwise).
  virtual FiniteTimeAction* reverse() const { return nullptr; }

 protected:
  float duration_ = 0;
};

}  // namespace eng
