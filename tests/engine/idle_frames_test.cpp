// The windowed loop draws only changed frames: with nothing happening it presents nothing, input is
// drawn at once, a picture looping every few frames presents at the loop's rate, and a one-second
// timer that changes something presents once a second. These run the real loop (Director::run) in a
// window for a few seconds each; they are skipped without a display.

#include <SDL.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

class IdleFrames : public EngineTest {
 protected:
  static constexpr float kWindowWide = 160, kWindowHigh = 120;
  static constexpr int kParkedX = 1750, kParkedY = 10, kParkedStep = 150;

  // This test's place in its suite, so each test's window gets its own spot.
  static int parkingSlot() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? info->name() : "";
    const char* order[] = {"NothingHappening", "ALoopThat", "ASecondTimer", "WorkHandedOver"};
    for (int i = 0; i < 4; ++i)
      if (name.rfind(order[i], 0) == 0) return i;
    return 4;
  }

  void SetUp() override {
    EngineTest::SetUp();
    window = eng::View::createWithRect("idle frames", eng::Rect(0, 0, kWindowWide, kWindowHigh));
    if (!window) return;
    // Apart from the centred windows of other tests running at the same time, and from each other,
    // so that no other window uncovers this one (which rightly draws a frame).
    SDL_SetWindowPosition(window->getSDLWindow(), kParkedX, kParkedY + kParkedStep * parkingSlot());
    director->setView(window);
    scene = eng::Scene::create();
    director->runWithScene(scene);
    box = eng::LayerColor::create(eng::Color4B(200, 40, 40, 255), 40, 40);
    scene->addChild(box);
    // The loop's own timers live on this node.
    clockNode = eng::Node::create();
    scene->addChild(clockNode);
  }

  // Calls `what` once, `seconds` after the loop starts.
  void at(double seconds, std::function<void()> what) {
    clockNode->scheduleOnce([what](float) { what(); }, static_cast<float>(seconds),
                            "at" + std::to_string(keys++));
  }

  // Runs the loop until `seconds` have passed.
  void runFor(double seconds) {
    at(seconds, [this] { director->end(); });
    director->run();
  }

  std::uint64_t presents() const { return director->getPresentedFrames(); }

  // Puts a left-button press and release at the window's centre into SDL's queue, as a real click.
  void clickCentre() {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = SDL_GetWindowID(window->getSDLWindow());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = static_cast<int>(kWindowWide / 2);
      e.button.y = static_cast<int>(kWindowHigh / 2);
      SDL_PushEvent(&e);
    }
  }

  eng::View* window = nullptr;
  eng::LayerColor* box = nullptr;
  eng::Node* clockNode = nullptr;
  int keys = 0;
};

TEST_F(IdleFrames, NothingHappeningPresentsNothingAndATapIsDrawnAtOnce) {
  if (!window) GTEST_SKIP() << "no display for a window";
  std::uint64_t settled = 0, beforeTap = 0, atTap = 0, afterTap = 0;
  Clock::time_point tapQueued, tapHandled;
  auto* touches = eng::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [&](eng::Touch*, eng::Event*) {
    tapHandled = Clock::now();
    atTap = presents();
    return true;
  };
  director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);
  // The first frames (the window coming up) may present; from here on nothing changes.
  at(0.3, [&] { settled = presents(); });
  at(2.4, [&] {
    beforeTap = presents();
    tapQueued = Clock::now();
    clickCentre();
  });
  at(2.7, [&] { afterTap = presents(); });
  runFor(2.8);
  director->getEventDispatcher()->removeEventListener(touches);

  EXPECT_GE(settled, 1u) << "the first frame is drawn";
  EXPECT_EQ(beforeTap, settled) << "frames presented while nothing changed for 2.1 s";
  ASSERT_NE(tapHandled, Clock::time_point()) << "the click never reached the touch listener";
  EXPECT_LT(std::chrono::duration<double>(tapHandled - tapQueued).count(), 0.1) << "the click waited";
  EXPECT_EQ(atTap, beforeTap);
  EXPECT_GE(afterTap, beforeTap + 1) << "the frame that handled the click was not presented";
  EXPECT_LE(afterTap, beforeTap + 3) << "a click should cost a frame or two, not a stream of them";
}

TEST_F(IdleFrames, ALoopThatChangesEveryFifthFramePresentsAtItsOwnRate) {
  if (!window) GTEST_SKIP() << "no display for a window";
  int frames = 0;
  int changes = 0;
  clockNode->schedule(
      [&](float) {
        if (++frames % 5 == 0) {
          box->setColor(changes % 2 ? eng::Color3B(200, 40, 40) : eng::Color3B(40, 200, 40));
          ++changes;
        }
      },
      "loop");
  director->keepFramesRunning(clockNode, true);
  std::uint64_t start = 0, end = 0;
  int framesAtStart = 0, framesAtEnd = 0, changesAtStart = 0, changesAtEnd = 0;
  at(0.5, [&] {
    start = presents();
    framesAtStart = frames;
    changesAtStart = changes;
  });
  at(2.5, [&] {
    end = presents();
    framesAtEnd = frames;
    changesAtEnd = changes;
  });
  runFor(2.6);
  director->keepFramesRunning(clockNode, false);

  const int changed = changesAtEnd - changesAtStart;
  const auto presented = static_cast<int>(end - start);
  ASSERT_GT(framesAtEnd - framesAtStart, 60) << "frames did not go on for the loop";
  EXPECT_GT(changed, 10);
  // One present per change of the picture, give or take the frame the window's own events draw.
  EXPECT_GE(presented, changed - 1);
  EXPECT_LE(presented, changed + 2);
  EXPECT_LT(presented, (framesAtEnd - framesAtStart) / 3) << "presents at the display's rate";
}

TEST_F(IdleFrames, ASecondTimerThatChangesSomethingPresentsOnceASecond) {
  if (!window) GTEST_SKIP() << "no display for a window";
  int ticks = 0;
  clockNode->schedule(
      [&](float) {
        ++ticks;
        box->setPositionX(static_cast<float>(ticks % 4) * 10);
      },
      1.0f, "second");
  std::uint64_t start = 0, end = 0;
  int ticksAtStart = 0, ticksAtEnd = 0;
  at(0.5, [&] {
    start = presents();
    ticksAtStart = ticks;
  });
  at(3.6, [&] {
    end = presents();
    ticksAtEnd = ticks;
  });
  runFor(3.7);

  EXPECT_EQ(ticksAtEnd - ticksAtStart, 3) << "the one-second timer must keep its time while idle";
  EXPECT_EQ(static_cast<int>(end - start), 3) << "one present per tick, none between";
}

// A main-thread task queued from another thread wakes the sleeping loop and is drawn.
TEST_F(IdleFrames, WorkHandedOverFromAnotherThreadWakesTheLoop) {
  if (!window) GTEST_SKIP() << "no display for a window";
  Clock::time_point queued, ran;
  std::uint64_t beforeTask = 0, afterTask = 0;
  std::thread worker;
  at(0.5, [&] {
    beforeTask = presents();
    // Queued while the loop sleeps (its next timer is 0.9 s away).
    worker = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      queued = Clock::now();
      director->getScheduler()->runOnMainThread([&] {
        ran = Clock::now();
        box->setOpacity(128);
      });
    });
  });
  at(1.4, [&] { afterTask = presents(); });
  runFor(1.5);
  worker.join();
  ASSERT_NE(ran, Clock::time_point());
  EXPECT_LT(std::chrono::duration<double>(ran - queued).count(), 0.1) << "the loop slept through the task";
  EXPECT_EQ(afterTask, beforeTask + 1);
}

}  // namespace
