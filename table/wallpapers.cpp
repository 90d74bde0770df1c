// The wallpaper behind the cards: still pictures, the two animated ones, and the player's own picture.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/menu_controller.h"
#include "pieces/bit.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

namespace {

// Swaps the picture node behind the cards and records the choice in statWallpaper as an index into
// this table. changeWallpaper clears the old nodes, then builds a still sprite in wallpaper_ or
// the first frame of a loop in wallpaper2_; the player's picture is loaded elsewhere and ends in
// reallySetCustomWallpaper. A loop's remaining sheets arrive through callback1, and videoWallpaper
// steps the frames only once that loop's loaded flag is set. Both use animationFrame_, first as a
// loading counter and then as a frame number.
constexpr const char* kWallpapers[] = {"water.jpg",          "fireflies.jpg", "background_01.jpg",
                                       "nighthawks.jpg",     "ocean1080.jpg", "summersky1080.jpg",
                                       "sunflowers1080.jpg", "feltboard.jpg", "custom.png"};
constexpr int kWater = 0;
constexpr int kFireflies = 1;
constexpr int kCustom = 8;
constexpr int kStartUpFallback = 5;
constexpr int kAnimatedSheets = 5;
constexpr float kAnimatedAspect = 1.777777f;

// The water loop's sheets are called forest but its frames water, so sheets and frames need
// separate helpers; sheet 0 of the fireflies gives fly-hd0.plist.
std::string sheetName(bool flies, int n, const char* ext) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s-hd%d.%s", flies ? "fly" : "forest", n, ext);
  return buf;
}

std::string frameName(bool flies, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%d.png", flies ? "fly" : "water", n);
  return buf;
}

// The two axes may end up with different scales, so callers correct the proportions afterwards.
void coverVisible(eng::Sprite* sprite) {
  auto* director = eng::Director::getInstance();
  const eng::Size visible = director->getVisibleSize();
  const eng::Vec2 origin = director->getVisibleOrigin();
  sprite->setPosition(origin + eng::Vec2(visible.width / 2, visible.height / 2));
  resizeSprite(sprite, visible);
}

}  // namespace

const char* TarrowSolitaire::GetWallpaper(int n) {
  if (n < 0 || n > kCustom) return nullptr;
  return kWallpapers[n];
}

// Runs before a new wallpaper is built. The pointers must be nulled too, because changeWallpaper
// tests wallpaper2_ at its end and would otherwise rescale a removed node.
void TarrowSolitaire::removeWallpapers() {
  eng::Director::getInstance()->keepFramesRunning(this, false);
  for (eng::Node** node : {&wallpaper_, &wallpaper2_}) {
    if (*node) {
      (*node)->removeFromParentAndCleanup(true);
      *node = nullptr;
    }
  }
}

void TarrowSolitaire::changeWallpaper(int n, bool force) {
  if (n > kCustom || n < 0) return;
  // restoreWallpaper has to pass force, since the number it asks for is the one already stored.
  if (n == StatTracking::getStat(statWallpaper) && !force) return;
  removeWallpapers();
  if (n == kCustom) {
    // The player's picture comes back from its file (a resize, a cancelled dialog); only the
    // customize dialog's list opens the picker for a new one.
    if (menuController_) {
      // If the picture cannot be loaded, this calls changeWallpaper again with index 1, so the
      // recursion goes one level deep.
      showCustomWallpaperFromFile();
      return;
    }
    n = kStartUpFallback;
  }
  // callback1 gives up while this preference is on, so a loop could not finish loading with it
  // set.
  pref_setPreference(prefCustomWallpaper, false);
  auto* frames = eng::SpriteFrameCache::getInstance();
  if (n == kWater || n == kFireflies) {
    const bool flies = n == kFireflies;
    bool& loaded = flies ? flyFramesLoaded_ : forestFramesLoaded_;
    if (!loaded) frames->addSpriteFramesWithFile(sheetName(flies, 0, "plist"), sheetName(flies, 0, "pkm"));
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName(flies, 0))) {
      coverVisible(sprite);
      addChild(sprite, 0);
      wallpaper2_ = sprite;
    }
    // Frame 0 is already up, so a loaded loop goes on with 1. For a loop still loading, 1 is the
    // starting count for callback1.
    animationFrame_ = 1;
    // The loop advances every few frames: frames go on while it shows, and only those that change
    // the picture are drawn.
    if (loaded && wallpaper2_) eng::Director::getInstance()->keepFramesRunning(this, true);
    if (!loaded) {
      // The other sheets come in the background; the first frame shows at once.
      eng::Director::getInstance()->getTextureCache()->addImageAsync(
          sheetName(flies, 1, "pkm"), [this](eng::Texture2D*) { callback1(nullptr); });
    }
  } else {
    if (!wallpaperPrepared_) {
      frames->addSpriteFramesWithFile("wallpapers.plist", "wallpapers.pkm");
      wallpaperPrepared_ = true;
    }
    if (frames->getSpriteFrameByName(kWallpapers[n])) {
      eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(kWallpapers[n]);
      coverVisible(sprite);
      addChild(sprite, 0);
      // The larger scale on both axes keeps the proportions and still fills the area: 1.2 and 1.5
      // become 1.5.
      sprite->setScale(std::max(sprite->getScaleX(), sprite->getScaleY()));
      wallpaper_ = sprite;
    }
  }
  StatTracking::setStat(statWallpaper, n);
  // Makes the horizontal scale 1.777777 times the vertical by enlarging whichever falls short,
  // never shrinking: 4 and 2 become 4 and 2.25, while 3 and 2 become about 3.56 and 2.
  if (wallpaper2_) {
    const float sx = wallpaper2_->getScaleX();
    const float sy = wallpaper2_->getScaleY();
    if (sx > kAnimatedAspect * sy) {
      wallpaper2_->setScaleY(sx / kAnimatedAspect);
    } else {
      wallpaper2_->setScaleX(kAnimatedAspect * sy);
    }
  }
  setWallpaperZ();
}

