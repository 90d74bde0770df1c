// The player's own pictures: the wallpaper and the card back, each kept as a JPEG file in the
// writable directory so that it survives a restart.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "menus/menu_controller.h"
#include "pieces/card.h"
#include "platform/image_picker.h"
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

// True when the file at `path` is a regular file holding a whole JPEG (start and end markers).
bool jpegIsComplete(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  unsigned char head[2] = {0, 0};
  unsigned char tail[2] = {0, 0};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 4 &&
                  ::pread(fd, head, 2, 0) == 2 && ::pread(fd, tail, 2, st.st_size - 2) == 2 &&
                  head[0] == 0xFF && head[1] == 0xD8 && tail[0] == 0xFF && tail[1] == 0xD9 &&
                  ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes `image` as a JPEG at `path` without ever leaving a partial file there: the JPEG goes into a
// fresh private directory beside it (created exclusively, so nothing planted there in advance, such
// as a link, is followed), is checked to be whole and synced, and only then renamed over `path`.
// False, with `path` untouched, when any step fails (a full disk, an unwritable directory).
bool writeJpegSafely(const eng::Image& image, const std::string& path) {
  const std::string dir = eng::FileUtils::directoryOf(path);
  std::string pattern = (dir.empty() ? std::string("./") : dir) + ".picture-XXXXXX";
  if (!::mkdtemp(pattern.data())) return false;
  const std::string temp = pattern + "/picture.jpg";
  const bool ok =
      image.saveToFile(temp) && jpegIsComplete(temp) && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  ::rmdir(pattern.c_str());
  if (ok) {
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return ok;
}

// Draws the picture into an off-screen target (at its own pixel size, or scaled down to fit the
// kept side) and writes it as a JPEG beside the main loop, calling `done` on the main thread with the
// path written ("" when it failed). False when nothing was started.
bool writePicture(eng::Sprite* picture, const std::string& fileName,
                  const std::function<void(eng::RenderTexture*, const std::string&)>& done) {
  eng::Texture2D* texture = picture->getTexture();
  if (!texture) return false;
  const int w = texture->getPixelsWide();
  const int h = texture->getPixelsHigh();
  if (w <= 0 || h <= 0) return false;
  const float scale =
      std::min(1.0f, static_cast<float>(ImagePicker::kKeptSide) / static_cast<float>(std::max(w, h)));
  const int tw = std::max(1, static_cast<int>(static_cast<float>(w) * scale));
  const int th = std::max(1, static_cast<int>(static_cast<float>(h) * scale));
  eng::RenderTexture* target = eng::RenderTexture::create(tw, th);
  if (!target) return false;
  const eng::Vec2 savedPosition = picture->getPosition();
  const float savedScaleX = picture->getScaleX();
  const float savedScaleY = picture->getScaleY();
  picture->setScale(scale);
  picture->setPosition(eng::Vec2(static_cast<float>(tw) / 2, static_cast<float>(th) / 2));
  target->beginWithClear(0, 0, 0, 1);
  picture->visit();
  target->end();
  picture->setPosition(savedPosition);
  picture->setScaleX(savedScaleX);
  picture->setScaleY(savedScaleY);
  eng::Image* image = target->newImage();
  if (!image) return false;
  auto* files = eng::FileUtils::getInstance();
  const std::string path = files->isAbsolutePath(fileName) ? fileName : files->getWritablePath() + fileName;
  eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
  auto write = [image, path, done, scheduler] {
    const bool ok = writeJpegSafely(*image, path);
    scheduler->runOnMainThread([image, path, done, ok] {
      image->release();
      done(nullptr, ok ? path : std::string());
    });
  };
#ifdef __EMSCRIPTEN__
  write();  // the page has no threads; the answer still comes at the next frame
#else
  std::thread(write).detach();
#endif
  return true;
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
