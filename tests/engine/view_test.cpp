/*
 * Exercises the director with its view, its event dispatcher and off-screen rendering. Tests on
 * the Views fixture start from a ready director and scene, change or feed them, and read back
 * state, the order of listener calls or pixels of a captured frame. Listeners run inside the
 * dispatching or injecting call, so results kept in captured local variables can be checked on the
 * following line. The test without a view fetches and destroys the director itself, since it
 * relies on no view being set.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

class Views : public EngineTest {};

TEST_F(Views, ResizingChangesTheFrameAndSendsTheRecreatedEvent) {
  int events = 0;
  director->getEventDispatcher()->addCustomEventListener("event_renderer_recreated",
                                                         [&](eng::EventCustom*) { ++events; });
  eng::View* view = director->getView();
  view->setFrameSize(100, 40);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(view->getFrameSize(), eng::Size(100, 40));
  // The design resolution follows the frame, so the visible size is the new frame size.
  EXPECT_EQ(director->getVisibleSize(), eng::Size(100, 40));
  // Drawing still works at the new size.
  auto* s = eng::Sprite::createWithTexture(solidTexture("w", 4, 4, eng::Color4B(255, 255, 255, 255)));
  s->setPosition(90, 35);
  scene->addChild(s);
  step(1, 0);
  eng::Image* frame = director->captureFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getWidth(), 100);
  // Image rows count from the top while node y grows upwards, so y = 35 in a frame 40 high is row
  // 40 - 1 - 35 = 4.
  EXPECT_EQ(frame->getPixel(90, 40 - 1 - 35).r, 255);
  frame->release();
}

TEST_F(Views, WindowPointsConvertToNodePointsWithYUp) {
  eng::Vec2 p = director->convertToGL(eng::Vec2(10, 0));
  // The conversion mirrors y about the full height, without the extra -1 used for pixel rows: the
  // top window edge 0 becomes kHeight.
  EXPECT_EQ(p, eng::Vec2(10, kHeight));
  EXPECT_EQ(director->convertToUI(p), eng::Vec2(10, 0));
}

TEST_F(Views, CustomEventsCarryTheirDataToListenersByName) {
  int value = 41;
  int seen = 0;
  auto* dispatcher = director->getEventDispatcher();
  auto* listener = eng::EventListenerCustom::create("event_come_to_background", [&](eng::EventCustom* e) {
    seen = *static_cast<int*>(e->getUserData()) + 1;
  });
  dispatcher->addEventListenerWithFixedPriority(listener, 1);
  dispatcher->dispatchCustomEvent("other_event", &value);
  EXPECT_EQ(seen, 0);
  dispatcher->dispatchCustomEvent("event_come_to_background", &value);
  EXPECT_EQ(seen, 42);
  dispatcher->removeEventListener(listener);
  seen = 0;
  dispatcher->dispatchCustomEvent("event_come_to_background", &value);
  EXPECT_EQ(seen, 0);
}

TEST_F(Views, KeysAndTouchesReachListenersInPriorityOrder) {
  auto* dispatcher = director->getEventDispatcher();
  std::vector<std::string> order;
  eng::Node* back = eng::Node::create();
  eng::Node* front = eng::Node::create();
  scene->addChild(back, 1);
  scene->addChild(front, 2);
  auto keyListener = [&](const std::string& name) {
    auto* l = eng::EventListenerKeyboard::create();
    // The name is captured by value because the listener outlives this factory call, while order
    // lives as long as the test body.
    l->onKeyPressed = [&order, name](eng::EventKeyboard::KeyCode code, eng::Event*) {
      if (code == eng::EventKeyboard::KeyCode::KEY_BACK) order.push_back(name);
    };
    return l;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(keyListener("back"), back);
  dispatcher->addEventListenerWithSceneGraphPriority(keyListener("front"), front);
  dispatcher->addEventListenerWithFixedPriority(keyListener("late"), 5);
  dispatcher->addEventListenerWithFixedPriority(keyListener("early"), -5);
  director->injectKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
  // Negative fixed priorities come first, then scene graph listeners from the front node (z 2) to
  // the back one (z 1), then positive priorities; the registration order was back, front, late,
  // early.
  EXPECT_EQ(order, std::vector<std::string>({"early", "front", "back", "late"}));

  // Two fingers arrive as two touches with their own ids and start points.
  std::vector<int> ids;
  auto* touches = eng::EventListenerTouchAllAtOnce::create();
  touches->onTouchesMoved = [&](const std::vector<eng::Touch*>& list, eng::Event*) {
    for (eng::Touch* t : list) {
      ids.push_back(t->getID());
      // A finger's delta is taken against its own previous point: finger 2 goes from (2, 0) to (3,
      // 1) and finger 1 from (1, 0) to (2, 1), so both give (1, 1).
      EXPECT_EQ(t->getDelta(), eng::Vec2(1, 1));
      EXPECT_EQ(t->getStartLocation(), eng::Vec2(static_cast<float>(t->getID()), 0));
    }
  };
  dispatcher->addEventListenerWithSceneGraphPriority(touches, front);
  director->injectTouch(eng::EventTouch::EventCode::BEGAN, 1, eng::Vec2(1, 0));
  director->injectTouch(eng::EventTouch::EventCode::BEGAN, 2, eng::Vec2(2, 0));
  director->injectTouch(eng::EventTouch::EventCode::MOVED, 2, eng::Vec2(3, 1));
  director->injectTouch(eng::EventTouch::EventCode::MOVED, 1, eng::Vec2(2, 1));
  EXPECT_EQ(ids, std::vector<int>({2, 1}));
  EXPECT_EQ(dispatcher->getActiveTouchCount(), 2u);
  dispatcher->cancelAllTouches();
  EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

}  // namespace

namespace {

// Without any view (as in tests of game code), render textures still work on a small off-screen
// renderer the director makes on demand, and frames step without drawing.
TEST(NoView, RenderTexturesWorkAndFramesStep) {
  eng::Director* director = eng::Director::getInstance();
  ASSERT_EQ(director->getView(), nullptr);
  EXPECT_EQ(director->getVisibleSize(), eng::Size(0, 0));
  auto* rt = eng::RenderTexture::create(8, 8);
  ASSERT_NE(rt, nullptr);
  rt->beginWithClear(0, 0, 1, 1);
  rt->end();
  eng::Image* img = rt->newImage();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->getPixel(3, 3), eng::Color4B(0, 0, 255, 255));
  img->release();
  auto* scene = eng::Scene::create();
  director->runWithScene(scene);
  auto* n = eng::Node::create();
  scene->addChild(n);
  n->runAction(eng::MoveBy::create(0.1f, eng::Vec2(5, 0)));
  // Ten frames of 1/60 s make about 0.167 s, past the 0.1 s of the action, so the node has stopped
  // at exactly 5.
  for (int i = 0; i < 10; ++i) director->stepFrame(1.0f / 60);
  EXPECT_EQ(n->getPositionX(), 5);
  eng::Director::destroyInstance();
}

}  // namespace

namespace {

TEST_F(Views, FramesWithoutDrawingStillCaptureTheCurrentState) {
  director->setDrawEnabled(false);
  auto* s = eng::Sprite::createWithTexture(solidTexture("w2", 64, 64, eng::Color4B(0, 255, 0, 255)));
  s->setAnchorPoint(eng::Vec2(0, 0));
  s->setPosition(-64, 0);
  scene->addChild(s);
  s->runAction(eng::MoveTo::create(0.5f, eng::Vec2(0, 0)));
  step(30);
  // The steps drew nothing, so the capture has to render the scene as it stands now. The sprite
  // began wholly left of the screen, and green at x = 5 shows that its move was taken in.
  eng::Image* frame = director->captureFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getPixel(5, 5), eng::Color4B(0, 255, 0, 255));
  frame->release();
}

}  // namespace
