// Retained frames redraw only the rectangles where a frame's draws differ from the last frame's. After
// each kind of change the kept canvas (what the window shows) must equal a whole redraw of the same
// scene pixel for pixel, and a small change must redraw a small part of the frame. Run off-screen on the
// software renderer (through a canvas, and with the output keeping its pixels as a window's surface
// does) and, with a display, in a window (through OpenGL and a canvas, and drawn into its own surface).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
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

// A test case's name: the letters and digits of its own words.
std::string lettersOf(const char* words) {
  std::string name;
  for (const char* c = words; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& each) {
  return lettersOf(each.param.name);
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

void PrintTo(const Change& c, std::ostream* os) {
  *os << c.name;
}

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

const auto kOutputs =
    ::testing::Values(Output::OffScreenCanvas, Output::OffScreenKept, Output::Window, Output::WindowSurface);

const char* outputName(Output output) {
  switch (output) {
    case Output::OffScreenCanvas:
      return "OffScreenCanvas";
    case Output::OffScreenKept:
      return "OffScreenKeptOutput";
    case Output::Window:
      return "WindowCanvas";
    case Output::WindowSurface:
      return "WindowSurface";
  }
  return "";
}

void PrintTo(Output output, std::ostream* os) {
  *os << outputName(output);
}

// A case drawn on one output: the case's words, then the output.
template <typename Case>
std::string caseOnOutputName(const ::testing::TestParamInfo<std::tuple<Case, Output>>& each) {
  return lettersOf(std::get<0>(each.param).name) + "_" + outputName(std::get<1>(each.param));
}

class RetainedFramesTest : public EngineTest {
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

  // Up to a step between neighbouring texels of the test pictures.
  static constexpr int kDirectTolerance = 12;

  eng::Renderer* renderer = nullptr;
  Table table;
};

class RetainedFrames : public RetainedFramesTest,
                       public ::testing::WithParamInterface<std::tuple<Change, Output>> {
 protected:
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
    const Change& change = std::get<0>(GetParam());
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
};

TEST_P(RetainedFrames, KeptPixelsEqualAWholeRedraw) {
  run(std::get<1>(GetParam()));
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

INSTANTIATE_TEST_SUITE_P(Changes, RetainedFrames, ::testing::Combine(::testing::ValuesIn(kChanges), kOutputs),
                         caseOnOutputName<Change>);

// --- a picture that swaps frames of a loop --------------------------------------------------------

// Frames of a loop, each at the same place of a texture of its own with its edge texels repeated around
// it, the second the same as the first but inside `patch`.
struct Loop {
  const char* name;
  eng::Rect patch;  // frame pixels from the top-left; a negative x or y counts from the right or bottom
  // The rectangles the second frame tells it differs in (frame pixels); empty: the patch.
  std::vector<eng::Rect> told;
};

void PrintTo(const Loop& c, std::ostream* os) {
  *os << c.name;
}

class LoopFrames : public RetainedFramesTest, public ::testing::WithParamInterface<std::tuple<Loop, Output>> {
 protected:
  // Texels repeated around each frame; none off-screen, where the software renderer copies a clipped
  // part of a frame inside a larger texture a texel apart from the whole (see buildTable).
  int pad = 2;

  static eng::Rect placed(eng::Rect r, int fw, int fh) {
    if (r.origin.x < 0) r.origin.x += static_cast<float>(fw);
    if (r.origin.y < 0) r.origin.y += static_cast<float>(fh);
    return r;
  }

  // Frames "loop0.png" and "loop1.png" (each telling it differs from the other inside the patch);
  // "other.png", telling it differs from "loop1.png" in the patch alone but differing from "loop0.png"
  // too; and "wider.png", the picture of "loop1.png" telling it follows "loop0.png" but in a wider
  // texture (which need not sample as the other does).
  void buildLoop(int fw, int fh, const Loop& loop) {
    patch = placed(loop.patch, fw, fh);
    told.clear();
    for (const eng::Rect& r : loop.told) told.push_back(placed(r, fw, fh));
    if (told.empty()) told.push_back(patch);
    const char* names[4] = {"loop0.png", "loop1.png", "other.png", "wider.png"};
    const char* before[4] = {"loop1.png", "loop0.png", "loop1.png", "loop0.png"};
    for (int frame = 0; frame < 4; ++frame) {
      const int picture = frame == 3 ? 1 : frame;
      auto* img = new eng::Image();
      ASSERT_TRUE(img->initWithSize(fw + 2 * pad + (frame == 3 ? 8 : 0), fh + 2 * pad, Color4B(0, 0, 0, 0)));
      for (int y = -pad; y < fh + pad; ++y)
        for (int x = -pad; x < fw + pad; ++x) {
          const int fx = std::clamp(x, 0, fw - 1), fy = std::clamp(y, 0, fh - 1);
          const bool inPatch =
              fx >= patch.getMinX() && fx < patch.getMaxX() && fy >= patch.getMinY() && fy < patch.getMaxY();
          Color4B c(static_cast<std::uint8_t>(fx * 2 + fy), static_cast<std::uint8_t>(fx + fy * 3),
                    static_cast<std::uint8_t>(230 - fx - fy), 255);
          if (picture >= 1 && inPatch) c = Color4B(250, static_cast<std::uint8_t>(40 + fx), 10, 255);
          if (picture == 2 && fy < 3) c = Color4B(0, 250, static_cast<std::uint8_t>(fx), 255);
          img->setPixel(pad + x, pad + y, c);
        }
      eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(img, names[frame]);
      img->release();
      ASSERT_NE(texture, nullptr);
      eng::SpriteFrame* f = eng::SpriteFrame::createWithTexture(
          texture, eng::Rect(pad, pad, static_cast<float>(fw), static_cast<float>(fh)));
      f->setChangedFrom(before[frame], told);
      eng::SpriteFrameCache::getInstance()->addSpriteFrame(f, names[frame]);
    }
  }

  void run(Output output) {
    if (!useOutput(output)) GTEST_SKIP() << "no window with retained frames here";
    const Loop& loop = std::get<0>(GetParam());
    director->setClearColor(Color4B(10, 20, 30, 255));
    // Scaled by a fraction where that is drawn exactly, as a cover picture is, with its filtering (see
    // buildTable).
    const bool scaled = !renderer->isSoftware() || renderer->isOutputKept();
    pad = scaled ? 2 : 0;
    buildLoop(scaled ? 97 : kW, scaled ? 71 : kH, loop);
    auto* cache = eng::SpriteFrameCache::getInstance();
    auto* wallpaper = eng::Sprite::createWithSpriteFrameName("loop0.png");
    wallpaper->setAnchorPoint(Vec2(0, 0));
    if (scaled) wallpaper->setScale(1.37f);
    scene->addChild(wallpaper, 0);
    // A card over part of the patch.
    auto* card = eng::Sprite::createWithTexture(patternTexture("card", 20, 24, true));
    card->setPosition(Vec2(34, 86));
    scene->addChild(card, 1);
    step(3, 0);
    ASSERT_EQ(renderer->getRedrawnPixels(), 0u) << "a frame that draws the same redrew pixels";
    const float scale = scaled ? 1.37f : 1;
    std::size_t bound = 0;
    for (const eng::Rect& r : told)
      bound += static_cast<std::size_t>((r.size.width + 6) * scale + 4) *
               static_cast<std::size_t>((r.size.height + 6) * scale + 4);
    for (int swap = 0; swap < 4; ++swap) {
      wallpaper->setSpriteFrame(cache->getSpriteFrameByName(swap % 2 == 0 ? "loop1.png" : "loop0.png"));
      step(1, 0);
      EXPECT_GT(renderer->getRedrawnPixels(), 0u) << "swap " << swap;
      EXPECT_LE(renderer->getRedrawnPixels(), bound) << "swap " << swap << " redrew more than the change";
      expectCanvasIsAWholeRedraw(std::string(loop.name) + ", swap " + std::to_string(swap));
      // Measuring redrew the canvas whole: the next swap is compared with a frame like the last. It also
      // drew the frame straight out, over a kept output, which the next frame then redraws whole.
      step(1, 0);
      EXPECT_EQ(renderer->getRedrawnPixels(),
                renderer->isOutputKept() ? static_cast<std::size_t>(kW * kH) : 0u);
    }
    // Shown after `first`, `next` is redrawn whole.
    auto expectWholeAfter = [&](const char* first, const char* next, const std::string& what) {
      wallpaper->setSpriteFrame(cache->getSpriteFrameByName(first));
      step(2, 0);
      wallpaper->setSpriteFrame(cache->getSpriteFrameByName(next));
      step(1, 0);
      EXPECT_GT(renderer->getRedrawnPixels(), static_cast<std::size_t>(kW * kH / 2))
          << what << " redrew only the told part";
      expectCanvasIsAWholeRedraw(std::string(loop.name) + ", " + what);
    };
    // A frame that tells how it differs from one that was not shown last.
    expectWholeAfter("loop0.png", "other.png", "a frame told to follow another than the one shown");
    // The same picture at the same place of a texture of another size samples at other coordinates.
    expectWholeAfter("loop0.png", "wider.png", "a frame in a texture of another size");
  }

  eng::Rect patch;
  std::vector<eng::Rect> told;
};

TEST_P(LoopFrames, KeptPixelsEqualAWholeRedraw) {
  run(std::get<1>(GetParam()));
}

const Loop kLoops[] = {
    {"a patch inside the picture", eng::Rect(30, 20, 9, 7), {}},
    {"a patch at the picture's corner", eng::Rect(0, 0, 6, 5), {}},
    {"a patch at the picture's right edge", eng::Rect(-9, 40, 9, 12), {}},
    {"a patch at the picture's bottom right corner", eng::Rect(-7, -6, 7, 6), {}},
    {"a patch under the card", eng::Rect(22, 26, 12, 10), {}},
    {"a patch told in two parts",
     eng::Rect(40, 30, 10, 8),
     {eng::Rect(40, 30, 10, 3), eng::Rect(40, 33, 10, 5)}},
};

INSTANTIATE_TEST_SUITE_P(Loops, LoopFrames, ::testing::Combine(::testing::ValuesIn(kLoops), kOutputs),
                         caseOnOutputName<Loop>);

// What a sheet's frame list tells of a frame's predecessor: kept when well formed, dropped (the frame
// drawn as any other) when not.
struct Told {
  const char* name;
  const char* entries;  // the frame's extra keys
  const char* from;     // the predecessor kept, "" for none
  std::size_t rects;
};

class SheetsTell : public EngineTest, public ::testing::WithParamInterface<Told> {};

TEST_P(SheetsTell, WhatAFrameFollows) {
  const Told& told = GetParam();
  const std::string plist = std::string(
                                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                                "<key>f1.png</key><dict><key>frame</key><string>{{2,2},{40,30}}</string>"
                                "<key>rotated</key><false/><key>sourceSize</key><string>{40,30}</string>") +
                            told.entries + "</dict></dict></dict></plist>";
  auto* cache = eng::SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache->addSpriteFramesWithFileContent(plist, "sheet.png")) << told.name;
  eng::SpriteFrame* frame = cache->getSpriteFrameByName("f1.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getChangedFrom(), told.from) << told.name;
  EXPECT_EQ(frame->getChangedRects().size(), told.rects) << told.name;
}

const Told kTold[] = {
    {"two rectangles",
     "<key>changedFrom</key><string>f0.png</string><key>changedRects</key>"
     "<string>{{0,0},{4,5}},{{30,20},{10,10}}</string>",
     "f0.png", 2},
    {"nothing told", "", "", 0},
    {"no rectangles", "<key>changedFrom</key><string>f0.png</string>", "", 0},
    {"a rectangle reaching outside the frame",
     "<key>changedFrom</key><string>f0.png</string><key>changedRects</key><string>{{30,20},{11,10}}</string>",
     "", 0},
    {"a rectangle missing a number",
     "<key>changedFrom</key><string>f0.png</string><key>changedRects</key><string>{{0,0},{4,5}},{{1,1},{2}}</"
     "string>",
     "", 0},
    {"an empty rectangle",
     "<key>changedFrom</key><string>f0.png</string><key>changedRects</key><string>{{3,3},{0,5}}</string>", "",
     0},
};

INSTANTIATE_TEST_SUITE_P(Lists, SheetsTell, ::testing::ValuesIn(kTold), caseName<Told>);

}  // namespace
