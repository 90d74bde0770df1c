/*
 * Changes nodes over time or at once, and combines such changes into larger ones. An action is
 * bound to a node by startWithTarget, advanced by step(dt), and ended by stop. The interval step
 * turns elapsed seconds into a progress t and passes it to update, which does the visible work.
 * Containers and easings call update on their inner actions directly, so an effect placed in step
 * would be lost inside them. Any update or start may run a callback that stops the action, so
 * target_, null after stop, is the shared sign that work must end.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/actions.h"
#include "engine/node.h"
#include "internal.h"

namespace eng {

namespace {
// Float time sums (60 steps of 1/60 s) fall a hair short of round numbers; this much counts as there.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

// --- Action -------------------------------------------------------------------------------------

bool Action::isDone() const {
  // Without a duration of its own the base action counts as finished at once; timed actions
  // override this.
  return true;
}

void Action::startWithTarget(Node* target) {
  originalTarget_ = target;
  target_ = target;
}

// Clears target_ alone, so originalTarget_ still names the node after the action has ended.
// Overrides stop their inner actions first and call this last.
void Action::stop() {
  target_ = nullptr;
}
void Action::step(float) {}
void Action::update(float) {}

// --- ActionInterval -------------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration) {
  // A negative duration becomes 0, which step treats as complete on its first call.
  duration_ = std::max(duration, 0.0f);
  elapsed_ = 0;
  firstTick_ = true;
  done_ = false;
  return true;
}

bool ActionInterval::isDone() const {
  return done_;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
  firstTick_ = true;
  done_ = false;
}

void ActionInterval::step(float dt) {
  // The first step counts its dt too, so an action of d seconds ends after d seconds of frames.
  firstTick_ = false;
  // A negative dt counts as 0, so time cannot run backwards.
  elapsed_ += std::max(dt, 0.0f);
  // A zero duration goes straight to 1, which also avoids dividing by zero.
  float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
  // Snaps to the end when the sum is a hair short: with a duration of 1 s and 0.999995 s elapsed,
  // t becomes exactly 1 and no extra frame is needed.
  if (elapsed_ + kTimeEpsilon >= duration_) t = 1.0f;
  update(t);
  if (t >= 1.0f) done_ = true;
}

// --- ActionInstant --------------------------------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  // Set before update, so that if a callback starts this action again, the false written by
  // startWithTarget is not overwritten afterwards.
  done_ = true;
  update(1);
}

// --- Move -----------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  return finishCreate(new MoveBy(), duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
  initWithDuration(duration);
  delta_ = delta;
  return true;
}

MoveBy* MoveBy::clone() const {
  return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
  return create(duration_, -delta_);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
  previous_ = start_;
}

// Places the node from the stored start instead of adding to its current position, so rounding
// does not build up, but other moves made meanwhile are overwritten. From (10, 0) with a delta of
// (20, 0), t = 0.5 gives (20, 0).
void MoveBy::update(float t) {
  if (!target_) return;
  target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  return finishCreate(new MoveTo(), duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
  initWithDuration(duration);
  end_ = position;
  return true;
}

MoveTo* MoveTo::clone() const {
  return create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Must follow the base call, which reads start_ from the node. With the delta known,
  // MoveBy::update does the rest.
  delta_ = end_ - start_;
}

// --- Scale ----------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
  return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return finishCreate(new ScaleTo(), duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
  initWithDuration(duration);
  endX_ = scaleX;
  endY_ = scaleY;
  return true;
}

ScaleTo* ScaleTo::clone() const {
  return create(duration_, endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t >= 1) {
    target_->setScale(startX_ + deltaX_, startY_ + deltaY_);
  } else {
    target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
  }
}

ScaleBy* ScaleBy::create(float duration, float scale) {
  return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  return finishCreate(new ScaleBy(), duration, scaleX, scaleY);
}

ScaleBy* ScaleBy::clone() const {
  return create(duration_, endX_, endY_);
}

// Undoes the scaling by using the reciprocal factor: 4 becomes 0.25. A factor of 0 has no
// reciprocal and stays 0.
ScaleBy* ScaleBy::reverse() const {
  return create(duration_, endX_ != 0 ? 1 / endX_ : 0, endY_ != 0 ? 1 / endY_ : 0);
}

// Here endX_ and endY_ hold factors, not final scales, so the deltas from the base call are
// replaced. A node at scale 2 with factor 1.5 gets a delta of 2 * 1.5 - 2 = 1 and ends at 3.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  deltaX_ = startX_ * endX_ - startX_;
  deltaY_ = startY_ * endY_ - startY_;
}

// --- Rotate ---------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
  return finishCreate(new RotateTo(), duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
  initWithDuration(duration);
  end_ = degrees;
  return true;
}

RotateTo* RotateTo::clone() const {
  return create(duration_, end_);
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
  // Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so the
  // node turns forward and ends at 370, the same heading as 10. After fmod the value lies within
  // 360 either way, so one correction is enough.
  float diff = std::fmod(end_ - start_, 360.0f);
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
  delta_ = diff;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
  return finishCreate(new RotateBy(), duration, deltaDegrees);
}

bool RotateBy::init(float duration, float deltaDegrees) {
  initWithDuration(duration);
  delta_ = deltaDegrees;
  return true;
}

RotateBy* RotateBy::clone() const {
  return create(duration_, delta_);
}
RotateBy* RotateBy::reverse() const {
  return create(duration_, -delta_);
}

// The delta is not wrapped as in RotateTo, so 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- Skew -----------------------------------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
  return finishCreate(new SkewTo(), duration, skewX, skewY);
}

bool SkewTo::init(float duration, float skewX, float skewY) {
  initWithDuration(duration);
  endX_ = skewX;
  endY_ = skewY;
  return true;
}

SkewTo* SkewTo::clone() const {
  return create(duration_, endX_, endY_);
}

void SkewTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}

void SkewTo::update(float t) {
  if (!target_) return;
  target_->setSkewX(startX_ + deltaX_ * t);
  target_->setSkewY(startY_ + deltaY_ * t);
}

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
  auto* a = new SkewBy();
  a->init(duration, deltaSkewX, deltaSkewY);
  // The amounts are kept apart from endX_ and endY_, which startWithTarget overwrites with
  // absolute angles. clone and reverse read these fields, so they give the same result after a run
  // as before it.
  a->byX_ = deltaSkewX;
  a->byY_ = deltaSkewY;
  a->autorelease();
  return a;
}

SkewBy* SkewBy::clone() const {
  return create(duration_, byX_, byY_);
}
SkewBy* SkewBy::reverse() const {
  return create(duration_, -byX_, -byY_);
}

void SkewBy::startWithTarget(Node* target) {
  // Skips SkewTo::startWithTarget on purpose of the fields: that version derives the deltas from
  // endX_ and endY_, while here the deltas are given and the end follows from them.
  ActionInterval::startWithTarget(target);
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
  deltaX_ = byX_;
  deltaY_ = byY_;
  endX_ = startX_ + byX_;
  endY_ = startY_ + byY_;
}

// --- Fade and tint --------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
  return finishCreate(new FadeTo(), duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
  initWithDuration(duration);
  to_ = opacity;
  return true;
}

FadeTo* FadeTo::clone() const {
  return create(duration_, to_);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  float v = from_ + (static_cast<float>(to_) - from_) * t;
  // An easing such as EaseBackOut can pass t above 1, so the value is clamped before the narrowing
  // cast. Fading 0 to 255 at t = 1.1 gives 280.5, held at 255.
  target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}

// Fades from the opacity the node has at the start, not from 0, so a node already at 255 shows no
// change. Its reverse likewise goes to 0, not back to the earlier opacity.
FadeIn* FadeIn::create(float duration) {
  return finishCreate(new FadeIn(), duration, 255);
}

FadeIn* FadeIn::clone() const {
  return create(duration_);
}
FadeTo* FadeIn::reverse() const {
  return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
  return finishCreate(new FadeOut(), duration, 0);
}

FadeOut* FadeOut::clone() const {
  return create(duration_);
}
FadeTo* FadeOut::reverse() const {
  return FadeIn::create(duration_);
}

TintTo* TintTo::create(float duration, const Color3B& color) {
  return finishCreate(new TintTo(), duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
  initWithDuration(duration);
  to_ = color;
  return true;
}

TintTo* TintTo::clone() const {
  return create(duration_, to_);
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  auto mix = [t](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
  };
  target_->setColor(Color3B(mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)));
}

// --- Delay and float ------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
  auto* a = new DelayTime();
  a->initWithDuration(duration);
  a->autorelease();
  return a;
}

DelayTime* DelayTime::clone() const {
  return create(duration_);
}
DelayTime* DelayTime::reverse() const {
  return create(duration_);
}
// Nothing to change: the inherited step still counts the time, and that alone is the delay.
void DelayTime::update(float) {}

ActionFloat* ActionFloat::create(float duration, float from, float to, std::function<void(float)> callback) {
  auto* a = new ActionFloat();
  a->initWithDuration(duration);
  a->from_ = from;
  a->to_ = to;
  a->callback_ = std::move(callback);
  a->autorelease();
  return a;
}

ActionFloat* ActionFloat::clone() const {
  return create(duration_, from_, to_, callback_);
}

void ActionFloat::update(float t) {
  // At the end to_ is passed as given, since the sum could differ from it by rounding. target_ is
  // not consulted.
  if (callback_) callback_(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

// --- Sequence -------------------------------------------------------------------------------------

Sequence* Sequence::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Sequence();
  float total = 0;
  // Null entries are skipped. Each kept action is retained, as the list holds raw pointers, and
  // ends_ records the running total: durations 1, 0 and 2 give ends 1, 1 and 3.
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->actions_.push_back(a);
    total += a->getDuration();
    s->ends_.push_back(total);
  }
  s->initWithDuration(total);
  s->autorelease();
  return s;
}

Sequence::~Sequence() {
  for (FiniteTimeAction* a : actions_) a->release();
}

// Copies each inner action, because they carry state from their own run and cannot be shared
// between two sequences.
Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  return createWithArray(copies);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    FiniteTimeAction* r = (*it)->reverse();
    // An action whose reverse() gives null is put in as a plain copy, so it keeps its place in the
    // backward order.
    reversed.push_back(r ? r : (*it)->clone());
  }
  return createWithArray(reversed);
}

// Starts no inner action yet. Each is started by update when its turn comes, so it reads the
// node's state as the previous one left it.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = -1;
  currentStarted_ = false;
}

// Stops just the action in progress. Earlier ones were stopped by update as they finished, while
// the last one is left for this call.
void Sequence::stop() {
  if (current_ >= 0 && currentStarted_ && current_ < static_cast<int>(actions_.size())) {
    actions_[static_cast<std::size_t>(current_)]->stop();
  }
  currentStarted_ = false;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  if (actions_.empty() || !target_) return;
  const float time = t >= 1 ? duration_ : t * duration_;
  const int last = static_cast<int>(actions_.size()) - 1;
  Node* target = target_;
  // Loops because one long frame can pass several actions. With ends 1, 1 and 3 and a time of 1.5,
  // the first two are finished in order, then the third runs at (1.5 - 1) / 2 = 0.25.
  while (true) {
    if (current_ < 0) {
      current_ = 0;
      actions_[0]->startWithTarget(target);
      currentStarted_ = true;
      if (!target_) return;
    }
    const auto k = static_cast<std::size_t>(current_);
    const float start = k == 0 ? 0 : ends_[k - 1];
    const float end = ends_[k];
    if (current_ < last && time + kTimeEpsilon >= end) {
      // Finish this action and move on; callbacks may stop the whole sequence meanwhile.
      actions_[k]->update(1);
      if (!target_) return;
      actions_[k]->stop();
      currentStarted_ = false;
      ++current_;
      actions_[k + 1]->startWithTarget(target);
      currentStarted_ = true;
      if (!target_) return;
      continue;
    }
    const float d = end - start;
    float local = d > 0 ? std::clamp((time - start) / d, 0.0f, 1.0f) : 1.0f;
    // Makes the last action end on exactly 1, whatever rounding the division above leaves.
    if (current_ == last && t >= 1) local = 1;
    if (d == 0 && time + kTimeEpsilon < end) return;  // a zero-length action waits until its moment
    actions_[k]->update(local);
    return;
  }
}

// --- Spawn ----------------------------------------------------------------------------------------

Spawn* Spawn::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Spawn();
  float longest = 0;
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->actions_.push_back(a);
    longest = std::max(longest, a->getDuration());
  }
  // One flag for each kept action, matched by index; a true flag means that action has already
  // been stopped.
  s->finished_.assign(s->actions_.size(), false);
  s->initWithDuration(longest);
  s->autorelease();
  return s;
}

Spawn::~Spawn() {
  for (FiniteTimeAction* a : actions_) a->release();
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  return createWithArray(copies);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  for (FiniteTimeAction* a : actions_) {
    FiniteTimeAction* r = a->reverse();
    reversed.push_back(r ? r : a->clone());
  }
  return createWithArray(reversed);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (FiniteTimeAction* a : actions_) {
    a->startWithTarget(target);
    if (!target_) return;
  }
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (!finished_[i]) {
      // Marked before the call, so a nested stop() passes over this action instead of stopping it
      // twice.
      finished_[i] = true;
      actions_[i]->stop();
    }
  }
  ActionInterval::stop();
}

void Spawn::update(float t) {
  const float time = t >= 1 ? duration_ : t * duration_;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (!target_) return;
    if (finished_[i]) continue;
    const float d = actions_[i]->getDuration();
    // Shorter actions end early. With durations 1 and 3 at t = 0.5 the time is 1.5: the first gets
    // 1 and is stopped, the second gets 0.5. Zero-length actions get 1 on the first update.
    const float local = (d > 0 && t < 1 && time + kTimeEpsilon < d) ? time / d : 1.0f;
    actions_[i]->update(local);
    // The update just made may have stopped the whole group, and stop() sets every flag, so both
    // are checked again before ending this action.
    if (local >= 1 && target_ && !finished_[i]) {
      finished_[i] = true;
      actions_[i]->stop();
    }
  }
}

// --- Repeat ---------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
  if (!action) return nullptr;
  auto* r = new Repeat();
  action->retain();
  r->inner_ = action;
  // A count of 0 is raised to 1. The total time is the inner duration times the count, so 3 rounds
  // of 2 s last 6 s.
  r->times_ = std::max(1u, times);
  r->initWithDuration(action->getDuration() * static_cast<float>(r->times_));
  r->autorelease();
  return r;
}

Repeat::~Repeat() {
  if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
  return create(inner_->clone(), times_);
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  inner_->startWithTarget(target);
}

void Repeat::stop() {
  // After the final round update has already stopped the inner action, so it is stopped here just
  // when rounds remain.
  if (completed_ < times_) inner_->stop();
  ActionInterval::stop();
}

// Completion goes by finished rounds, not by the done_ flag that step sets.
bool Repeat::isDone() const {
  return completed_ >= times_;
}

void Repeat::update(float t) {
  if (!target_) return;
  const float d = inner_->getDuration();
  const float time = t * duration_;
  unsigned int reached = times_;
  // Counts the rounds that should be over by now. With 3 rounds of 2 s at t = 0.75 the time is
  // 4.5, so 2 are over and the third stands at 0.25. At t = 1, or with a zero-length inner action,
  // all rounds are due.
  if (d > 0 && t < 1) reached = std::min(times_, static_cast<unsigned int>((time + kTimeEpsilon) / d));
  while (completed_ < reached) {
    inner_->update(1);
    if (!target_) return;
    inner_->stop();
    ++completed_;
    if (completed_ < times_) {
      // Each round starts afresh from the node's present state, so a repeated MoveBy carries on
      // from where the last round ended.
      inner_->startWithTarget(target_);
      if (!target_) return;
    }
  }
  if (completed_ < times_ && d > 0) inner_->update(std::clamp((time - completed_ * d) / d, 0.0f, 1.0f));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) return nullptr;
  auto* r = new RepeatForever();
  action->retain();
  r->inner_ = action;
  // This is the length of one round. The step below does not set done_, so reaching it does not
  // end the repetition.
  r->initWithDuration(action->getDuration());
  r->autorelease();
  return r;
}

RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
  return create(inner_->clone());
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  ActionInterval::stop();
}

void RepeatForever::step(float dt) {
  if (!target_) return;
  inner_->step(dt);
  // Carry the time past the end into the next round (a zero-length action repeats once a frame).
  int rounds = 0;
  // The cap of 1000 bounds the work in one frame when a very short action meets a long dt.
  while (target_ && inner_->isDone() && rounds++ < 1000) {
    // Read before the restart, which sets the elapsed time back to 0. A 1 s action at 1.25 s
    // leaves 0.25 s for the next round. The result can be slightly negative when the time
    // tolerance ended the round early, and then nothing is carried.
    float overflow = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    if (inner_->getDuration() <= 0 || overflow <= 0) break;
    inner_->step(overflow);
  }
}

// --- Easing ---------------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) return false;
  action->retain();
  inner_ = action;
  // The easing keeps the clock with the inner action's duration. The inner action receives update
  // calls but no step, so its own elapsed time does not advance.
  initWithDuration(action->getDuration());
  return true;
}

ActionEase::~ActionEase() {
  if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  // The two ends bypass the curve so the inner action starts and finishes exactly.
  // EaseExponentialOut alone would give about 0.999 at t = 1, leaving the node just short.
  inner_->update(t >= 1 ? 1 : t <= 0 ? 0 : ease(t));
}

// Defines create, clone and ease for one curve. The formula is pasted into ease(), so it must be a
// single expression of t; longer curves use a lambda called on the spot. A null action yields
// null.
#define ENG_SIMPLE_EASE(Name, formula)         \
  Name* Name::create(ActionInterval* action) { \
    if (!action) return nullptr;               \
    auto* e = new Name();                      \
    e->initWithAction(action);                 \
    e->autorelease();                          \
    return e;                                  \
  }                                            \
  Name* Name::clone() const {                  \
    return create(inner_->clone());            \
  }                                            \
  float Name::ease(float t) const {            \
    return formula;                            \
  }

// The same for curves with a strength: the formula may also read rate_, which clone passes on.
#define ENG_RATE_EASE(Name, formula)                       \
  Name* Name::create(ActionInterval* action, float rate) { \
    if (!action) return nullptr;                           \
    auto* e = new Name();                                  \
    e->initWithAction(action);                             \
    e->rate_ = rate;                                       \
    e->autorelease();                                      \
    return e;                                              \
  }                                                        \
  Name* Name::clone() const {                              \
    return create(inner_->clone(), rate_);                 \
  }                                                        \
  float Name::ease(float t) const {                        \
    return formula;                                        \
  }

// With a rate of 2 at t = 0.5, EaseIn gives 0.25 and EaseOut about 0.71. EaseInOut joins two
// half-size curves that meet at 0.5.
ENG_RATE_EASE(EaseIn, std::pow(t, rate_))
ENG_RATE_EASE(EaseOut, std::pow(t, 1 / rate_))
ENG_RATE_EASE(EaseInOut, (t * 2 < 1) ? 0.5f * std::pow(t * 2, rate_) : 1 - 0.5f * std::pow(2 - t * 2, rate_))
ENG_SIMPLE_EASE(EaseSineIn, 1 - std::cos(t * kPi / 2))
ENG_SIMPLE_EASE(EaseSineOut, std::sin(t* kPi / 2))
ENG_SIMPLE_EASE(EaseSineInOut, -0.5f * (std::cos(kPi * t) - 1))
ENG_SIMPLE_EASE(EaseQuadraticActionOut, -t*(t - 2))
ENG_SIMPLE_EASE(EaseExponentialOut, 1 - std::pow(2.0f, -10 * t))
ENG_SIMPLE_EASE(EaseBackOut, [t] {
  constexpr float kOvershoot = 1.70158f;
  float u = t - 1;
  // Rises past 1 and comes back: the peak is about 1.1 near t = 0.58, so inner actions can receive
  // progress above 1 before the end.
  return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
}())
ENG_SIMPLE_EASE(EaseBounceOut, [t] {
  // Four parabolas that meet at 1. The first climbs from 0; the others dip to 0.75, 0.9375 and
  // 0.984375, so each bounce is smaller than the one before.
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    float u = t - 1.5f / 2.75f;
    return 7.5625f * u * u + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    float u = t - 2.25f / 2.75f;
    return 7.5625f * u * u + 0.9375f;
  }
  float u = t - 2.625f / 2.75f;
  return 7.5625f * u * u + 0.984375f;
}())

#undef ENG_SIMPLE_EASE
#undef ENG_RATE_EASE

// --- Instants -------------------------------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& callback) {
  auto* a = new CallFunc();
  a->callback_ = callback;
  a->autorelease();
  return a;
}

CallFunc* CallFunc::clone() const {
  return create(callback_);
}

void CallFunc::update(float) {
  // Runs without looking at target_, unlike CallFuncN, which needs a node to pass on.
  if (callback_) callback_();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& callback) {
  auto* a = new CallFuncN();
  a->callback_ = callback;
  a->autorelease();
  return a;
}

CallFuncN* CallFuncN::clone() const {
  return create(callback_);
}

void CallFuncN::update(float) {
  if (callback_ && target_) callback_(target_);
}

// Defines an instant action without parameters. The body sits in update, so it works both through
// step and when a container calls update(1), and it is skipped once target_ is null.
#define ENG_PLAIN_INSTANT(Name, body) \
  Name* Name::create() {              \
    auto* a = new Name();             \
    a->autorelease();                 \
    return a;                         \
  }                                   \
  Name* Name::clone() const {         \
    return create();                  \
  }                                   \
  void Name::update(float) {          \
    if (target_) body;                \
  }

ENG_PLAIN_INSTANT(Show, target_->setVisible(true))
ENG_PLAIN_INSTANT(Hide, target_->setVisible(false))
ENG_PLAIN_INSTANT(ToggleVisibility, target_->setVisible(!target_->isVisible()))

#undef ENG_PLAIN_INSTANT

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* a = new RemoveSelf();
  a->cleanup_ = cleanup;
  a->autorelease();
  return a;
}

RemoveSelf* RemoveSelf::clone() const {
  return create(cleanup_);
}

void RemoveSelf::update(float) {
  // The removal comes last, so nothing here touches the node after it has left its parent.
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& position) {
  auto* a = new Place();
  a->position_ = position;
  a->autorelease();
  return a;
}

Place* Place::clone() const {
  return create(position_);
}

void Place::update(float) {
  if (target_) target_->setPosition(position_);
}

}  // namespace eng
