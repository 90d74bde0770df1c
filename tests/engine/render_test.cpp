#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_fixture.h"

// SDL's X11 video start-up, reached by the window test, leaves a D-Bus library buffer behind that
// only a full SDL shutdown gives back; the leak check is told to pass over that library alone.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

using eng::Color4B;
using eng::Vec2;

namespace {

class Rendering : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    director->setClearColor(Color4B(0, 0, 0, 255));
  }

  // Reads the frame; (x, y) in points with y up, like node coordinates.
  Color4B pixel(eng::Image* frame, float x, float y) {
    return frame->getPixel(static_cast<int>(x), static_cast<int>(kHeight - 1 - y));
  }

  eng::Image* frame() {
    step(1, 0);
    return director->captureFrame();
  }
};

bool near(const Color4B& a, const Color4B& b, int tolerance = 8) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

TEST_F(Rendering, RotatedAndScaledSpritesLandWhereTheirTransformsSay) {
  // A 20 x 4 red bar turned 90 degrees about its centre becomes a 4 x 20 bar.
  auto* bar = eng::Sprite::createWithTexture(solidTexture("red", 20, 4, Color4B(255, 0, 0, 255)));
  bar->setPosition(16, 32);
  bar->setRotation(90);
  scene->addChild(bar);
  // A 4 x 4 green square scaled 3 x 1.5 covers 12 x 6 around (48, 12).
  auto* square = eng::Sprite::createWithTexture(solidTexture("green", 4, 4, Color4B(0, 255, 0, 255)));
  square->setPosition(48, 12);
  square->setScale(3, 1.5f);
  scene->addChild(square);
  eng::Image* f = frame();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(near(pixel(f, 16, 32), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(f, 16, 40), Color4B(255, 0, 0, 255)));  // inside the upright bar
  EXPECT_TRUE(near(pixel(f, 24, 32), Color4B(0, 0, 0, 255)));    // where the flat bar would have been
  EXPECT_TRUE(near(pixel(f, 43, 12), Color4B(0, 255, 0, 255)));
  EXPECT_TRUE(near(pixel(f, 52, 14), Color4B(0, 255, 0, 255)));
  EXPECT_TRUE(near(pixel(f, 48, 17), Color4B(0, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(f, 41, 12), Color4B(0, 0, 0, 255)));
  f->release();
}

TEST_F(Rendering, SkewLeansTheSpriteAlongX) {
  auto* s = eng::Sprite::createWithTexture(solidTexture("blue", 8, 20, Color4B(0, 0, 255, 255)));
  s->setAnchorPoint(Vec2(0, 0));
  s->setPosition(10, 10);
  s->setSkewX(45);  // the top edge shifts right by the height
  scene->addChild(s);
  eng::Image* f = frame();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(near(pixel(f, 13, 11), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(near(pixel(f, 13, 28), Color4B(0, 0, 0, 255)));  // left of the leaned top
  EXPECT_TRUE(near(pixel(f, 33, 28), Color4B(0, 0, 255, 255)));
  f->release();
}

TEST_F(Rendering, HigherZDrawsOnTopAndOpacityAndColourModulate) {
  auto* white = solidTexture("white", 10, 10, Color4B(255, 255, 255, 255));
  auto* below = eng::Sprite::createWithTexture(white);
  below->setColor(eng::Color3B(255, 0, 0));
  below->setPosition(20, 20);
  auto* above = eng::Sprite::createWithTexture(white);
  above->setColor(eng::Color3B(0, 0, 255));
  above->setPosition(24, 20);
  scene->addChild(above, 2);
  scene->addChild(below, 1);
  auto* faded = eng::Sprite::createWithTexture(white);
  faded->setPosition(50, 50);
  faded->setOpacity(128);
  scene->addChild(faded);
  eng::Image* f = frame();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(near(pixel(f, 17, 20), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(f, 22, 20), Color4B(0, 0, 255, 255)));  // the overlap shows the z=2 sprite
  EXPECT_TRUE(near(pixel(f, 50, 50), Color4B(128, 128, 128, 255)));
  f->release();
}

TEST_F(Rendering, ANineSliceKeepsItsCornersWhenStretched) {
  // 9 x 9: a red 3-pixel frame around a white centre.
  auto* img = new eng::Image();
  ASSERT_TRUE(img->initWithSize(9, 9, Color4B(255, 0, 0, 255)));
  for (int y = 3; y < 6; ++y)
    for (int x = 3; x < 6; ++x) img->setPixel(x, y, Color4B(255, 255, 255, 255));
  eng::Texture2D* t = eng::TextureCache::getInstance()->addImage(img, "frame9");
  img->release();
  auto* s = eng::Scale9Sprite::createWithSpriteFrame(
      eng::SpriteFrame::createWithTexture(t, eng::Rect(0, 0, 9, 9)), eng::Rect(3, 3, 3, 3));
  s->setContentSize(eng::Size(40, 30));
  s->setPosition(32, 32);
  scene->addChild(s);
  eng::Image* f = frame();
  ASSERT_NE(f, nullptr);
  // The border stays 3 pixels wide; the centre stretches.
  EXPECT_TRUE(near(pixel(f, 13, 32), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(f, 16, 32), Color4B(255, 255, 255, 255), 40));
  EXPECT_TRUE(near(pixel(f, 32, 32), Color4B(255, 255, 255, 255)));
  EXPECT_TRUE(near(pixel(f, 32, 45), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(f, 32, 42), Color4B(255, 255, 255, 255), 40));
  f->release();
}

// A uniform grey nine-slice frame inside a sheet whose other pixels are black, like a frame packed
// among neighbours. Drawn at fractional sizes, places and scales it must stay one grey: a darker row
// or column inside means the slices left a gap or sampled beyond their edges.
class NineSliceSeams : public Rendering {
 protected:
  static constexpr int kSheetWide = 29, kSheetHigh = 23;
  static constexpr int kFrameSide = 9;

  // Frame origins whose slice edges, as texture coordinates, do not scale back to whole texels
  // exactly (15 / 29, 7 / 23, 14 / 23), besides plain ones.
  static eng::Scale9Sprite* uniformNineSlice(int frameX, int frameY) {
    auto* img = new eng::Image();
    EXPECT_TRUE(img->initWithSize(kSheetWide, kSheetHigh, Color4B(0, 0, 0, 255)));
    for (int y = frameY; y < frameY + kFrameSide; ++y)
      for (int x = frameX; x < frameX + kFrameSide; ++x) img->setPixel(x, y, kGrey);
    const std::string key = "seam-sheet-" + std::to_string(frameX) + "-" + std::to_string(frameY);
    eng::Texture2D* sheet = eng::TextureCache::getInstance()->addImage(img, key);
    img->release();
    auto* frame = eng::SpriteFrame::createWithTexture(
        sheet, eng::Rect(static_cast<float>(frameX), static_cast<float>(frameY), kFrameSide, kFrameSide));
    return eng::Scale9Sprite::createWithSpriteFrame(frame, eng::Rect(3, 3, 3, 3));
  }

  // The first pixel inside the drawn rectangle (one pixel in from its edges) that is not grey.
  static std::string firstFlaw(eng::Image* f, const eng::Rect& drawn) {
    const int x0 = static_cast<int>(std::ceil(drawn.getMinX())) + 1;
    const int x1 = static_cast<int>(std::floor(drawn.getMaxX())) - 2;
    const int y0 = static_cast<int>(std::ceil(kSceneHigh - drawn.getMaxY())) + 1;
    const int y1 = static_cast<int>(std::floor(kSceneHigh - drawn.getMinY())) - 2;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        Color4B c = f->getPixel(x, y);
        if (!near(c, kGrey, 4))
          return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(c.r) +
                 "," + std::to_string(c.g) + "," + std::to_string(c.b);
      }
    return "";
  }

  // Draws the frame at fractional places, sizes and scales and expects every inner pixel grey.
  void expectSeamless() {
    struct Case {
      float x, y, w, h, scale;
    };
    const Case cases[] = {
        {3.4f, 5.7f, 37.3f, 23.7f, 1},  {2.5f, 2.5f, 40.5f, 30.5f, 1},     {6.3f, 4.1f, 25.9f, 19.3f, 1.37f},
        {1.75f, 9.2f, 50.6f, 11.1f, 1}, {4.9f, 3.3f, 17.7f, 33.4f, 0.83f}, {0.6f, 0.6f, 61.2f, 61.7f, 1},
    };
    // Blue behind, black around the frame in the sheet: the colour of a flaw tells a gap from a bleed.
    director->setClearColor(Color4B(0, 0, 255, 255));
    const eng::Vec2 origins[] = {{7, 5}, {12, 4}, {12, 11}, {1, 13}};
    for (const eng::Vec2& origin : origins)
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame at " << origin.x << "," << origin.y << "; " << c.x << ","
                                        << c.y << " " << c.w << "x" << c.h << " scale " << c.scale);
        eng::Scale9Sprite* s = uniformNineSlice(static_cast<int>(origin.x), static_cast<int>(origin.y));
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(c.x, c.y);
        s->setContentSize(eng::Size(c.w, c.h));
        s->setScale(c.scale);
        scene->addChild(s);
        eng::Image* f = frame();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(firstFlaw(f, eng::Rect(c.x, c.y, c.w * c.scale, c.h * c.scale)), "");
        f->release();
        s->removeFromParent();
      }
  }

  static constexpr float kSceneHigh = kHeight;
  static constexpr Color4B kGrey{200, 200, 200, 255};
};

