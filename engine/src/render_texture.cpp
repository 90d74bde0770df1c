/*
 * Gives the scene an offscreen texture to draw into and shows it through a child sprite. Between
 * begin() and end() the texture sits on the renderer's target stack, so whatever is drawn lands in
 * it; begun_ keeps the push and the pop paired. Saving reads the pixels into an Image on the
 * calling thread, writes the file on a worker thread, or inline on Emscripten, and reports back
 * through the scheduler on the main thread. The object holds its own references to the texture and
 * the sprite.
 */
#include "engine/render_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "internal.h"

namespace eng {

// Null when there is no renderer or the target cannot be made. The result is autoreleased, so a
// caller that keeps it must retain it before the pool is cleared.
RenderTexture* RenderTexture::create(int width, int height) {
  auto* rt = new RenderTexture();
  if (!rt->initWithWidthAndHeight(width, height)) {
    delete rt;
    return nullptr;
  }
  rt->autorelease();
  return rt;
}

RenderTexture::~RenderTexture() {
  // The target stack holds plain pointers, so an open begin() has to be closed before the texture
  // is released.
  if (begun_) end();
  if (sprite_) sprite_->release();
  if (texture_) texture_->release();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (!renderer) {
    logMessage("render texture: there is no renderer");
    return false;
  }
  texture_ = new Texture2D();
  if (!texture_->initAsRenderTarget(renderer, width, height)) {
    texture_->release();
    texture_ = nullptr;
    return false;
  }
  // Start transparent.
  renderer->pushTarget(texture_);
  renderer->clearTarget(Color4B(0, 0, 0, 0));
  renderer->popTarget();
  // The texture holds the image upside down relative to a sprite's texture coordinates (y up in
  // the target), so the sprite shows it flipped back.
  Sprite* sprite = Sprite::createWithTexture(texture_);
  sprite->setFlippedY(false);
  setSprite(sprite);
  setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
  return true;
}

void RenderTexture::setSprite(Sprite* sprite) {
  if (sprite == sprite_) return;
  // Retained before the old sprite is let go, so the new one stays alive whatever removing the old
  // one triggers.
  if (sprite) sprite->retain();
  if (sprite_) {
    removeChild(sprite_, true);
    sprite_->release();
  }
  sprite_ = sprite;
  if (sprite_) {
    sprite_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addChild(sprite_);
  }
}

Texture2D* RenderTexture::getTexture() const {
  return texture_;
}

void RenderTexture::begin() {
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (!renderer || !texture_ || begun_) return;
  renderer->pushTarget(texture_);
  begun_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  clear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a) {
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (!renderer || !texture_) return;
  auto channel = [](float v) {
    // Clamped before scaling, so 1.5 gives 255 instead of wrapping in the cast; 0.5 gives 127.5,
    // rounded to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  // Outside begin() and end() the texture is made the target just for the clear, so later draws
  // still go where they went before.
  const bool wasBegun = begun_;
  if (!wasBegun) renderer->pushTarget(texture_);
  renderer->clearTarget(Color4B(channel(r), channel(g), channel(b), channel(a)));
  if (!wasBegun) renderer->popTarget();
  markFrameChanged();
}

void RenderTexture::end() {
  if (!begun_) return;
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (renderer) renderer->popTarget();
  begun_ = false;
  markFrameChanged();
}

Image* RenderTexture::newImage() {
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (!renderer || !texture_) return nullptr;
  return renderer->readTexture(texture_);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
  // Anything but a JPG name is written as PNG: "shot" has no known format and becomes "shot.png".
  const bool isPng = Image::formatForPath(fileName) != Image::Format::JPG;
  std::string name = fileName;
  if (Image::formatForPath(name) == Image::Format::UNKNOWN) name += ".png";
  return saveToFile(name, isPng, isRGBA, callback);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isPng, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
  // The pixels are read now, so drawing into the texture after this call does not alter the saved
  // picture.
  Image* image = newImage();
  if (!image) return false;
  std::string full = FileUtils::getInstance()->isAbsolutePath(fileName)
                         ? fileName
                         : FileUtils::getInstance()->getWritablePath() + fileName;
  bool ok = saveImage(image, full, isPng, isRGBA, callback);
  image->release();
  return ok;
}

bool RenderTexture::saveImage(Image* image, const std::string& fullPath, bool isPng, bool isRGBA,
                              const std::function<void(RenderTexture*, const std::string&)>& callback) {
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  image->retain();
  retain();  // alive until the completion has run
  auto save = [this, image, fullPath, isPng, isRGBA, callback, scheduler] {
    // The image format follows isPng even when the name's extension says otherwise.
    std::string target = fullPath;
    bool ok = false;
    // When the name and isPng disagree, a temporary name with the matching extension selects the
    // format and the file is then renamed: "a.jpg" as PNG is written to "a.jpg.tmp.png" first.
    if (isPng == (Image::formatForPath(fullPath) != Image::Format::JPG)) {
      ok = image->saveToFile(fullPath, !isRGBA);
    } else {
      std::string temp = fullPath + (isPng ? ".tmp.png" : ".tmp.jpg");
      ok = image->saveToFile(temp, !isRGBA) && std::rename(temp.c_str(), fullPath.c_str()) == 0;
    }
    scheduler->runOnMainThread([this, image, target, ok, callback] {
      if (!ok) logMessage("render texture: could not write " + target);
      // A failed write reaches the callback as an empty path.
      if (callback) callback(this, ok ? target : std::string());
      image->release();
      release();
    });
  };
#ifdef __EMSCRIPTEN__
  // The page has no threads: written now, reported at the next frame all the same.
  save();
#else
  std::thread(save).detach();
#endif
  // True means only that the save was started; its outcome goes to the callback and the log.
  return true;
}

}  // namespace eng
