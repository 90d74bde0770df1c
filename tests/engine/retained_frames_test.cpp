// Retained frames redraw only the rectangles where a frame's draws differ from the last frame's. After
// each kind of change the kept canvas (what the window shows) must equal a whole redraw of the same
// scene pixel for pixel, and a small change must redraw a small part of the frame. Run off-screen on the
// software renderer (through a canvas, and with the output keeping its pixels as a window's surface
// does) and, with a display, in a window (through OpenGL and a canvas, and drawn into its own surface).

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/layout.h"
#include "engine_fixture.h"

using eng::Color4B;
using eng::Vec2;

namespace {

constexpr int kW = 160, kH = 120;

// A picture whose every pixel differs from its neighbours (by a few levels), so that a stale or shifted
// pixel shows.
eng::Texture2D* patternTexture(const std::string& key, int w, int h, bool alphaEdges) {
  auto* img = new eng::Image();
  EXPECT_TRUE(img->initWithSize(w, h, Color4B(0, 0, 0, 0)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      img->setPixel(x, y,
                    Color4B(static_cast<std::uint8_t>(x * 2 + y), static_cast<std::uint8_t>(x + y * 3),
                            static_cast<std::uint8_t>(230 - x - y), alphaEdges && edge ? 90 : 255));
    }
  eng::Texture2D* t = eng::TextureCache::getInstance()->addImage(img, key);
  img->release();
  return t;
}

std::string rgb(const Color4B& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

struct Change {
  const char* name;
  // Changes the scene between the two frames.
  std::function<void(struct Table&)> apply;
  // Whether the change touches a small part of the frame (so a retained frame redraws little).
  bool small;
};

struct Table {
  eng::Sprite* wallpaper = nullptr;
  std::vector<eng::Sprite*> cards;
  eng::ui::Layout* clipped = nullptr;
  eng::Sprite* clippedCard = nullptr;
  eng::RenderTexture* picture = nullptr;
  eng::DrawNode* shape = nullptr;
  eng::Texture2D* sheet = nullptr;
};

enum class Output { OffScreenCanvas, OffScreenKept, Window, WindowSurface };

class RetainedFrames : public EngineTest, public ::testing::WithParamInterface<Change> {
 protected:
  // Off-screen: the software renderer with retained frames switched on. In a window they are on.
  bool useOutput(Output output) {
    if (output == Output::Window || output == Output::WindowSurface) {
      const bool surface = output == Output::WindowSurface;
      setenv("TARROW_WINDOW_RENDER", surface ? "surface" : "gl", 1);
      eng::View* view = eng::View::createWithRect("retained frames", eng::Rect(0, 0, kW, kH));
      unsetenv("TARROW_WINDOW_RENDER");
      if (!view) return false;
      director->setView(view);
      if (surface != view->drawsIntoWindowSurface()) return false;
    } else {
      director->setView(eng::View::createHeadless(eng::Size(kW, kH)));
      if (output == Output::OffScreenKept) director->getRenderer()->setOutputKept(true);
      director->getRenderer()->setRetainedFrames(true);
    }
    renderer = director->getRenderer();
    return renderer && renderer->hasRetainedFrames();
  }

  void buildTable() {
    director->setClearColor(Color4B(10, 20, 30, 255));
    // A wallpaper scaled by a fraction, as a cover picture is, with its filtering. The software
    // renderer copies a clipped part of a scaled picture up to a texel or two apart from the whole: it
    // gets a picture of the frame's size, unless the output is kept (which draws scaled pictures exactly).
    const bool scaled = !renderer->isSoftware() || renderer->isOutputKept();
    table.wallpaper =
        eng::Sprite::createWithTexture(patternTexture("wall", scaled ? 97 : kW, scaled ? 71 : kH, false));
    table.wallpaper->setAnchorPoint(Vec2(0, 0));
    if (scaled) table.wallpaper->setScale(1.37f);
    scene->addChild(table.wallpaper, 0);
    table.sheet = patternTexture("sheet", 64, 48, true);
    for (int i = 0; i < 6; ++i) {
      auto* card = eng::Sprite::createWithTexture(
          table.sheet, eng::Rect(static_cast<float>(i % 3) * 20, static_cast<float>(i / 3) * 24, 20, 24));
      card->setPosition(30.5f + static_cast<float>(i) * 13.25f, 60 - static_cast<float>(i) * 4.5f);
      scene->addChild(card, 1 + i);
      table.cards.push_back(card);
    }
    table.clipped = eng::ui::Layout::create();
    table.clipped->setContentSize(eng::Size(40, 30));
    table.clipped->setPosition(Vec2(110, 80));
    table.clipped->setClippingEnabled(true);
    scene->addChild(table.clipped, 10);
    table.clippedCard = eng::Sprite::createWithTexture(table.sheet, eng::Rect(0, 0, 30, 30));
    table.clippedCard->setPosition(Vec2(35, 10));
    table.clipped->addChild(table.clippedCard);
    table.picture = eng::RenderTexture::create(16, 16);
    ASSERT_NE(table.picture, nullptr);
    table.picture->beginWithClear(0.9f, 0.2f, 0.1f, 1);
    table.picture->end();
    table.picture->setPosition(Vec2(8, 90));
    scene->addChild(table.picture, 11);
    table.shape = eng::DrawNode::create();
    table.shape->drawSolidRect(Vec2(130, 10), Vec2(150, 25), eng::Color4F(0.2f, 0.9f, 0.3f, 0.6f));
    scene->addChild(table.shape, 12);
  }

  // Pixels of `a` whose colour is off `b` by more than `tolerance` in a channel, at the same place or,
  // with `reach` 1, at every place next to it too; the first one is told.
  static int countDifferences(eng::Image* a, eng::Image* b, int tolerance, int reach, std::string& first) {
    int wrong = 0;
    const int w = a->getWidth(), h = a->getHeight();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Color4B p = a->getPixel(x, y);
        bool matched = false;
        Color4B q = b->getPixel(x, y);
        for (int dy = -reach; dy <= reach && !matched; ++dy)
          for (int dx = -reach; dx <= reach && !matched; ++dx) {
            if (x + dx < 0 || y + dy < 0 || x + dx >= w || y + dy >= h) continue;
            const Color4B c = b->getPixel(x + dx, y + dy);
            matched = std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                      std::abs(p.b - c.b) <= tolerance;
          }
        if (!matched && wrong++ == 0)
          first =
              "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + rgb(p) + " instead of " + rgb(q);
      }
    return wrong;
  }

  // The kept canvas after a frame must equal the canvas of a whole redraw of the same scene exactly,
  // and look like a whole redraw straight to the output: drawn into a texture, an edge that falls on
  // pixel centres may cover the pixel next to the one it covers on the output, and a texture sampled
  // between texels may come out a step apart.
  void expectCanvasIsAWholeRedraw(const std::string& when) {
    eng::Image* kept = renderer->readCanvas();
    ASSERT_NE(kept, nullptr) << when;
    renderer->invalidateCanvas();
    director->drawScene();
    EXPECT_EQ(renderer->getRedrawnPixels(), static_cast<std::size_t>(kW * kH));
    eng::Image* redrawn = renderer->readCanvas();
    ASSERT_NE(redrawn, nullptr) << when;
    eng::Image* direct = director->captureFrame();
    ASSERT_NE(direct, nullptr) << when;
    ASSERT_EQ(kept->getWidth(), redrawn->getWidth());
    ASSERT_EQ(kept->getHeight(), redrawn->getHeight());
    std::string first;
    EXPECT_EQ(countDifferences(kept, redrawn, 0, 0, first), 0)
        << when << ": pixels differ from a whole redraw, the first at " << first;
    EXPECT_LE(countDifferences(redrawn, direct, kDirectTolerance, 1, first), kW * kH / 50)
        << when << ": the canvas does not look like the frame drawn straight out, the first at " << first;
    kept->release();
    redrawn->release();
    direct->release();
  }

  void run(Output output) {
    if (!useOutput(output)) GTEST_SKIP() << "no window with retained frames here";
    eng::View* view = director->getView();
    const bool surface = output == Output::WindowSurface;
    buildTable();
    step(1, 0);
    EXPECT_EQ(renderer->getRedrawnRects(), 1u);
    EXPECT_EQ(renderer->getRedrawnPixels(), static_cast<std::size_t>(kW * kH)) << "the first frame";
    if (surface) {
      EXPECT_EQ(view->getPushedPixels(), static_cast<std::size_t>(kW * kH)) << "the first frame";
    }
    // The first frame went straight to the output; the next one draws the canvas whole. A kept output
    // is the canvas.
    if (!renderer->isOutputKept()) {
      step(1, 0);
      EXPECT_EQ(renderer->getRedrawnPixels(), static_cast<std::size_t>(kW * kH))
          << "the canvas's first frame";
    }
    step(1, 0);
    if (surface) {
      EXPECT_EQ(view->getPushedPixels(), 0u) << "a frame that draws the same pushed pixels";
    }
    EXPECT_EQ(renderer->getRedrawnPixels(), 0u) << "a frame that draws the same redrew pixels";
    const Change& change = GetParam();
    change.apply(table);
    step(1, 0);
    if (change.small) {
      EXPECT_GT(renderer->getRedrawnPixels(), 0u);
      EXPECT_LT(renderer->getRedrawnPixels(), static_cast<std::size_t>(kW * kH / 3))
          << "a small change redrew most of the frame";
    }
    if (surface) {
      EXPECT_EQ(view->getPushedPixels(), renderer->getRedrawnPixels()) << "pushed other pixels than redrawn";
    }
    step(1, 0);
    if (change.small) {
      EXPECT_EQ(renderer->getRedrawnPixels(), 0u) << "the frame after the change redrew pixels";
    }
    expectCanvasIsAWholeRedraw(change.name);
  }

  // Up to a step between neighbouring texels of the test pictures.
  static constexpr int kDirectTolerance = 12;

  eng::Renderer* renderer = nullptr;
  Table table;
};

TEST_P(RetainedFrames, OffScreenCanvasEqualsAWholeRedraw) {
  run(Output::OffScreenCanvas);
}

TEST_P(RetainedFrames, OffScreenKeptOutputEqualsAWholeRedraw) {
  run(Output::OffScreenKept);
}

TEST_P(RetainedFrames, WindowCanvasEqualsAWholeRedraw) {
  run(Output::Window);
}

TEST_P(RetainedFrames, WindowSurfaceEqualsAWholeRedraw) {
  run(Output::WindowSurface);
}

const Change kChanges[] = {
    {"a card moves by a fraction of a pixel", [](Table& t) { t.cards[2]->setPosition(Vec2(57.3f, 51.8f)); },
     true},
    {"a card moves far", [](Table& t) { t.cards[0]->setPosition(Vec2(140, 100)); }, true},
    {"a card under others comes to the top", [](Table& t) { t.cards[1]->setLocalZOrder(9); }, true},
    {"two overlapping cards swap places in the order",
     [](Table& t) {
       t.cards[3]->setLocalZOrder(5);
       t.cards[4]->setLocalZOrder(4);
     },
     true},
    {"a card is hidden", [](Table& t) { t.cards[5]->setVisible(false); }, true},
    {"a card is removed", [](Table& t) { t.cards[4]->removeFromParent(); }, true},
    {"a card fades", [](Table& t) { t.cards[3]->setOpacity(120); }, true},
    {"a card is tinted", [](Table& t) { t.cards[2]->setColor(eng::Color3B(255, 128, 0)); }, true},
    {"a card turns and grows",
     [](Table& t) {
       t.cards[1]->setRotation(17);
       t.cards[1]->setScale(1.3f);
     },
     true},
    {"a card shows another part of its sheet",
     [](Table& t) { t.cards[0]->setTextureRect(eng::Rect(40, 24, 20, 24)); }, true},
    {"a card is added",
     [](Table& t) {
       auto* card = eng::Sprite::createWithTexture(t.sheet, eng::Rect(20, 0, 20, 24));
       card->setPosition(Vec2(75, 30));
       t.wallpaper->getParent()->addChild(card, 3);
     },
     true},
    {"a card moves inside a clipping layout", [](Table& t) { t.clippedCard->setPosition(Vec2(12, 18)); },
     true},
    {"a clipping layout moves", [](Table& t) { t.clipped->setPosition(Vec2(100, 70)); }, true},
    {"a render texture is drawn into",
     [](Table& t) {
       t.picture->beginWithClear(0.1f, 0.3f, 0.9f, 1);
       t.picture->end();
     },
     true},
    {"shapes are drawn again", [](Table& t) { t.shape->clear(); }, true},
    {"the wallpaper changes", [](Table& t) { t.wallpaper->setTextureRect(eng::Rect(3, 2, 90, 66)); }, false},
    {"the clear colour changes",
     [](Table&) { eng::Director::getInstance()->setClearColor(Color4B(90, 0, 0, 255)); }, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, RetainedFrames, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& each) {
                           std::string name;
                           for (const char* c = each.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
