// A headless director with a running scene, torn down after each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/engine.h"

class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kWidth = 64, kHeight = 64;
  static constexpr float kStep = 1.0f / 60;

  void SetUp() override {
    director = eng::Director::getInstance();
    director->setView(eng::View::createHeadless(eng::Size(kWidth, kHeight)));
    scene = eng::Scene::create();
    director->runWithScene(scene);
  }

  void TearDown() override {
    eng::Director::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
  }

  void step(int frames = 1, float dt = kStep) {
    for (int i = 0; i < frames; ++i) director->stepFrame(dt);
  }

  // A texture of one colour, registered under `key`.
  static eng::Texture2D* solidTexture(const std::string& key, int w, int h, const eng::Color4B& c) {
    auto* img = new eng::Image();
    EXPECT_TRUE(img->initWithSize(w, h, c));
    eng::Texture2D* t = eng::TextureCache::getInstance()->addImage(img, key);
    img->release();
    return t;
  }

  // Loads `name` through the cache's background loader, stepping frames (up to about five seconds)
  // until its callback ran; the number of calls in `calls`.
  eng::Texture2D* loadInBackground(const std::string& name, int& calls) {
    eng::Texture2D* got = nullptr;
    calls = 0;
    eng::TextureCache::getInstance()->addImageAsync(name, [&](eng::Texture2D* t) {
      got = t;
      ++calls;
    });
    for (int i = 0; i < 5000 && calls == 0; ++i) {
      step(1, 0);
      usleep(1000);
    }
    return got;
  }

  // A fresh directory below the system's temporary folder.
  static std::string tempDir() {
    char pattern[] = "/tmp/engine-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? std::string(dir) + "/" : std::string("/tmp/");
  }

  eng::Director* director = nullptr;
  eng::Scene* scene = nullptr;
};