TEST_F(NineSliceSeams, AUniformNineSliceHasNoDarkerRowsOrColumnsOffScreen) {
  ASSERT_TRUE(director->getRenderer()->isSoftware());
  expectSeamless();
}

// The window's renderer (a GPU one where the display offers it) draws the same frame; skipped without
// a display.
TEST_F(NineSliceSeams, AUniformNineSliceHasNoDarkerRowsOrColumnsInAWindow) {
  eng::View* window = eng::View::createWithRect("seams", eng::Rect(0, 0, kWidth, kHeight));
  if (!window) GTEST_SKIP() << "no display for a window";
  director->setView(window);
  ASSERT_NE(director->getRenderer(), nullptr);
  SCOPED_TRACE(director->getRenderer()->isSoftware() ? "software window renderer"
                                                     : "accelerated window renderer");
  expectSeamless();
}

TEST_F(Rendering, RenderTextureComposesWithADestinationAlphaBlend) {
  // A round mask drawn first; a picture drawn with (one-minus-destination-alpha, source-alpha)
  // shows only where the mask left the target transparent, and keeps the mask where both are.
  auto* rt = eng::RenderTexture::create(16, 16);
  ASSERT_NE(rt, nullptr);
  auto* mask = eng::Sprite::createWithTexture(solidTexture("mask", 8, 16, Color4B(0, 255, 0, 255)));
  mask->setAnchorPoint(Vec2(0, 0));
  auto* picture = eng::Sprite::createWithTexture(solidTexture("picture", 16, 16, Color4B(0, 0, 255, 255)));
  picture->setAnchorPoint(Vec2(0, 0));
  picture->setBlendFunc({eng::BlendFactor::ONE_MINUS_DST_ALPHA, eng::BlendFactor::SRC_ALPHA});
  rt->beginWithClear(0, 0, 0, 0);
  mask->visit();
  picture->visit();
  rt->end();
  eng::Image* img = rt->newImage();
  ASSERT_NE(img, nullptr);
  // Left half: mask alpha 1 -> picture contributes 0, mask kept; right half: the picture.
  Color4B left = img->getPixel(2, 8), right = img->getPixel(13, 8);
  EXPECT_TRUE(near(left, Color4B(0, 255, 0, 255))) << int(left.r) << "," << int(left.g) << "," << int(left.b);
  EXPECT_TRUE(near(right, Color4B(0, 0, 255, 255)))
      << int(right.r) << "," << int(right.g) << "," << int(right.b);
  EXPECT_EQ(right.a, 255);
  img->release();
}

