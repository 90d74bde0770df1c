// The actions. Interval actions map elapsed time to progress t = elapsed / duration in [0, 1]; a
// duration of 0 finishes at the next step. "To" actions read the start value when they start;
// "By" actions add to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/math.h"

namespace eng {

// Splits the work in two: this class keeps the timing in step() and isDone(), while subclasses
// turn progress into node changes in update(). RepeatForever is the exception and takes over
// step() as well.
class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float duration);
  bool isDone() const override;
  // Subclasses that read a start value override this. A virtual override replaces the base
  // version, so it has to call it for the timing state below to be set up for the new run.
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  float getElapsed() const { return elapsed_; }
  ActionInterval* clone() const override = 0;

 protected:
  float elapsed_ = 0;
  bool firstTick_ = true;
  bool done_ = false;
};

// Happens at once, on the first step.
class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  ActionInstant* clone() const override = 0;

 private:
  // Private, so subclasses cannot mark themselves done. They supply clone() and update() and leave
  // the one-shot logic to step().
  bool done_ = false;
};

// reverse() is possible without a target because the offset is known from creation: the opposite
// of (20, 0) is (-20, 0).
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  bool init(float duration, const Vec2& delta);
  MoveBy* clone() const override;
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  // Protected because MoveTo has no update() of its own and runs MoveBy's, which works from these
  // fields.
  Vec2 delta_;
  Vec2 start_;
  Vec2 previous_;
};

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  // Hides MoveBy::init, which has the same parameters but takes an offset. Neither is virtual, so
  // the static type of the pointer decides how the Vec2 is read.
  bool init(float duration, const Vec2& position);
  MoveTo* clone() const override;
  // Must be overridden, or the inherited MoveBy::reverse would apply. A move to a fixed position
  // has no known way back before it starts, so callers have to expect nullptr.
  MoveTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;

 private:
  // The requested destination, kept apart from the inherited delta_, which depends on where the
  // node stands at the start. From (10, 0) to (30, 0) the offset is (20, 0).
  Vec2 end_;
};

// Does not override reverse(), so it inherits the nullptr result. ScaleBy, which is relative, does
// provide one.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool init(float duration, float scaleX, float scaleY);
  ScaleTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float startX_ = 1, startY_ = 1;
  float endX_ = 1, endY_ = 1;
  float deltaX_ = 0, deltaY_ = 0;
};

// Reuses ScaleTo's init() and update(); only the start, the copy and the reversal differ. A change
// to ScaleTo's protected fields therefore affects this class too.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;
};

class RotateTo : public ActionInterval {
 public:
  // Turns the shorter way round to `degrees`.
  static RotateTo* create(float duration, float degrees);
  bool init(float duration, float degrees);
  RotateTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float end_ = 0;
  float start_ = 0;
  // Signed turn from start_ to the target angle. Taking the shorter way, 350 to 10 degrees is a
  // turn of +20, not -340.
  float delta_ = 0;
};

// Takes an amount of turn instead of a final angle, so reverse() can be built before the action
// has met a node.
class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float deltaDegrees);
  bool init(float duration, float deltaDegrees);
  RotateBy* clone() const override;
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float delta_ = 0;
  float start_ = 0;
};

class SkewTo : public ActionInterval {
 public:
  static SkewTo* create(float duration, float skewX, float skewY);
  bool init(float duration, float skewX, float skewY);
  SkewTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float endX_ = 0, endY_ = 0;
  float startX_ = 0, startY_ = 0;
  float deltaX_ = 0, deltaY_ = 0;
};

class SkewBy : public SkewTo {
 public:
  static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);
  SkewBy* clone() const override;
  SkewBy* reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  // The requested change, held apart from SkewTo's end and delta fields so that those can be
  // worked out for each start while clone() and reverse() still have the original amounts.
  float byX_ = 0, byY_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, std::uint8_t opacity);
  bool init(float duration, std::uint8_t opacity);
  FadeTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  // Opacity runs from 0 to 255. Subtracting two of these promotes them to int, so going from 255
  // to 55 gives -200 and does not wrap.
  std::uint8_t to_ = 255;
  std::uint8_t from_ = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  // Returns the base type because FadeOut is still incomplete here, and a covariant return type
  // must be a complete class.
  FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, const Color3B& color);
  bool init(float duration, const Color3B& color);
  TintTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3B to_;
  Color3B from_;
};

