/*
 * Runs per-frame update callbacks and keyed interval timers for opaque targets, plus tasks queued
 * under a mutex. update() first drains the task queue, then calls the per-frame entries in
 * priority order, then advances the timers target by target. Pausing is one flag per target,
 * shared by both kinds of callback. While updating_ is set, removal only marks an entry, and
 * purgeRemoved() frees it at the end of the frame, so the raw pointers held by the loops and by
 * the index maps stay valid.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {
// Slack when comparing accumulated time with an interval, so that n steps of interval / n fire.
constexpr double kTimeEpsilon = 1e-6;
// A very long frame fires a timer at most this many times.
constexpr int kMaxCatchUp = 10000;
}  // namespace

// repeat counts the calls after the first, so repeat 2 gives three calls in all. elapsed is time
// not yet used up by a firing; it counts towards delay while waitingForDelay is set and towards
// interval after that.
struct Scheduler::Timer {
  std::string key;
  std::function<void(float)> callback;
  double interval = 0;
  double delay = 0;
  unsigned int repeat = 0;
  unsigned int fired = 0;
  double elapsed = 0;
  bool waitingForDelay = false;
  bool removed = false;
};

// Held through unique_ptr, so the pointer kept in timerIndex_ survives growth of timerTargets_.
struct Scheduler::TargetTimers {
  void* target = nullptr;
  std::vector<std::unique_ptr<Timer>> timers;
};

struct Scheduler::UpdateEntry {
  void* target = nullptr;
  int priority = 0;
  std::uint64_t sequence = 0;
  std::function<void(float)> callback;
  bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         bool paused, const std::string& key) {
  schedule(callback, target, interval, kRepeatForever, 0, paused, key);
}

// Creates the timer or, when a live one has the same key, restarts it in place with the new
// settings. A timer marked removed is not reused, so a key rescheduled during its last call gets a
// fresh timer.
void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
  if (!callback) return;
  TargetTimers* entry = nullptr;
  auto it = timerIndex_.find(target);
  if (it == timerIndex_.end()) {
    timerTargets_.push_back(std::make_unique<TargetTimers>());
    entry = timerTargets_.back().get();
    entry->target = target;
    timerIndex_[target] = entry;
  } else {
    entry = it->second;
  }
  // The argument counts only for a target without a pause state; a known target keeps the one it
  // has.
  if (!pausedTargets_.count(target)) pausedTargets_[target] = paused;
  Timer* timer = nullptr;
  for (auto& t : entry->timers) {
    if (!t->removed && t->key == key) timer = t.get();
  }
  if (!timer) {
    entry->timers.push_back(std::make_unique<Timer>());
    timer = entry->timers.back().get();
    timer->key = key;
  }
  timer->callback = callback;
  timer->interval = std::max(0.0f, interval);
  timer->delay = std::max(0.0f, delay);
  timer->repeat = repeat;
  timer->fired = 0;
  timer->elapsed = 0;
  // The delay replaces the first interval instead of adding to it: delay 2 with interval 1 fires
  // at 2, 3, 4.
  timer->waitingForDelay = delay > 0;
}

// The pause state stays, so a timer scheduled later for this target inherits it.
void Scheduler::unschedule(const std::string& key, void* target) {
  auto it = timerIndex_.find(target);
  if (it == timerIndex_.end()) return;
  for (auto& t : it->second->timers) {
    if (!t->removed && t->key == key) t->removed = true;
  }
  if (!updating_) purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(void* target) {
  auto it = timerIndex_.find(target);
  if (it != timerIndex_.end()) {
    for (auto& t : it->second->timers) t->removed = true;
  }
  // Outside update() this may already purge and free the target's timer entry, so the iterator
  // must not be used below.
  unscheduleUpdate(target);
  pausedTargets_.erase(target);
  if (!updating_) purgeRemoved();
}

void Scheduler::unscheduleAll() {
  for (auto& entry : timerTargets_)
    for (auto& t : entry->timers) t->removed = true;
  for (auto& u : updates_) u->removed = true;
  // Cleared here because purgeRemoved() tidies only timerIndex_.
  updateIndex_.clear();
  pausedTargets_.clear();
  if (!updating_) purgeRemoved();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  auto it = timerIndex_.find(target);
  if (it == timerIndex_.end()) return false;
  for (auto& t : it->second->timers)
    if (!t->removed && t->key == key) return true;
  return false;
}

void Scheduler::scheduleUpdateFunction(void* target, int priority, bool paused,
                                       std::function<void(float)> callback) {
  if (updateIndex_.count(target)) {
    // Already scheduled: only the callback changes.
    updateIndex_[target]->callback = std::move(callback);
    return;
  }
  auto entry = std::make_unique<UpdateEntry>();
  entry->target = target;
  entry->priority = priority;
  entry->sequence = updateSequence_++;
  entry->callback = std::move(callback);
  updateIndex_[target] = entry.get();
  if (!pausedTargets_.count(target)) pausedTargets_[target] = paused;
  // Keeps updates_ sorted by priority, then by age: a new entry of priority 0 lands after the
  // other 0s and before the first 1.
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), entry, [](const auto& a, const auto& b) {
    return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
  });
  updates_.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
  auto it = updateIndex_.find(target);
  if (it == updateIndex_.end()) return;
  it->second->removed = true;
  // The index forgets the target at once, even if the entry lives until the frame ends, so a
  // callback can schedule the target again.
  updateIndex_.erase(it);
  if (!updating_) purgeRemoved();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
  return updateIndex_.count(target) > 0;
}

void Scheduler::pauseTarget(void* target) {
  pausedTargets_[target] = true;
}

void Scheduler::resumeTarget(void* target) {
  auto it = pausedTargets_.find(target);
  if (it != pausedTargets_.end()) it->second = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
  auto it = pausedTargets_.find(target);
  return it != pausedTargets_.end() && it->second;
}

void Scheduler::runOnMainThread(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(tasksMutex_);
  tasks_.push_back(std::move(task));
  // Called with tasksMutex_ held, so the hook must not call the task functions of this class.
  if (taskQueuedHook_) taskQueuedHook_();
}

void Scheduler::setTaskQueuedHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(tasksMutex_);
  taskQueuedHook_ = std::move(hook);
}

// Gives real seconds: 1 second left at time scale 2 returns 0.5. Infinity means that no timer sets
// a deadline.
double Scheduler::secondsUntilNextTimer() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& entry : timerTargets_) {
    if (isTargetPaused(entry->target)) continue;
    for (const auto& t : entry->timers) {
      if (t->removed) continue;
      double left = 0;
      if (t->waitingForDelay) {
        left = t->delay - t->elapsed;
      } else if (t->interval > 0) {
        left = t->interval - t->elapsed;
      } else if (t->repeat == kRepeatForever) {
        // Fires on every frame anyway, so it sets no deadline; with a finite repeat it counts as
        // due now.
        continue;
      }
      next = std::min(next, std::max(0.0, left - kTimeEpsilon));
    }
  }
  if (next == 0) return 0;
  return timeScale_ > 0 ? next / timeScale_ : std::numeric_limits<double>::infinity();
}

std::size_t Scheduler::pendingMainThreadTasks() const {
  std::lock_guard<std::mutex> lock(tasksMutex_);
  return tasks_.size();
}

void Scheduler::runMainThreadTasks() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    // Tasks run without the lock and may queue more, which then wait for the next call.
    tasks.swap(tasks_);
  }
  for (auto& task : tasks) task();
}

void Scheduler::update(float rawDt) {
  runMainThreadTasks();
  const double dt = static_cast<double>(rawDt) * timeScale_;
  updating_ = true;

  // Per-frame updates. Entries added meanwhile are inserted in order but skipped this frame.
  std::vector<UpdateEntry*> updates;
  updates.reserve(updates_.size());
  for (auto& u : updates_) updates.push_back(u.get());
  for (UpdateEntry* u : updates) {
    // Tested just before each call, since an earlier callback in this frame may have removed or
    // paused the target.
    if (u->removed || isTargetPaused(u->target)) continue;
    u->callback(static_cast<float>(dt));
  }

  // Timers, by target in scheduling order.
  const std::size_t targetCount = timerTargets_.size();
  for (std::size_t i = 0; i < targetCount; ++i) {
    TargetTimers* entry = timerTargets_[i].get();
    if (isTargetPaused(entry->target)) continue;
    const std::size_t timerCount = entry->timers.size();
    for (std::size_t j = 0; j < timerCount; ++j) {
      Timer* t = entry->timers[j].get();
      if (t->removed) continue;
      t->elapsed += dt;
      auto fire = [&](double passed) {
        // Copy: the callback may reschedule (replace) or unschedule its own timer.
        auto callback = t->callback;
        // Marked before the call, so isScheduled() is already false inside the last one.
        bool last = t->repeat != kRepeatForever && t->fired >= t->repeat;
        if (last) t->removed = true;
        ++t->fired;
        callback(static_cast<float>(passed));
      };
      if (t->waitingForDelay) {
        if (t->elapsed + kTimeEpsilon < t->delay) continue;
        t->waitingForDelay = false;
        // The callback gets the whole wait, and the excess carries over: delay 1 reached at 1.25
        // passes 1.25 and leaves 0.25.
        double passed = t->elapsed;
        t->elapsed -= t->delay;
        if (t->elapsed < 0) t->elapsed = 0;
        fire(passed);
        continue;
      }
      // The loop below could not use up any time with interval 0 and would fire kMaxCatchUp times.
      if (t->interval <= 0) {
        t->elapsed = 0;
        fire(dt);
        continue;
      }
      // With interval 0.5, an elapsed time of 1.25 fires twice and leaves 0.25. Time left when the
      // cap is reached stays for the next frame.
      for (int n = 0; n < kMaxCatchUp && !t->removed && t->elapsed + kTimeEpsilon >= t->interval; ++n) {
        t->elapsed -= t->interval;
        if (t->elapsed < 0) t->elapsed = 0;
        std::uint64_t firedBefore = t->fired;
        fire(t->interval);
        // A callback that rescheduled the same key starts afresh: stop catching up.
        if (t->fired != firedBefore + 1) break;
      }
    }
  }
  updating_ = false;
  purgeRemoved();
}

void Scheduler::purgeRemoved() {
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->removed; }),
                 updates_.end());
  for (auto& entry : timerTargets_) {
    auto& timers = entry->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }),
                 timers.end());
  }
  // The predicate also drops the target from timerIndex_, before the entry it points to is
  // destroyed.
  auto empty = [this](const std::unique_ptr<TargetTimers>& entry) {
    if (!entry->timers.empty()) return false;
    timerIndex_.erase(entry->target);
    return true;
  };
  timerTargets_.erase(std::remove_if(timerTargets_.begin(), timerTargets_.end(), empty), timerTargets_.end());
}

}  // namespace eng
