// A window drawn in software into its own surface: the surface keeps the last frame, so after a resize,
// an exposure or a screenshot what the screen is given must still be the whole, current picture.
// Needs a display; the path is forced through TARROW_WINDOW_RENDER.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "engine_fixture.h"

namespace {

// Checks that a renderer whose output survives between frames redraws and pushes the right pixels.
// One test classifies renderer names, one reads back a headless scaled sprite as its texture part
// changes, and the rest drive a real window. For these the fixture builds a settled scene, then
// each test disturbs it by a resize, an exposure or a capture, steps a frame and compares the
// redrawn and pushed counts with the output size. Window events take effect only once polled, so
// polling comes before the step that is measured.
constexpr int kW = 160, kH = 120;

TEST(WindowRendererNames, SoftwareRasterizersAreTold) {
  struct Case {
    const char* name;
    bool software;
  };
  // The radeonsi row mentions LLVM yet is hardware, so a match on "LLVM" alone would fail here. An
  // empty name counts as not software.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Google SwiftShader", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::View::isSoftwareRasterizer(c.name), c.software) << c.name;
}

// Off-screen with the output kept as a window's surface keeps it: a scaled picture goes through a kept
// stretched copy, which a frame of another part of the sheet at the same size draws over.
class KeptOutput : public EngineTest {};

TEST_F(KeptOutput, AScaledPictureShowsEachNewPartOfItsSheetAtTheSameSize) {
  eng::Renderer* renderer = director->getRenderer();
  renderer->setOutputKept(true);
  renderer->setRetainedFrames(true);
  auto* img = new eng::Image();
  ASSERT_TRUE(img->initWithSize(30, 10, eng::Color4B(200, 0, 0, 255)));
  // The sheet becomes three 10-pixel squares: red from x 0, blue from 10, green from 20.
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 30; ++x)
      img->setPixel(x, y, x < 20 ? eng::Color4B(0, 0, 200, 255) : eng::Color4B(0, 200, 0, 255));
  eng::Texture2D* sheet = eng::TextureCache::getInstance()->addImage(img, "frames");
  img->release();
  auto* picture = eng::Sprite::createWithTexture(sheet, eng::Rect(0, 0, 10, 10));
  picture->setScale(3.3f);
  picture->setPosition(32, 32);
  scene->addChild(picture);
  struct Frame {
    float x;
    eng::Color4B colour;
  };
  // Neighbouring entries always differ in colour, and each part comes up twice, so a stretched
  // copy left over from the part before shows as a wrong colour.
  const Frame frames[] = {{0, eng::Color4B(200, 0, 0, 255)},  {10, eng::Color4B(0, 0, 200, 255)},
                          {20, eng::Color4B(0, 200, 0, 255)}, {0, eng::Color4B(200, 0, 0, 255)},
                          {20, eng::Color4B(0, 200, 0, 255)}, {10, eng::Color4B(0, 0, 200, 255)}};
  for (const Frame& f : frames) {
    picture->setTextureRect(eng::Rect(f.x, 0, 10, 10));
    step(1, 0);
    // Nothing changes before this second step, so the read-back also covers a frame with no new
    // drawing.
    step(1, 0);
    eng::Image* kept = renderer->readCanvas();
    ASSERT_NE(kept, nullptr);
    // At 3.3 times, the 10-pixel part is 33 pixels wide, so points 12 pixels either side of the
    // centre at 32 stay clear of its edges.
    for (const auto& [x, y] : {std::pair{32, 32}, std::pair{20, 20}, std::pair{44, 44}}) {
      const eng::Color4B p = kept->getPixel(x, y);
      EXPECT_TRUE(p.r == f.colour.r && p.g == f.colour.g && p.b == f.colour.b)
          << "part at " << f.x << ", pixel " << x << "," << y << ": " << int(p.r) << "," << int(p.g) << ","
          << int(p.b);
    }
    kept->release();
  }
}