// Runs when a background sheet has arrived. The first call raises the counter to 2 and requests
// sheet 3; the second raises it to 3, registers sheets 1 to 4 and sets the loaded flag.
void TarrowSolitaire::callback1(eng::Node*) {
  // The player chose another wallpaper meanwhile: the rest of the loop's sheets are not decoded (the
  // loop starts its chain again when it is chosen once more).
  const int shown = StatTracking::getStat(statWallpaper);
  if (pref_getPreference(prefCustomWallpaper) || (shown != kWater && shown != kFireflies)) return;
  const int k = ++animationFrame_;
  const bool flies = shown != kWater;
  if (k > 2) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (int i = 1; i < kAnimatedSheets; ++i)
      frames->addSpriteFramesWithFile(sheetName(flies, i, "plist"), sheetName(flies, i, "pkm"));
    (flies ? flyFramesLoaded_ : forestFramesLoaded_) = true;
    if (wallpaper2_) eng::Director::getInstance()->keepFramesRunning(this, true);
    return;
  }
  eng::Director::getInstance()->getTextureCache()->addImageAsync(
      sheetName(flies, k + 1, "pkm"), [this](eng::Texture2D*) { callback1(nullptr); });
}

// Shows one frame per call. Returning until the flag is set also keeps it from disturbing the
// counter callback1 is using.
void TarrowSolitaire::videoWallpaper() {
  const int n = StatTracking::getStat(statWallpaper);
  if (n != kWater && n != kFireflies) return;
  const bool flies = n == kFireflies;
  if (!(flies ? flyFramesLoaded_ : forestFramesLoaded_)) return;
  auto* wall = dynamic_cast<eng::Sprite*>(wallpaper2_);
  auto* frames = eng::SpriteFrameCache::getInstance();
  if (eng::SpriteFrame* frame = frames->getSpriteFrameByName(frameName(flies, animationFrame_))) {
    if (wall) wall->setSpriteFrame(frame);
    ++animationFrame_;
  }
  // No frame count is stored: a missing next name means the end. If fly9.png were the last, the
  // index would reach 10, find nothing and return to 0.
  if (!frames->getSpriteFrameByName(frameName(flies, animationFrame_))) animationFrame_ = 0;
}

void TarrowSolitaire::reallySetCustomWallpaper(eng::Sprite* picture) {
  if (!picture) return;
  removeWallpapers();
  coverVisible(picture);
  addChild(picture, 0);
  picture->setScale(std::max(picture->getScaleX(), picture->getScaleY()));
  wallpaper_ = picture;
  setWallpaperZ();
  StatTracking::setStat(statWallpaper, kCustom);
  pref_setPreference(prefCustomWallpaper, true);
  // Written out at once, so that after a restart restoreWallpaper finds the custom index and
  // reloads the file.
  pref_writePreferences();
  StatTracking::writeStats();
}

// Call it after the new back is set, as customCardCallback does. Face-up cards are skipped because
// the back would replace their faces.
void TarrowSolitaire::setAllCardBacks() {
  for (eng::Node* node : getBitList()) {
    auto apply = [](Bit* bit) {
      auto* card = dynamic_cast<PlayingCard*>(bit);
      if (card && !card->isFaceUp()) card->setSpriteFrame(Card::cardBack());
    };
    if (auto* stack = dynamic_cast<Stack*>(node)) {
      for (Bit* bit : stack->cards()) apply(bit);
    } else if (auto* deck = dynamic_cast<Deck*>(node)) {
      for (Card* card : deck->cards()) apply(card);
    }
  }
}
