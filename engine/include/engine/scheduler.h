// Timers and per-frame updates, stepped by the director once per frame before the actions; and the
// main-thread task queue, the one thread-safe entry point of the engine.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Scheduler {
 public:
  // Repeat count meaning "until unscheduled".
  static constexpr unsigned int kRepeatForever = UINT_MAX - 1;
  // Priority of the per-frame updates scheduled with Node::scheduleUpdate.
  static constexpr int kPriorityNonSystem = INT_MIN + 1;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls `callback(elapsed)` every `interval` seconds (0: every frame), first after `delay`, in all
  // `repeat` + 1 times (kRepeatForever: until unscheduled). Keys are per target; scheduling a key
  // already in use replaces its interval, repeat and delay. Time is counted in double precision, so
  // 60 steps of 1/60 s reach exactly 1 s. A long frame fires a timer once for each interval it spans.
  void schedule(const std::function<void(float)>& callback, void* target, float interval, unsigned int repeat,
                float delay, bool paused, const std::string& key);
  void schedule(const std::function<void(float)>& callback, void* target, float interval, bool paused,
                const std::string& key);
  void unschedule(const std::string& key, void* target);
  void unscheduleAllForTarget(void* target);
  void unscheduleAll();
  bool isScheduled(const std::string& key, const void* target) const;

  // Per-frame update: lower priority values run first; equal priorities in scheduling order.
  template <class T>
  void scheduleUpdate(T* target, int priority, bool paused) {
    scheduleUpdateFunction(target, priority, paused, [target](float dt) { target->update(dt); });
  }
  void scheduleUpdateFunction(void* target, int priority, bool paused, std::function<void(float)> callback);
  void unscheduleUpdate(void* target);
  bool isUpdateScheduled(const void* target) const;

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(const void* target) const;

  // Multiplies every dt (1 by default).
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  // Queues `task` to run on the main thread at the start of the next scheduler step. Safe to call
  // from any thread, including from inside a task (it then runs in the following step).
  void runOnMainThread(std::function<void()> task);
  // Same as runOnMainThread.
  void performFunctionInMainThread(std::function<void()> task) { runOnMainThread(std::move(task)); }
  std::size_t pendingMainThreadTasks() const;
  // Called (from the queuing thread) whenever a task is queued, so a loop waiting for input can wake;
  // empty by default.
  void setTaskQueuedHook(std::function<void()> hook);

  // Seconds of frame time still to pass before the next timer of a target that is not paused fires:
  // 0 when one fires in the next step, infinity when none waits. Per-frame work that repeats until
  // unscheduled (updates and timers of interval 0) does not count: it moves nothing by itself.
  double secondsUntilNextTimer() const;

  // One frame: main-thread tasks, then per-frame updates, then timers.
  void update(float dt);
  // Runs the queued main-thread tasks only (the director does this while paused).
  void runMainThreadTasks();

 private:
  struct Timer;
  struct UpdateEntry;
  struct TargetTimers;
  void purgeRemoved();

  std::vector<std::unique_ptr<TargetTimers>> timerTargets_;
  std::unordered_map<const void*, TargetTimers*> timerIndex_;
  std::vector<std::unique_ptr<UpdateEntry>> updates_;
  std::unordered_map<const void*, UpdateEntry*> updateIndex_;
  std::unordered_map<const void*, bool> pausedTargets_;
  std::uint64_t updateSequence_ = 0;
  bool updating_ = false;
  float timeScale_ = 1;
  mutable std::mutex tasksMutex_;
  std::vector<std::function<void()>> tasks_;
  std::function<void()> taskQueuedHook_;
};

}  // namespace eng
