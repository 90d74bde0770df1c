// Per-frame CPU cost of update + actions + draw submission, headless with a fixed step.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kCards = 104;
constexpr int kMoving = 20;
constexpr float kCardW = 100, kCardH = 150;

struct Table {
  Table(int width, int height) {
    director = eng::Director::getInstance();
    director->setView(
        eng::View::createHeadless(eng::Size(static_cast<float>(width), static_cast<float>(height))));
    scene = eng::Scene::create();
    director->runWithScene(scene);
  }
  ~Table() { eng::Director::destroyInstance(); }
  eng::Director* director;
  eng::Scene* scene;
};

// 104 card-sized sprites from one sheet texture, laid out in fanned columns; 20 of them move back
// and forth with eased moves, as dealt or dragged cards do.
void BM_CardTable(benchmark::State& state) {
  Table table(1280, 800);
  auto* img = new eng::Image();
  if (!img->initWithSize(1024, 1024, eng::Color4B(240, 240, 230, 255))) state.SkipWithError("image");
  eng::Texture2D* sheet = eng::TextureCache::getInstance()->addImage(img, "bench-sheet");
  img->release();
  eng::Node* layer = eng::Layer::create();
  table.scene->addChild(layer);
  for (int i = 0; i < kCards; ++i) {
    const float col = static_cast<float>(i % 13), row = static_cast<float>(i / 13);
    auto* frame = eng::SpriteFrame::createWithTexture(
        sheet, eng::Rect((i % 10) * kCardW, static_cast<float>(i / 10 % 6) * kCardH, kCardW, kCardH));
    auto* card = eng::Sprite::createWithSpriteFrame(frame);
    card->setPosition(60 + col * 92, 700 - row * 30);
    card->setScale(0.9f);
    layer->addChild(card, i);
    if (i % (kCards / kMoving) == 0) {
      auto* there = eng::EaseInOut::create(eng::MoveTo::create(0.4f, eng::Vec2(640, 120)), 2);
      auto* back = eng::EaseInOut::create(eng::MoveTo::create(0.4f, card->getPosition()), 2);
      card->runAction(eng::RepeatForever::create(eng::Sequence::create(there, back, nullptr)));
    }
  }
  table.director->stepFrame(kStep);  // uploads the texture once
  for (auto _ : state) table.director->stepFrame(kStep);
  eng::Renderer* renderer = table.director->getRenderer();
  state.counters["quads"] = static_cast<double>(renderer->getQuadCount());
  state.counters["draw_calls"] = static_cast<double>(renderer->getDrawCalls());
}
BENCHMARK(BM_CardTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame without drawing into pixels: the scene-graph walk, the actions and the batching
// only, which is what the CPU spends before the rasteriser (a GPU in a real window) takes over.
void BM_CardTableNoRaster(benchmark::State& state) {
  Table table(1280, 800);
  eng::Node* layer = eng::Layer::create();
  table.scene->addChild(layer);
  auto* img = new eng::Image();
  if (!img->initWithSize(16, 16, eng::Color4B(240, 240, 230, 255))) state.SkipWithError("image");
  eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(img, "bench-tiny");
  img->release();
  for (int i = 0; i < kCards; ++i) {
    auto* card = eng::Sprite::createWithTexture(tex);
    card->setPosition(-1000, -1000);  // off the target: submitted, clipped away by the rasteriser
    card->setScale(kCardW / 16, kCardH / 16);
    layer->addChild(card, i);
    if (i % (kCards / kMoving) == 0) {
      auto* there = eng::EaseInOut::create(eng::MoveBy::create(0.4f, eng::Vec2(-200, 0)), 2);
      card->runAction(eng::RepeatForever::create(
          eng::Sequence::create(there, there->reverse() ? there->clone() : there, nullptr)));
    }
  }
  table.director->stepFrame(kStep);
  for (auto _ : state) table.director->stepFrame(kStep);
}
BENCHMARK(BM_CardTableNoRaster)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The engine demo's load: 300 sprites with eased moves, scales, fades and skews, and a label.
void BM_DemoScene(benchmark::State& state) {
  Table table(960, 640);
  auto* img = new eng::Image();
  if (!img->initWithSize(60, 90, eng::Color4B(250, 250, 245, 255))) state.SkipWithError("image");
  eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(img, "bench-card");
  img->release();
  eng::randomEngine().seed(1);
  for (int i = 0; i < 300; ++i) {
    auto* s = eng::Sprite::createWithTexture(tex);
    s->setPosition(static_cast<float>(eng::random_int(0, 960)), static_cast<float>(eng::random_int(0, 640)));
    table.scene->addChild(s, i);
    auto* move = eng::EaseInOut::create(
        eng::MoveTo::create(1.5f, eng::Vec2(static_cast<float>(eng::random_int(0, 960)),
                                            static_cast<float>(eng::random_int(0, 640)))),
        2.5f);
    auto* flourish = eng::Spawn::create(eng::ScaleTo::create(0.5f, 1.4f), eng::FadeTo::create(0.5f, 120),
                                        eng::SkewTo::create(0.5f, 15, 0), eng::RotateBy::create(0.5f, 20));
    auto* back = eng::Spawn::create(eng::ScaleTo::create(0.5f, 1), eng::FadeIn::create(0.5f),
                                    eng::SkewTo::create(0.5f, 0, 0));
    s->runAction(eng::RepeatForever::create(eng::Sequence::create(move, flourish, back, nullptr)));
  }
  table.director->stepFrame(kStep);
  for (auto _ : state) table.director->stepFrame(kStep);
}
BENCHMARK(BM_DemoScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