TEST_F(Rendering, RenderTextureSavesIntoTheWritableDirectoryAndCallsBackOnTheMainThread) {
  const std::string dir = tempDir();
  eng::FileUtils::getInstance()->setWritablePath(dir);
  auto* rt = eng::RenderTexture::create(8, 6);
  ASSERT_NE(rt, nullptr);
  rt->beginWithClear(1, 0, 0, 1);
  rt->end();
  std::string written;
  int calls = 0;
  ASSERT_TRUE(rt->saveToFile("shot.jpg", false, [&](eng::RenderTexture*, const std::string& path) {
    ++calls;
    written = path;
  }));
  for (int i = 0; i < 2000 && calls == 0; ++i) {
    step(1, 0);
    usleep(1000);
  }
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(written, dir + "shot.jpg");
  eng::Image check;
  ASSERT_TRUE(check.initWithImageFile(written));
  EXPECT_EQ(check.getWidth(), 8);
  EXPECT_EQ(check.getHeight(), 6);
  EXPECT_TRUE(near(check.getPixel(4, 3), Color4B(255, 0, 0, 255), 12));
}

TEST_F(Rendering, AMissingImageShowsAMagentaPlaceholderAndSaysSo) {
  testing::internal::CaptureStderr();
  auto* s = eng::Sprite::create("no-such-image.png");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isPlaceholder());
  EXPECT_NE(err.find("no-such-image.png"), std::string::npos);
  EXPECT_EQ(eng::Sprite::createIfExists("no-such-image.png"), nullptr);
  s->setPosition(32, 32);
  s->setScale(0.25f);
  scene->addChild(s);
  eng::Image* f = frame();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(near(pixel(f, 32, 32), Color4B(255, 0, 255, 255)));
  f->release();
}

TEST_F(Rendering, ScreenshotsArePngFilesOfTheFrame) {
  const std::string path = tempDir() + "frame.png";
  auto* s = eng::Sprite::createWithTexture(solidTexture("yellow", 64, 64, Color4B(255, 255, 0, 255)));
  s->setAnchorPoint(Vec2(0, 0));
  scene->addChild(s);
  step();
  ASSERT_TRUE(director->saveScreenshot(path));
  eng::Image png;
  ASSERT_TRUE(png.initWithImageFile(path));
  EXPECT_EQ(png.getWidth(), 64);
  EXPECT_TRUE(near(png.getPixel(10, 10), Color4B(255, 255, 0, 255)));
}

}  // namespace
