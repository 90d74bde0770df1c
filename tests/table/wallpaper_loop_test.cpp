// The fireflies' loop on a table whose frames are retained: once its sheets are in, swapping one frame
// for the next redraws the parts of the window where the two pictures differ, not the whole window.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "table_fixture.h"

namespace {

TEST_F(TableFixture, TheFirefliesLoopRedrawsOnlyWhatChangesBetweenItsFrames) {
  launch();
  ASSERT_EQ(StatTracking::getStat(statWallpaper), 1) << "a first start shows the fireflies";
  eng::Renderer* renderer = eng::Director::getInstance()->getRenderer();
  renderer->setRetainedFrames(true);
  ASSERT_TRUE(renderer->hasRetainedFrames());
  auto* cache = eng::Director::getInstance()->getTextureCache();
  auto loaded = [cache](const std::string& sheet) {
    const std::string key = eng::TextureCache::resolveImagePath(sheet);
    return !key.empty() && cache->getTextureForKey(key) != nullptr;
  };
  // The other sheets decode in the background, one after another.
  for (int i = 0; i < 1000 && !loaded("fly-hd4.png"); ++i) {
    step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(loaded("fly-hd4.png")) << "the loop's last sheet never arrived";
  step(30);
  int w = 0, h = 0;
  renderer->getOutputSize(&w, &h);
  const std::size_t window = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // Two turns of the loop (25 frames at 12 a second, frames stepped at 60 a second).
  int drawn = 0, whole = 0;
  std::size_t largestPart = 0;
  for (int i = 0; i < 2 * 25 * 5; ++i) {
    step(1);
    const std::size_t redrawn = renderer->getRedrawnPixels();
    if (redrawn == 0) continue;
    ++drawn;
    if (redrawn * 2 > window) {
      ++whole;
    } else {
      largestPart = std::max(largestPart, redrawn);
    }
  }
  EXPECT_GE(drawn, 40) << "the loop did not play";
  // A frame at another place of its sheet than the one before it is redrawn whole: one in five.
  EXPECT_LE(whole, drawn / 3) << drawn << " frames drawn, " << whole << " of them whole";
  EXPECT_GT(largestPart, 0u);
}

}  // namespace
