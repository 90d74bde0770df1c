// The real table in a real window, run by the real loop (Director::run) for a few seconds at a time,
// with the frames it presents counted by the engine: a table nobody touches presents nothing, a tap
// is drawn at once, the score that drops each second is drawn each second, and an animated wallpaper
// presents at its loop's rate. Skipped without a display.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "platform/app_delegate.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

#ifndef TARROW_RESOURCE_DIR
#define TARROW_RESOURCE_DIR ""
#endif

namespace {

constexpr int kWide = 600, kHigh = 375;
constexpr int kStillWallpaper = 3;
constexpr int kFireflies = 1;

class WindowedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarrow-window-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    dataDir_ = dir;
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(dataDir_);
    files->setDefaultResourceRootPath(TARROW_RESOURCE_DIR);
    eng::SettingsStore::getInstance()->setFilePath(dataDir_ + "/settings.store");
    // A still wallpaper from the start: a first start shows an animated one, whose other frame
    // sheets decode in the background and are each drawn when they arrive, which on a busy machine
    // lands inside the seconds a test counts.
    eng::SettingsStore::getInstance()->setIntegerForKey(StatTracking::keyForStat(statWallpaper),
                                                        kStillWallpaper);
    window_ = eng::View::createWithRect(AppDelegate::kWindowTitle, eng::Rect(0, 0, kWide, kHigh));
    if (!window_) return;
    // Along the bottom of the 1920x1200 test display, each test of the suite in a place of its own,
    // clear of the small centred windows and the column of parked ones of the other engine tests that
    // run beside it: a window that another one uncovers rightly draws a frame, which would count.
    SDL_SetWindowPosition(window_->getSDLWindow(), 10 + (kWide + 30) * parkingSlot(), 1200 - kHigh - 10);
    director()->setOpenGLView(window_);
    AppDelegate app(eng::Size(kWide, kHigh));
    ASSERT_TRUE(app.launch());
    ASSERT_NE(table(), nullptr);
    director()->stepFrame(0);
  }

  void TearDown() override {
    if (TarrowSolitaire* t = table()) t->shutDown();
    eng::Director::destroyInstance();
    eng::SettingsStore::destroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  static eng::Director* director() { return eng::Director::getInstance(); }
  static TarrowSolitaire* table() { return TarrowSolitaire::instance(); }
  static std::uint64_t presents() { return director()->getPresentedFrames(); }

  // This test's place in the suite (0-2).
  static int parkingSlot() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? info->name() : "";
    const char* order[] = {"NobodyTouching", "TheScore", "AnAnimated"};
    for (int i = 0; i < 3; ++i)
      if (name.rfind(order[i], 0) == 0) return i;
    return 0;
  }

  // Calls `what` once, `seconds` into the next run.
  void at(double seconds, std::function<void()> what) {
    table()->scheduleOnce([what](float) { what(); }, static_cast<float>(seconds),
                          "at" + std::to_string(keys_++));
  }
  void runFor(double seconds) {
    at(seconds, [] { director()->end(); });
    director()->run();
    // The next run starts afresh.
    director()->setNextDeltaTimeZero(true);
  }

  // A left click at a window point, put into SDL's queue as the window system would.
  void click(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = SDL_GetWindowID(window_->getSDLWindow());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
    }
  }

  std::string dataDir_;
  eng::View* window_ = nullptr;
  int keys_ = 0;
};

TEST_F(WindowedTable, NobodyTouchingPresentsNothingAndATapIsDrawnAtOnce) {
  if (!window_) GTEST_SKIP() << "no display for a window";
  table()->changeWallpaper(kStillWallpaper, true);
  std::uint64_t settled = 0, beforeTap = 0, afterTap = 0;
  at(0.4, [&] { settled = presents(); });
  at(2.6, [&] {
    beforeTap = presents();
    // The middle of the table: whatever is there, the click is input and is drawn.
    click(kWide / 2, kHigh / 2);
  });
  at(2.75, [&] { afterTap = presents(); });
  runFor(2.8);
  EXPECT_EQ(beforeTap, settled) << "frames presented while nothing changed for 2.2 s";
  EXPECT_GE(afterTap, beforeTap + 1) << "the click was not drawn within 0.15 s";
}

TEST_F(WindowedTable, TheScoreThatDropsEachSecondIsDrawnEachSecond) {
  if (!window_) GTEST_SKIP() << "no display for a window";
  ASSERT_EQ(StatTracking::getStat(statWallpaper), kStillWallpaper);
  table()->changeWallpaper(kStillWallpaper, true);
  CardGame* game = table()->getCurrentGame();
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->scoreType(), CardGame::kStandardScore);
  game->setScore(500);
  table()->updateScores();
  table()->updateCanPlay();
  std::uint64_t start = 0, end = 0;
  int scoreAtStart = 0, scoreAtEnd = 0;
  at(0.55, [&] {
    start = presents();
    scoreAtStart = game->getScore();
  });
  at(3.55, [&] {
    end = presents();
    scoreAtEnd = game->getScore();
  });
  runFor(3.6);
  EXPECT_EQ(scoreAtStart - scoreAtEnd, 30) << "the one-second timer lost time while the loop slept";
  // One frame per change of the score and none between. One more is allowed: on a shared display a
  // window uncovered by another one closing rightly draws again, and no test can stop that.
  EXPECT_GE(static_cast<int>(end - start), 3) << "a change of the score was not drawn";
  EXPECT_LE(static_cast<int>(end - start), 4) << "frames drawn between the changes of the score";
}

TEST_F(WindowedTable, AnAnimatedWallpaperPresentsAtItsLoopRate) {
  if (!window_) GTEST_SKIP() << "no display for a window";
  table()->changeWallpaper(kFireflies, true);
  ASSERT_EQ(StatTracking::getStat(statWallpaper), kFireflies);
  std::uint64_t start = 0, end = 0, framesAtStart = 0, framesAtEnd = 0;
  // The other frame sheets load in the background first.
  at(2.0, [&] {
    start = presents();
    framesAtStart = director()->getTotalFrames();
  });
  at(4.0, [&] {
    end = presents();
    framesAtEnd = director()->getTotalFrames();
  });
  runFor(4.1);
  const auto presented = static_cast<double>(end - start);
  const auto stepped = static_cast<double>(framesAtEnd - framesAtStart);
  // The loop changes its picture every fifth frame: 12 a second at 60 frames a second.
  ASSERT_GT(stepped, 60) << "frames stopped while the wallpaper loops";
  EXPECT_GE(presented, stepped / 5 - 3);
  EXPECT_LE(presented, stepped / 5 + 3);
}

}  // namespace
