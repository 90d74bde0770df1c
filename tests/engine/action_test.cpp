/*
 * Drives engine actions frame by frame and checks a node's state after a known amount of simulated
 * time. A test puts a node into the fixture's running scene, hands it an action through runAction
 * and calls step, which advances the director by 1/60 s a frame unless told otherwise, so 30
 * frames make half a second. getNumberOfRunningActions then tells whether the action has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

using eng::Vec2;

namespace {

class Actions : public EngineTest {
 protected:
  // Actions advance only inside the running scene, so the node is attached at once; the scene also
  // keeps it alive.
  eng::Node* addNode() {
    eng::Node* n = eng::Node::create();
    scene->addChild(n);
    return n;
  }
};

TEST_F(Actions, MoveToArrivesAfterItsDurationExactly) {
  eng::Node* n = addNode();
  n->runAction(eng::MoveTo::create(0.5f, Vec2(30, 0)));
  step(15);
  EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  step(15);
  EXPECT_EQ(n->getPosition(), Vec2(30, 0));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, ZeroDurationActionsFinishAtTheNextStep) {
  eng::Node* n = addNode();
  n->runAction(eng::MoveTo::create(0, Vec2(7, 8)));
  n->runAction(eng::ScaleTo::create(0, 3));
  n->runAction(eng::FadeTo::create(0, 10));
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  step(1, 0);  // even a frame of no time at all
  EXPECT_EQ(n->getPosition(), Vec2(7, 8));
  EXPECT_EQ(n->getScaleX(), 3);
  EXPECT_EQ(n->getOpacity(), 10);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The callbacks log the x they see, which shows what ran before them. MoveBy ends in frame 30 and
// the 0.25 s delay takes 15 more, so the last callback comes in frame 45, not 44. The int cast
// truncates: 9.99 would log 9.
TEST_F(Actions, SequenceRunsPartsInOrderAndZeroLengthPartsAtTheirMoment) {
  eng::Node* n = addNode();
  std::vector<std::string> log;
  n->runAction(eng::Sequence::create(
      eng::CallFunc::create(
          [&] { log.push_back("start x=" + std::to_string(static_cast<int>(n->getPositionX()))); }),
      eng::MoveBy::create(0.5f, Vec2(10, 0)), eng::CallFunc::create([&] {
        log.push_back("middle x=" + std::to_string(static_cast<int>(n->getPositionX())));
      }),
      eng::MoveTo::create(0, Vec2(100, 0)), eng::DelayTime::create(0.25f),
      eng::CallFuncN::create([&](eng::Node* t) {
        log.push_back("end x=" + std::to_string(static_cast<int>(t->getPositionX())));
      }),
      nullptr));
  step(1);
  ASSERT_EQ(log, std::vector<std::string>({"start x=0"}));
  step(29);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "middle x=10");
  EXPECT_EQ(n->getPositionX(), 100);  // the zero-length move ran right after the callback
  step(14);
  EXPECT_EQ(log.size(), 2u);
  step(1);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], "end x=100");
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
  eng::Node* n = addNode();
  n->runAction(eng::Spawn::create(eng::MoveTo::create(0.25f, Vec2(10, 0)), eng::RotateBy::create(0.5f, 90)));
  // After 0.25 s the move is complete and the rotation halfway, yet the whole spawn still counts
  // as one running action.
  step(15);
  EXPECT_EQ(n->getPositionX(), 10);
  EXPECT_NEAR(n->getRotation(), 45, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  step(15);
  EXPECT_NEAR(n->getRotation(), 90, 1e-4);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, StopByTagLetsANewMoveReplaceARunningOne) {
  constexpr int kMoveTag = 101010;
  eng::Node* n = addNode();
  eng::Action* first = eng::MoveTo::create(1, Vec2(100, 0));
  first->setTag(kMoveTag);
  n->runAction(first);
  step(30);
  EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
  n->stopActionByTag(kMoveTag);
  eng::Action* second = eng::MoveTo::create(0.5f, Vec2(50, 40));
  second->setTag(kMoveTag);
  n->runAction(second);
  EXPECT_EQ(n->getActionByTag(kMoveTag), second);
  step(30);
  EXPECT_EQ(n->getPosition(), Vec2(50, 40));
  // The first move had 0.5 s left when stopped; still running, it would pull x to 100 within these
  // frames.
  step(60);
  EXPECT_EQ(n->getPosition(), Vec2(50, 40));  // the first move is gone for good
}

// t is the elapsed time of a 1 s action, hence also its linear progress; expected is the fraction
// of the distance covered by then.
struct EaseCase {
  const char* name;
  eng::ActionInterval* (*make)(eng::ActionInterval*);
  float t;
  float expected;
};

// In-out with rate 2 at 0.25 gives 0.5 * (2 * 0.25)^2 = 0.125; rate 3 at 0.75 gives 1 - 0.5 * (2 -
// 1.5)^3 = 0.9375. Ease-in raises progress to the rate, ease-out to its inverse: 0.25^(1/2) = 0.5.
const EaseCase kEases[] = {
    {"in_out_rate2_quarter",
     [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseInOut::create(a, 2); }, 0.25f,
     0.125f},
    {"in_out_rate2_half",
     [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseInOut::create(a, 2); }, 0.5f, 0.5f},
    {"in_out_rate3_three_quarters",
     [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseInOut::create(a, 3); }, 0.75f,
     0.9375f},
    {"in_rate2_half",
     [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseIn::create(a, 2); }, 0.5f, 0.25f},
    {"out_rate2_quarter",
     [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseOut::create(a, 2); }, 0.25f, 0.5f},
    {"sine_in_out_half",
     [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseSineInOut::create(a); }, 0.5f,
     0.5f},
    {"in_out_end",
     [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseInOut::create(a, 2.5f); }, 1.0f,
     1.0f},
};

class Easing : public Actions, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Easing, ShapesProgress) {
  const EaseCase& c = GetParam();
  eng::Node* n = addNode();
  n->runAction(c.make(eng::MoveTo::create(1, Vec2(100, 0))));
  // 1/64 s steps add up exactly in binary floating point.
  step(static_cast<int>(c.t * 64), 1.0f / 64);
  EXPECT_NEAR(n->getPositionX(), c.expected * 100, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Table, Easing, ::testing::ValuesIn(kEases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Actions, RemovingANodeWithCleanupStopsItsActions) {
  eng::Node* n = addNode();
  int calls = 0;
  n->runAction(eng::RepeatForever::create(
      eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([&] { ++calls; }))));
  // Removal drops the scene's hold on the node, so the test keeps a reference until it has added
  // it back.
  n->retain();
  // 7 frames are about 0.117 s: past the first 0.1 s cycle, short of the second.
  step(7);
  EXPECT_EQ(calls, 1);
  n->removeFromParentAndCleanup(true);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  scene->addChild(n);
  step(30);
  EXPECT_EQ(calls, 1);
  n->release();
}

TEST_F(Actions, ActionsWaitWhileTheNodeIsOutsideTheScene) {
  eng::AutoreleasePool pool;
  eng::Node* n = eng::Node::create();
  n->retain();
  n->runAction(eng::MoveTo::create(0.5f, Vec2(10, 0)));
  // Twice the move's length passes without effect, and after addChild the move still needs its
  // full 30 frames.
  step(60);
  EXPECT_EQ(n->getPositionX(), 0);
  scene->addChild(n);
  step(30);
  EXPECT_EQ(n->getPositionX(), 10);
  n->release();
}

TEST_F(Actions, RemoveSelfInASequenceFreesTheNodeSafely) {
  eng::Node* n = addNode();
  bool after = false;
  n->runAction(eng::Sequence::create(eng::DelayTime::create(0.05f), eng::RemoveSelf::create(),
                                     eng::CallFunc::create([&] { after = true; })));
  step(10);
  // The removal may have freed the node, so the scene is asked instead of n.
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_FALSE(after);  // cleanup stopped the rest of the sequence
}

TEST_F(Actions, RepeatRunsItsActionTheGivenNumberOfTimes) {
  eng::Node* n = addNode();
  n->runAction(eng::Repeat::create(eng::MoveBy::create(0.25f, Vec2(1, 0)), 3));
  // Three rounds take 45 frames; the remaining 15 show that no fourth one follows.
  step(60);
  EXPECT_EQ(n->getPositionX(), 3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, FadeAndSkewAndRotateToReachTheirTargets) {
  eng::Node* n = addNode();
  n->setRotation(350);
  n->runAction(eng::FadeOut::create(0.25f));
  n->runAction(eng::SkewTo::create(0.25f, 20, -10));
  n->runAction(eng::RotateTo::create(0.25f, 10));  // the short way: +20 degrees
  step(8);
  EXPECT_GT(n->getRotation(), 350);
  step(8);
  EXPECT_EQ(n->getOpacity(), 0);
  EXPECT_NEAR(n->getSkewX(), 20, 1e-4);
  EXPECT_NEAR(n->getSkewY(), -10, 1e-4);
  // The angle is not wrapped at 360, so 350 + 20 reads 370, not 10.
  EXPECT_NEAR(n->getRotation(), 370, 1e-3);
}

}  // namespace