// Has no fields of its own; its duration is its whole effect, which makes it useful as a gap
// between the actions of a Sequence.
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
  void update(float t) override;
};

// Calls `callback(value)` with a value going from `from` to `to`.
class ActionFloat : public ActionInterval {
 public:
  // Both ends of the range are fixed here, unlike in the "To" actions, so nothing has to be read
  // from the node at the start.
  static ActionFloat* create(float duration, float from, float to, std::function<void(float)> callback);
  ActionFloat* clone() const override;
  void update(float t) override;

 private:
  float from_ = 0, to_ = 0;
  std::function<void(float)> callback_;
};

// --- composition -------------------------------------------------------------------------------

namespace detail {
// Takes the base pointer, so arguments of different action classes convert to it and can share one
// list.
inline void appendAction(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* action) {
  if (action) list.push_back(action);
}
// Picked for a literal nullptr, whose deduced type is std::nullptr_t. A literal 0 would be deduced
// as int, which matches neither overload, and would not compile.
inline void appendAction(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}
}  // namespace detail

// Runs its actions one after another. Accepts any number of actions, with or without a trailing
// nullptr; null actions are skipped.
class Sequence : public ActionInterval {
 public:
  template <class... Actions>
  static Sequence* create(Actions... actions) {
    // The comma fold below runs left to right, so the list keeps the argument order: create(a,
    // nullptr, b) gives {a, b}.
    std::vector<FiniteTimeAction*> list;
    (detail::appendAction(list, actions), ...);
    // The list is empty when there were no arguments or all of them were null.
    return createWithArray(list);
  }
  // A vector passed in directly has not gone through the null filter that create() applies.
  static Sequence* createWithArray(const std::vector<FiniteTimeAction*>& actions);
  ~Sequence() override;
  Sequence* clone() const override;
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  // Plain pointers do not touch reference counts, so retaining and releasing the children has to
  // be done explicitly. The same holds for Spawn.
  std::vector<FiniteTimeAction*> actions_;
  // Matches actions_ index by index. Durations 1, 2 and 0.5 give 1, 3 and 3.5; half of the whole
  // is then 1.75 s, which falls in the second action, 0.75 s after its start. An instant has the
  // same end as the action before it.
  std::vector<float> ends_;  // cumulative end times
  // Index into actions_, with -1 meaning that no action has been reached yet.
  int current_ = -1;
  bool currentStarted_ = false;
};

// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  template <class... Actions>
  static Spawn* create(Actions... actions) {
    std::vector<FiniteTimeAction*> list;
    (detail::appendAction(list, actions), ...);
    return createWithArray(list);
  }
  static Spawn* createWithArray(const std::vector<FiniteTimeAction*>& actions);
  ~Spawn() override;
  Spawn* clone() const override;
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<FiniteTimeAction*> actions_;
  // One flag per entry of actions_, since shorter actions end before the whole does: with lengths
  // 1 and 4, the first is over at t = 0.25.
  std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
 public:
  // Accepts a FiniteTimeAction, so an instant can be repeated too, whereas RepeatForever demands
  // an interval action.
  static Repeat* create(FiniteTimeAction* action, unsigned int times);
  ~Repeat() override;
  Repeat* clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  bool isDone() const override;

 private:
  FiniteTimeAction* inner_ = nullptr;
  unsigned int times_ = 1;
  // State of the current run, unlike times_, which is the requested count and part of what a clone
  // needs.
  unsigned int completed_ = 0;
};

// Overrides step() and not update(), because without an end there is no overall progress from 0 to
// 1 to hand on.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;
  RepeatForever* clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  // Never reports completion, so it runs until it is removed from its node.
  bool isDone() const override { return false; }
  ActionInterval* getInnerAction() const { return inner_; }

 private:
  ActionInterval* inner_ = nullptr;
};

// --- easing -------------------------------------------------------------------------------------

