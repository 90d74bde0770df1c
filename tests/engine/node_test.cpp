/*
 * Checks the lifetime, ordering and state rules of scene nodes. Small node subclasses report what
 * happens to them through a counter or log owned by the test: Probe adds to it on destruction,
 * Recorder on drawing. Stepping a frame is what empties the autorelease pool, draws the scene and
 * runs timers, so the place of each step() decides what a check can see.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

// Counts its destruction.
class Probe : public eng::Node {
 public:
  static Probe* create(int* deaths) {
    auto* p = new Probe();
    // Must be set before the node can die, because the destructor writes through this pointer
    // without a null check.
    p->deaths_ = deaths;
    p->autorelease();
    return p;
  }
  ~Probe() override { ++*deaths_; }

 private:
  int* deaths_ = nullptr;
};

class Nodes : public EngineTest {};

TEST_F(Nodes, TheFramePoolFreesWhatNobodyKept) {
  int deaths = 0;
  Probe::create(&deaths);
  Probe* kept = Probe::create(&deaths);
  // Raises the count to 2: one reference for the pool and one for the test. The step takes the
  // pool's away and leaves 1, as it does for the node held by its parent.
  kept->retain();
  Probe* parented = Probe::create(&deaths);
  scene->addChild(parented);
  EXPECT_EQ(deaths, 0);
  step();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(kept->getReferenceCount(), 1u);
  EXPECT_EQ(parented->getReferenceCount(), 1u);
  kept->release();
  EXPECT_EQ(deaths, 2);
  scene->removeChild(parented);
  EXPECT_EQ(deaths, 3);
}

TEST_F(Nodes, RefVectorRetainsWhatItHolds) {
  int deaths = 0;
  eng::RefVector<eng::Node> list;
  list.pushBack(Probe::create(&deaths));
  list.pushBack(Probe::create(&deaths));
  // Drops the creation references, so from here the list alone keeps the two probes alive and
  // erasing one destroys it at once.
  step();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(list.size(), 2u);
  eng::Node* first = list.at(0);
  EXPECT_EQ(list.index(first), 0);
  EXPECT_TRUE(list.contains(first));
  list.eraseObject(first);
  EXPECT_EQ(deaths, 1);
  list.clear();
  EXPECT_EQ(deaths, 2);
}

// Draw order as the renderer sees it: which child draws when.
class Recorder : public eng::Node {
 public:
  static Recorder* create(std::vector<std::string>* log, std::string name) {
    auto* r = new Recorder();
    r->log_ = log;
    r->setName(name);
    r->autorelease();
    return r;
  }
  // Writes only the name, so a parent and its children sharing one log leave a single sequence in
  // true drawing order.
  void draw(eng::Renderer*, const eng::AffineTransform&) override { log_->push_back(getName()); }

 private:
  std::vector<std::string>* log_ = nullptr;
};

TEST_F(Nodes, ChildrenDrawByZOrderWithEqualZInArrivalOrder) {
  std::vector<std::string> log;
  Recorder* parent = Recorder::create(&log, "parent");
  scene->addChild(parent);
  parent->addChild(Recorder::create(&log, "a z0"), 0);
  parent->addChild(Recorder::create(&log, "b z5"), 5);
  parent->addChild(Recorder::create(&log, "c z-1"), -1);
  parent->addChild(Recorder::create(&log, "d z0"), 0);
  parent->addChild(Recorder::create(&log, "e z5"), 5);
  step();
  // A negative z draws before the parent itself, zero and above after it; equal values keep the
  // order in which they were added.
  EXPECT_EQ(log, std::vector<std::string>({"c z-1", "parent", "a z0", "d z0", "b z5", "e z5"}));
  // Raising a node to an equal z puts it after the others there.
  log.clear();
  parent->getChildByName("a z0")->setLocalZOrder(5);
  step();
  EXPECT_EQ(log, std::vector<std::string>({"c z-1", "parent", "d z0", "b z5", "e z5", "a z0"}));
}

TEST_F(Nodes, LookupByTagAndNameAndParentLinks) {
  eng::Node* parent = eng::Node::create();
  scene->addChild(parent);
  eng::Node* tagged = eng::Node::create();
  parent->addChild(tagged, 3, 42);
  eng::Node* named = eng::Node::create();
  parent->addChild(named, 1, "label");
  EXPECT_EQ(parent->getChildByTag(42), tagged);
  EXPECT_EQ(tagged->getLocalZOrder(), 3);
  EXPECT_EQ(parent->getChildByName("label"), named);
  EXPECT_EQ(parent->getChildByTag(7), nullptr);
  EXPECT_EQ(named->getParent(), parent);
  EXPECT_TRUE(named->isRunning());
  // The test's own reference keeps the node readable after its parent lets go, without leaning on
  // the frame pool.
  named->retain();
  named->removeFromParent();
  EXPECT_EQ(named->getParent(), nullptr);
  EXPECT_FALSE(named->isRunning());
  named->release();
  parent->removeAllChildren();
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(Nodes, OpacityCascadesOnlyWhereEnabled) {
  eng::Node* parent = eng::Node::create();
  eng::Node* child = eng::Node::create();
  eng::Node* grandchild = eng::Node::create();
  scene->addChild(parent);
  parent->addChild(child);
  child->addChild(grandchild);
  child->setOpacity(128);
  parent->setOpacity(128);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascade yet
  parent->setCascadeOpacityEnabled(true);
  // The child's own 128 is scaled by the parent's 128: 128 * 128 / 255 is about 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
  child->setCascadeOpacityEnabled(true);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
  parent->setOpacity(255);
  // With the parent back at 255 the child shows its own 128 again, and the change passes through
  // it to the grandchild.
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
}

TEST_F(Nodes, CleanupStopsTimersAndUpdates) {
  struct Ticker : eng::Node {
    int updates = 0;
    void update(float) override { ++updates; }
  };
  auto* t = new Ticker();
  t->autorelease();
  scene->addChild(t);
  int timer = 0;
  t->scheduleUpdate();
  // An interval of 0 fires once in every frame, so three steps give three calls.
  t->schedule([&](float) { ++timer; }, 0, "tick");
  step(3);
  EXPECT_EQ(t->updates, 3);
  EXPECT_EQ(timer, 3);
  // After the steps only the scene holds the node, so removing it without this reference would
  // destroy it.
  t->retain();
  t->removeFromParentAndCleanup(true);
  // Back in the scene, the node could run again; unchanged counts therefore show that cleanup
  // dropped the timers, not that the node was merely absent.
  scene->addChild(t);
  step(3);
  EXPECT_EQ(t->updates, 3);
  EXPECT_EQ(timer, 3);
  t->release();
}

}  // namespace
