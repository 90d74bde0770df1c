// The player's own pictures: the wallpaper and the card back, each kept as a JPEG file in the
// writable directory so that it survives a restart.
#include <cstdio>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "menus/menu_controller.h"
#include "pieces/card.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

namespace {

constexpr int kCustomWallpaper = 8;
constexpr int kFallbackWallpaper = 1;

// Retained while their files are being written.
eng::Sprite* gWallpaperPicture = nullptr;
eng::Sprite* gCardBackPicture = nullptr;

void keep(eng::Sprite*& slot, eng::Sprite* picture) {
  if (picture) picture->retain();
  if (slot) slot->release();
  slot = picture;
}

// Draws the picture at its own pixel size into an off-screen target and writes it as a JPEG, calling
// `done` on the main thread with the path written ("" when it failed). False when nothing was started.
bool writePicture(eng::Sprite* picture, const std::string& fileName,
                  const std::function<void(eng::RenderTexture*, const std::string&)>& done) {
  eng::Texture2D* texture = picture->getTexture();
  if (!texture) return false;
  const int w = texture->getPixelsWide();
  const int h = texture->getPixelsHigh();
  eng::RenderTexture* target = eng::RenderTexture::create(w, h);
  if (!target) return false;
  const eng::Vec2 savedPosition = picture->getPosition();
  const float savedScaleX = picture->getScaleX();
  const float savedScaleY = picture->getScaleY();
  picture->setScale(1);
  picture->setPosition(eng::Vec2(static_cast<float>(w) / 2, static_cast<float>(h) / 2));
  target->beginWithClear(0, 0, 0, 1);
  picture->visit();
  target->end();
  picture->setPosition(savedPosition);
  picture->setScaleX(savedScaleX);
  picture->setScaleY(savedScaleY);
  return target->saveToFile(fileName, false, done);
}

using SavedCallback = void (*)(eng::RenderTexture*, const std::string&);

// Keeps the picture while its file is written, then calls `done`; when nothing could be started,
// `done` hears at once that the write failed.
void savePicture(eng::Sprite*& slot, eng::Sprite* picture, const char* fileName, SavedCallback done) {
  keep(slot, picture);
  if (!writePicture(picture, fileName,
                    [done](eng::RenderTexture* target, const std::string& path) { done(target, path); }))
    done(nullptr, "");
}

}  // namespace

void TarrowSolitaire::setCustomWallpaper(eng::Sprite* picture, bool save) {
  if (!picture) return;
  if (!save) {
    reallySetCustomWallpaper(picture);
    return;
  }
  savePicture(gWallpaperPicture, picture, kWallpaperFile, &customWallpaperCallback);
}

void TarrowSolitaire::customWallpaperCallback(eng::RenderTexture*, const std::string& path) {
  if (path.empty())
    std::fprintf(stderr, "tarrow-solitaire: could not save %s; it is shown for this run only\n",
                 kWallpaperFile);
  eng::Director::getInstance()->getScheduler()->runOnMainThread([] {
    TarrowSolitaire* table = instance();
    eng::Sprite* picture = gWallpaperPicture;
    if (!picture) return;
    if (table) table->reallySetCustomWallpaper(picture);
    keep(gWallpaperPicture, nullptr);
  });
}

void TarrowSolitaire::setCustomCardback(eng::Sprite* picture) {
  if (!picture) return;
  savePicture(gCardBackPicture, picture, kCardBackFile, &customCardCallback);
}

void TarrowSolitaire::customCardCallback(eng::RenderTexture*, const std::string& path) {
  if (path.empty())
    std::fprintf(stderr, "tarrow-solitaire: could not save %s; it is used for this run only\n",
                 kCardBackFile);
  eng::Director::getInstance()->getScheduler()->runOnMainThread([] {
    eng::Sprite* picture = gCardBackPicture;
    if (!picture) return;
    // The back is composed from the picture only while the preference is on.
    pref_setPreference(prefCustomBack, true);
    Card::setCustomBack(picture->getSpriteFrame());
    if (TarrowSolitaire* table = instance()) {
      table->setAllCardBacks();
      if (MenuController* menus = table->getMenuController()) menus->showCustomBackSample();
    }
    pref_writePreferences();
    StatTracking::writeStats();
    keep(gCardBackPicture, nullptr);
  });
}

bool TarrowSolitaire::showCustomWallpaperFromFile() {
  auto* files = eng::FileUtils::getInstance();
  const std::string path = files->getWritablePath() + kWallpaperFile;
  // The file may have been written again since it was last loaded; the cache would show the old one.
  eng::Director::getInstance()->getTextureCache()->removeTextureForKey(
      eng::TextureCache::resolveImagePath(path));
  eng::Sprite* picture = files->isFileExist(path) ? eng::Sprite::createIfExists(path) : nullptr;
  if (picture) {
    reallySetCustomWallpaper(picture);
    return true;
  }
  // The file is gone: the player's picture cannot be shown, so the default wallpaper is.
  pref_setPreference(prefCustomWallpaper, false);
  changeWallpaper(kFallbackWallpaper, true);
  return false;
}

void TarrowSolitaire::restoreWallpaper() {
  const int n = StatTracking::getStat(statWallpaper);
  if (n == kCustomWallpaper) {
    showCustomWallpaperFromFile();
  } else {
    changeWallpaper(n, true);
  }
}

bool TarrowSolitaire::pictureSavePending() {
  return gWallpaperPicture != nullptr || gCardBackPicture != nullptr;
}