// Wraps an interval action and reshapes its progress curve.
class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  // The hook through which the curve takes effect: the raw t goes through ease() and the result
  // drives inner_. Subclasses need to supply only ease(), clone() and a create().
  void update(float t) override;
  ActionInterval* getInnerAction() const { return inner_; }
  // The eased progress for raw progress t.
  virtual float ease(float t) const = 0;

 protected:
  // Protected because ActionEase is abstract; the concrete classes call it while they are being
  // created.
  bool initWithAction(ActionInterval* action);
  ActionInterval* inner_ = nullptr;
};

// t^rate.
class EaseIn : public ActionEase {
 public:
  static EaseIn* create(ActionInterval* action, float rate);
  EaseIn* clone() const override;
  float ease(float t) const override;

 private:
  // With a rate of 2, t = 0.5 becomes 0.25. A rate of 1 leaves progress unchanged.
  float rate_ = 2;
};

// t^(1/rate): fast start, slow end.
class EaseOut : public ActionEase {
 public:
  static EaseOut* create(ActionInterval* action, float rate);
  EaseOut* clone() const override;
  float ease(float t) const override;

 private:
  // Used as 1/rate, so it must not be 0. With a rate of 2, t = 0.5 becomes about 0.71.
  float rate_ = 2;
};

// Accelerates with t^rate in the first half, decelerates symmetrically in the second.
class EaseInOut : public ActionEase {
 public:
  static EaseInOut* create(ActionInterval* action, float rate);
  EaseInOut* clone() const override;
  float ease(float t) const override;

 private:
  // With a rate of 2, t = 0.25 becomes 0.125 and t = 0.75 becomes 0.875; the halves meet at 0.5.
  float rate_ = 2;
};

// Has no rate: the curve is fixed, so a clone needs nothing beyond a copy of the inner action. The
// same goes for the easings below.
class EaseSineIn : public ActionEase {
 public:
  static EaseSineIn* create(ActionInterval* action);
  EaseSineIn* clone() const override;
  float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(ActionInterval* action);
  EaseSineOut* clone() const override;
  float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* action);
  EaseSineInOut* clone() const override;
  float ease(float t) const override;
};

class EaseQuadraticActionOut : public ActionEase {
 public:
  static EaseQuadraticActionOut* create(ActionInterval* action);
  EaseQuadraticActionOut* clone() const override;
  float ease(float t) const override;
};

class EaseExponentialOut : public ActionEase {
 public:
  static EaseExponentialOut* create(ActionInterval* action);
  EaseExponentialOut* clone() const override;
  float ease(float t) const override;
};

// Overshoots a little and settles back.
class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* action);
  EaseBackOut* clone() const override;
  // Overshooting means results above 1 before the end, so the inner action's update() receives
  // progress outside its usual range.
  float ease(float t) const override;
};

class EaseBounceOut : public ActionEase {
 public:
  static EaseBounceOut* create(ActionInterval* action);
  EaseBounceOut* clone() const override;
  float ease(float t) const override;
};

// --- instants -----------------------------------------------------------------------------------

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(const std::function<void()>& callback);
  CallFunc* clone() const override;
  void update(float t) override;

 private:
  // Held by value. Raw pointers captured in the callback are not retained by it, so what they
  // point to must still exist when the action runs.
  std::function<void()> callback_;
};

// Calls back with the target node.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(const std::function<void(Node*)>& callback);
  CallFuncN* clone() const override;
  void update(float t) override;

 private:
  // Receives the node at call time, so clones on different nodes can share one callback without
  // capturing a node.
  std::function<void(Node*)> callback_;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override;
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override;
  void update(float t) override;
};

// The result depends on the state it finds, so running it twice restores the original visibility,
// whereas repeating Show or Hide changes nothing further.
class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  ToggleVisibility* clone() const override;
  void update(float t) override;
};

// Removes the target from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  RemoveSelf* clone() const override;
  // Removal can drop the last reference to the node, so code that runs after it must not rely on
  // the target still existing.
  void update(float t) override;

 private:
  bool cleanup_ = true;
};

// Sets an absolute position and does not keep the old one, and reverse() stays at the inherited
// nullptr.
class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  Place* clone() const override;
  void update(float t) override;

 private:
  Vec2 position_;
};

}  // namespace eng