class WindowSurface : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Set only while the view is created and cleared before the skip below, so later tests in the
    // process do not inherit it.
    setenv("TARROW_WINDOW_RENDER", "surface", 1);
    view = eng::View::createWithRect("window surface", eng::Rect(0, 0, kW, kH));
    unsetenv("TARROW_WINDOW_RENDER");
    if (!view) GTEST_SKIP() << "no display";
    director->setView(view);
    ASSERT_TRUE(view->drawsIntoWindowSurface());
    director->setClearColor(eng::Color4B(10, 20, 30, 255));
    // A scaled picture over the whole window and a card on it.
    auto* wall = eng::Sprite::createWithTexture(solidTexture("wall", 40, 30, eng::Color4B(40, 90, 60, 255)));
    wall->setAnchorPoint(eng::Vec2(0, 0));
    // 40 by 30 becomes 180 by 135, which covers the 160 by 120 window.
    wall->setScale(4.5f);
    scene->addChild(wall);
    card = eng::Sprite::createWithTexture(solidTexture("card", 20, 28, eng::Color4B(240, 240, 230, 255)));
    card->setPosition(40, 60);
    scene->addChild(card, 1);
    // The first step draws the scene; the second has no change to show, so a test starts with a
    // pushed count of zero.
    step(1, 0);
    step(1, 0);
  }

  std::size_t outputPixels() const {
    int w = 0, h = 0;
    director->getRenderer()->getOutputSize(&w, &h);
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  }

  eng::View* view = nullptr;
  eng::Sprite* card = nullptr;
};

TEST_F(WindowSurface, AResizeRedrawsAndPushesTheWholeNewSurface) {
  ASSERT_EQ(view->getPushedPixels(), 0u);
  view->setFrameSize(200, 150);
  // The window system may apply the new size late, so this waits up to 20 times 10 ms, polling
  // each time.
  for (int i = 0; i < 20 && outputPixels() != 200u * 150u; ++i) {
    SDL_Delay(10);
    view->pollEvents();
  }
  step(1, 0);
  ASSERT_EQ(outputPixels(), 200u * 150u);
  EXPECT_EQ(director->getRenderer()->getRedrawnPixels(), outputPixels());
  EXPECT_EQ(view->getPushedPixels(), outputPixels());
  // Takes in events still queued from the resize, so the count after the move below belongs to the
  // card.
  view->pollEvents();
  step(1, 0);
  card->setPosition(50, 60);
  step(1, 0);
  EXPECT_GT(view->getPushedPixels(), 0u);
  // The limit is 10000 of 30000 pixels. Before any scaling, the card's old and new places span
  // only 30 by 28, or 840.
  EXPECT_LT(view->getPushedPixels(), outputPixels() / 3) << "a moved card after the resize";
}

TEST_F(WindowSurface, AnExposedWindowIsPushedWholeWithoutARedraw) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  e.window.windowID = SDL_GetWindowID(view->getSDLWindow());
  SDL_PushEvent(&e);
  view->pollEvents();
  step(1, 0);
  EXPECT_EQ(director->getRenderer()->getRedrawnPixels(), 0u);
  EXPECT_EQ(view->getPushedPixels(), outputPixels());
  // One exposure is good for one whole push; the frame after it pushes nothing.
  step(1, 0);
  EXPECT_EQ(view->getPushedPixels(), 0u);
}

TEST_F(WindowSurface, AScreenshotShowsTheKeptPictureAndTheNextFrameIsWhole) {
  card->setPosition(70, 50);
  step(1, 0);
  // Read before the capture, which draws over the surface this picture is compared from.
  eng::Image* kept = director->getRenderer()->readCanvas();
  ASSERT_NE(kept, nullptr);
  eng::Image* shot = director->captureFrame();
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->getWidth(), kept->getWidth());
  ASSERT_EQ(shot->getHeight(), kept->getHeight());
  int differing = 0;
  for (int y = 0; y < shot->getHeight(); ++y)
    for (int x = 0; x < shot->getWidth(); ++x) {
      const eng::Color4B a = shot->getPixel(x, y), b = kept->getPixel(x, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
  EXPECT_EQ(differing, 0);
  kept->release();
  shot->release();
  // The capture drew over the surface: the next frame draws and pushes it whole again.
  step(1, 0);
  EXPECT_EQ(director->getRenderer()->getRedrawnPixels(), outputPixels());
  EXPECT_EQ(view->getPushedPixels(), outputPixels());
}

}  // namespace
