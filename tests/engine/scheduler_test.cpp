/*
 * Checks when scheduled callbacks and main-thread tasks run, with frames stepped by hand so that
 * time is exact and no test waits on a clock. Timers belong to a node in the scene and are known
 * by a string key; tasks go to the director's scheduler and wait for the next frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace {

class Timers : public EngineTest {
 protected:
  eng::Node* node() {
    eng::Node* n = eng::Node::create();
    scene->addChild(n);
    return n;
  }
};

TEST_F(Timers, AOneSecondTimerFiresOncePerSixtyFrames) {
  int fired = 0;
  node()->schedule([&](float) { ++fired; }, 1.0f, "second");
  step(59);
  EXPECT_EQ(fired, 0);
  step(1);
  EXPECT_EQ(fired, 1);
  // Nine more seconds add nine calls to the first.
  step(60 * 9);
  EXPECT_EQ(fired, 10);
}

TEST_F(Timers, ALongFrameFiresOncePerIntervalSpanned) {
  int fired = 0;
  node()->schedule([&](float) { ++fired; }, 0.25f, "quarter");
  step(1, 1.0f);
  // A single frame of 1 s spans four intervals of 0.25 s, and none of them may be merged or lost.
  EXPECT_EQ(fired, 4);
}

TEST_F(Timers, OnceRepeatAndDelay) {
  eng::Node* n = node();
  int once = 0, repeated = 0;
  n->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
  // The 2 counts repeats after the first call, so there are three calls in all, the first after
  // the 0.3 s delay.
  n->schedule([&](float) { ++repeated; }, 0.1f, 2, 0.3f, "thrice");
  step(120);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 3);
  EXPECT_FALSE(n->isScheduled("once"));
  EXPECT_FALSE(n->isScheduled("thrice"));
}

TEST_F(Timers, ACallbackMayUnscheduleItselfAndReplacingAKeyKeepsOneTimer) {
  eng::Node* n = node();
  int fired = 0;
  n->schedule(
      [&](float) {
        if (++fired == 2) n->unschedule("self");
      },
      0, "self");
  step(5);
  EXPECT_EQ(fired, 2);
  int a = 0, b = 0;
  n->schedule([&](float) { ++a; }, 0, "key");
  n->schedule([&](float) { ++b; }, 0, "key");
  step(3);
  // The second schedule replaced the first before any frame ran, so the old callback never fires.
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 3);
}

TEST_F(Timers, PausedDirectorStopsTimersButNotMainThreadTasks) {
  int fired = 0, tasks = 0;
  node()->schedule([&](float) { ++fired; }, 0, "tick");
  director->pause();
  director->getScheduler()->runOnMainThread([&] { ++tasks; });
  step(5);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(tasks, 1);
  director->resume();
  step(1);
  EXPECT_EQ(fired, 1);
}

TEST_F(Timers, TasksPostedFromOtherThreadsRunOnTheMainThreadInOrder) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<int> order;
  bool allOnMain = true;
  constexpr int kThreads = 4, kPerThread = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        director->getScheduler()->runOnMainThread([&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          // Packs thread and sequence into one number, so task 7 of thread 2 is 2007; this can be
          // undone as long as kPerThread stays below 1000. The vector needs no lock because tasks
          // run on the main thread only.
          order.push_back(t * 1000 + i);
        });
      }
    });
  }
  // Joining first guarantees that all 200 tasks are queued before the single step below.
  for (auto& th : threads) th.join();
  EXPECT_TRUE(order.empty());  // nothing runs before the next frame
  step();
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kThreads * kPerThread));
  EXPECT_TRUE(allOnMain);
  // Each thread's tasks keep their order.
  for (int t = 0; t < kThreads; ++t) {
    int last = -1;
    for (int v : order)
      if (v / 1000 == t) {
        EXPECT_GT(v % 1000, last);
        last = v % 1000;
      }
  }
}

TEST_F(Timers, ATaskPostedByATaskRunsInTheNextFrame) {
  int second = 0;
  director->getScheduler()->runOnMainThread(
      [&] { director->getScheduler()->runOnMainThread([&] { ++second; }); });
  step();
  EXPECT_EQ(second, 0);
  step();
  EXPECT_EQ(second, 1);
}

}  // namespace
