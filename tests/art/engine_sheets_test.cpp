// The generated sheets and font loaded the way the game loads them: through the engine's search paths, its
// frame cache (with the texture names the game passes) and its bitmap-font reader.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "resource_files.hpp"

namespace arttest {
namespace {

// The fixture gives both tests the search folders in lookup order, set once for the suite. Sheets
// that one test adds stay in the shared frame cache until the suite ends, when the cache singleton
// is destroyed.
class EngineSheets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string root = resource_dir();
    eng::FileUtils::getInstance()->setSearchPaths(
        {root + "/atlases", root + "/particles", root + "/rules", root + "/res", root});
  }
  static void TearDownTestSuite() { eng::SpriteFrameCache::destroyInstance(); }
};

TEST_F(EngineSheets, TheGamesSheetsRegisterAndServeTheirFrames) {
  auto* cache = eng::SpriteFrameCache::getInstance();
  const std::vector<std::pair<std::string, std::string>> sheets = {
      {"ipcards-cleanhd.plist", "ipcards-cleanhd.pvr.ccz"},
      {"ipcardshd.plist", "ipcardshd.pvr.ccz"},
      {"ipcards-classichd.plist", "ipcards-classichd.pvr.ccz"},
      {"easyreadHD-0.plist", "easyreadHD-0.png"},
      {"easyreadHD-1.plist", "easyreadHD-1.png"},
      {"twuielementsHD.plist", "twuielementsHD.pvr.ccz"},
      {"twuigames.plist", "twuigames.pvr.ccz"},
      {"twextras.plist", "twextras.png"},
      {"wallpapers.plist", "wallpapers.pkm"},
      {"ippreview.plist", "ippreview.png"},
      {"forest-hd0.plist", "forest-hd0.pkm"},
      {"fly-hd0.plist", "fly-hd0.pkm"},
  };
  for (const auto& [plist, texture] : sheets) {
    EXPECT_TRUE(cache->addSpriteFramesWithFile(plist, texture)) << plist;
  }
  // A width of 0 asks only that the frame exists; a positive width has both dimensions compared
  // with the frame's original size. So b99p.png passes with whatever size it has, while
  // ip_hint_red.png must be exactly 176 by 88.
  struct Probe {
    const char* frame;
    int width, height;
  };
  const Probe probes[] = {{"i1.png", 256, 384},     {"52.png", 256, 384},
                          {"ii13.png", 256, 384},   {"e40.png", 256, 384},
                          {"card5a.png", 256, 384}, {"felt_k.png", 256, 384},
                          {"b99p.png", 0, 0},       {"ip_hint_red.png", 176, 88},
                          {"banner_15.png", 0, 0},  {"nighthawks.jpg", 1920, 1080},
                          {"water0.png", 640, 360}, {"fly0.png", 640, 360},
                          {"wp_custom.png", 0, 0},  {"game_68.png", 0, 0}};
  for (const Probe& p : probes) {
    eng::SpriteFrame* frame = cache->getSpriteFrameByName(p.frame);
    // This is an assertion because the pointer is used just below: a missing frame ends the test
    // instead of crashing it.
    ASSERT_NE(frame, nullptr) << p.frame;
    if (p.width > 0) {
      EXPECT_EQ(frame->getOriginalSize().width, p.width) << p.frame;
      EXPECT_EQ(frame->getOriginalSize().height, p.height) << p.frame;
    }
  }
  // The texture of a face frame decodes, and the frame lies inside it.
  eng::SpriteFrame* face = cache->getSpriteFrameByName("i1.png");
  ASSERT_NE(face, nullptr);
  eng::Texture2D* texture = face->getTexture();
  ASSERT_NE(texture, nullptr);
  // The far edge may equal the texture's width, since a rectangle starting at x with width w
  // covers columns x to x + w - 1.
  EXPECT_LE(face->getRect().origin.x + face->getRect().size.width, texture->getPixelsWide());
  EXPECT_LE(face->getRect().origin.y + face->getRect().size.height, texture->getPixelsHigh());
  // Each still wallpaper is a texture page of its own, so showing one decodes one picture, not six.
  std::set<eng::Texture2D*> pages;
  for (const char* still : {"background_01.jpg", "nighthawks.jpg", "ocean1080.jpg", "summersky1080.jpg",
                            "sunflowers1080.jpg", "feltboard.jpg"}) {
    eng::SpriteFrame* frame = cache->getSpriteFrameByName(still);
    ASSERT_NE(frame, nullptr) << still;
    eng::Texture2D* page = frame->getTexture();
    ASSERT_NE(page, nullptr) << still;
    // The set keeps distinct texture pointers, so two stills served from one page count once and
    // the size check after the loop falls short of six.
    pages.insert(page);
    // The bound is 4,147,200 pixels, the area of two full HD pictures. A page of 2048 by 1088
    // (2,228,224) passes, while one of 4096 by 2048 (8,388,608) fails.
    EXPECT_LE(page->getPixelsWide() * page->getPixelsHigh(), 2 * 1920 * 1080) << still;
    EXPECT_LE(frame->getRect().origin.x + frame->getRect().size.width, page->getPixelsWide()) << still;
    EXPECT_LE(frame->getRect().origin.y + frame->getRect().size.height, page->getPixelsHigh()) << still;
  }
  EXPECT_EQ(pages.size(), 6u);
}

TEST_F(EngineSheets, TheGameFontParsesWithItsPage) {
  const auto font = eng::BMFont::load("gamefont.fnt");
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->pages.size(), 1u);
  EXPECT_GT(font->lineHeight, 0);
  // The string is a set of characters to look up one by one, the space included. The cast keeps a
  // char from becoming a negative code if more characters are added.
  for (char c : std::string("0123456789$,:score moves"))
    EXPECT_NE(font->glyph(static_cast<unsigned char>(c)), nullptr) << c;
  // A code the font does not have must give null, not some substitute glyph; otherwise the loop
  // above would prove nothing.
  EXPECT_EQ(font->glyph(0x263a), nullptr);
}

}  // namespace
}  // namespace arttest
