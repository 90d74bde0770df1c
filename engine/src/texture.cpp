/*
 * Turns image files and raw pixels into SDL textures as late as it can, and caches textures by
 * path. A PNG is only measured when loaded; its pixels are decoded at the first draw in
 * getSDLTexture, or ahead of it when prefetchPixels is called. The CPU pixels, the source file and
 * the SDL texture are alternative holders of one picture, and the code drops one where another can
 * supply it again. On a software renderer the decoder writes straight into a locked SDL texture,
 * which finishFill must unlock before drawing; otherwise a decoded surface or the pixels are
 * uploaded. Asynchronous loads decode away from the cache and enter their result in it through the
 * scheduler's main-thread step.
 */
#include "engine/texture.h"

#include <SDL.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"
#include "engine/view.h"
#include "internal.h"

namespace eng {

// --- Texture2D ------------------------------------------------------------------------------------

namespace {
// Shared by all textures, so a version number handed out for one is not handed out for another.
// Only uniqueness matters, not ordering against other memory, hence the relaxed increments.
std::atomic<std::uint64_t> nextContentVersion{1};

#ifdef __EMSCRIPTEN__
// The page has no threads: the decoding waits until the texture is drawn.
constexpr auto kDecodePolicy = std::launch::deferred;
#else
// Starts the decode on another thread at once, whereas the deferred policy above runs it inside
// the first get or wait.
constexpr auto kDecodePolicy = std::launch::async;
#endif

// Read with the standard library: the file helpers are the main thread's.
std::vector<unsigned char> readFileOnWorker(const std::string& file) {
  // A file that cannot be opened gives an empty vector, which the callers treat as a failed
  // decode.
  std::ifstream in(file, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

Texture2D::Texture2D() : contentVersion_(nextContentVersion.fetch_add(1, std::memory_order_relaxed)) {}

void Texture2D::markContentChanged() {
  contentVersion_ = nextContentVersion.fetch_add(1, std::memory_order_relaxed);
}

Texture2D::~Texture2D() {
  // A prefetched surface belongs to whoever takes it from the future. If no draw did, it is
  // collected here, waiting for the worker if need be, and freed.
  if (prefetched_.valid()) {
    if (SDL_Surface* unused = prefetched_.get()) SDL_FreeSurface(unused);
  }
  if (sdlTexture_) {
    // A worker may still be writing into this texture's memory, so it has to end before the
    // texture is destroyed.
    sdlTexture_.waitForFill();
    if (owner_) owner_->unregisterTexture(this);
    SDL_DestroyTexture(sdlTexture_);
  }
}

bool Texture2D::initWithImage(Image* image) {
  // Checked before anything is released, so a refused image leaves the current content in place.
  if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
  // Comes before the fields change, because it reads the old pixels_, sourceFile_ and
  // renderTarget_ to decide whether to read the texture back.
  releaseSDLTexture();
  pixelsWide_ = image->getWidth();
  pixelsHigh_ = image->getHeight();
  pixels_.assign(image->getData(), image->getData() + image->getDataLen());
  // Without a source file these pixels cannot be decoded again, which is why getSDLTexture keeps
  // them for a software renderer and releaseSDLTexture reads them back when they are gone.
  sourceFile_.clear();
  decodeFailed_ = false;
  renderTarget_ = false;
  markContentChanged();
  markFrameChanged();
  return true;
}

bool Texture2D::initWithImageMoved(Image* image) {
  if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
  releaseSDLTexture();
  pixelsWide_ = image->getWidth();
  pixelsHigh_ = image->getHeight();
  // Takes over the image's buffer instead of copying it, so the image must not be used for its
  // pixels afterwards.
  pixels_ = image->releaseData();
  sourceFile_.clear();
  decodeFailed_ = false;
  renderTarget_ = false;
  markContentChanged();
  markFrameChanged();
  return true;
}

bool Texture2D::initWithPngFile(const std::string& fullPath) {
  int w = 0, h = 0;
  // Reads only the dimensions. If that fails the texture is unchanged, and addImage uses the
  // failure to fall back to a full decode.
  if (!Image::readPngSize(fullPath, w, h)) return false;
  releaseSDLTexture();
  pixelsWide_ = w;
  pixelsHigh_ = h;
  // Empty pixels together with a source file mean "not decoded yet" to the rest of the class;
  // shrinking asks for the old buffer's memory back as well.
  pixels_.clear();
  pixels_.shrink_to_fit();
  sourceFile_ = fullPath;
  decodeFailed_ = false;
  renderTarget_ = false;
  markContentChanged();
  return true;
}

// Makes a file texture that already has its pixels. The image must match the size the file has
// now; otherwise nothing changes and the caller still owns an intact image.
bool Texture2D::initWithDecodedPngFile(const std::string& fullPath, Image* image) {
  int w = 0, h = 0;
  if (!image || !Image::readPngSize(fullPath, w, h) || w != image->getWidth() || h != image->getHeight()) {
    return false;
  }
  if (!initWithPngFile(fullPath)) return false;
  // Must follow initWithPngFile, which empties pixels_.
  pixels_ = image->releaseData();
  return true;
}

void Texture2D::prefetchPixels() {
  // Nothing to do without a file, after a failed decode, or when the picture is already decoded,
  // uploaded or on its way.
  if (sourceFile_.empty() || decodeFailed_ || !pixels_.empty() || sdlTexture_ || prefetched_.valid()) return;
  View* view = Director::getInstance()->getView();
  Renderer* renderer = view ? view->getRenderer() : nullptr;
  // A software renderer's texture can be filled in place, saving the intermediate surface. If it
  // cannot be created or locked, the decode goes to a surface instead, as it does for other
  // renderers or when there is no view.
  if (renderer && renderer->isSoftware() && startFill(renderer, true)) return;
  // The task gets its own copy of the path and never touches this object; the surface it returns
  // is collected by decodeSourceFile or the destructor.
  prefetched_ = std::async(kDecodePolicy, [file = sourceFile_]() -> SDL_Surface* {
    std::vector<unsigned char> bytes = readFileOnWorker(file);
    return bytes.empty() ? nullptr : decodeRGBASurface(bytes.data(), bytes.size());
  });
}

// Creates a streaming texture, leaves it locked and has the file decoded into it, on a worker if
// background is set. True means only that the fill has begun: the decode's result, and the unlock,
// come with finishFill.
bool Texture2D::startFill(Renderer* renderer, bool background) {
  SDL_Texture* t = SDL_CreateTexture(renderer->getSDLRenderer(), SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_STREAMING, pixelsWide_, pixelsHigh_);
  if (!t) return false;
  void* pixels = nullptr;
  int pitch = 0;
  // The lock provides the memory to write to and the bytes per row. That pitch may exceed width
  // times four, so the decoder is given it instead of assuming packed rows.
  if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
    SDL_DestroyTexture(t);
    return false;
  }
  SDL_SetTextureScaleMode(t, antiAlias_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  sdlTexture_ = t;
  owner_ = renderer;
  renderer->registerTexture(this);
  // Copied to locals so that the worker reads no member while the main thread may be using the
  // texture.
  const int w = pixelsWide_, h = pixelsHigh_;
  auto* rows = static_cast<unsigned char*>(pixels);
  if (background) {
    sdlTexture_.setFill(std::async(kDecodePolicy, [file = sourceFile_, w, h, rows, pitch] {
      std::vector<unsigned char> bytes = readFileOnWorker(file);
      return !bytes.empty() && decodeRGBAInto(bytes.data(), bytes.size(), w, h, rows, pitch);
    }));
  } else {
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(sourceFile_);
    // The result of a decode done on the spot is wrapped in a ready future, so finishFill handles
    // both cases alike.
    std::promise<bool> done;
    done.set_value(!bytes.empty() && decodeRGBAInto(bytes.data(), bytes.size(), w, h, rows, pitch));
    sdlTexture_.setFill(done.get_future());
  }
  return true;
}

bool Texture2D::finishFill() {
  // True also when there is no texture at all: the answer means "no failed fill", not "ready to
  // draw".
  if (!sdlTexture_.isFilling()) return true;
  const bool decoded = sdlTexture_.waitForFill();
  SDL_Texture* t = sdlTexture_;
  // The unlock hands the written rows to SDL, so it has to follow the wait. It runs on the calling
  // thread, not on the worker.
  SDL_UnlockTexture(t);
  if (decoded) return true;
  logMessage("image file could not be decoded: " + sourceFile_);
  // Remembered so that later draws do not decode the broken file again; the half-filled texture is
  // then unregistered and destroyed.
  decodeFailed_ = true;
  if (owner_) owner_->unregisterTexture(this);
  SDL_DestroyTexture(t);
  sdlTexture_ = nullptr;
  owner_ = nullptr;
  return false;
}

SDL_Surface* Texture2D::decodeSourceFile() const {
  if (sourceFile_.empty() || decodeFailed_) return nullptr;
  // Taking the result invalidates the future, so a prefetch serves one decode and later ones read
  // the file. The caller must free the returned surface.
  SDL_Surface* surface = prefetched_.valid() ? prefetched_.get() : decodeRGBASurfaceFile(sourceFile_);
  if (!surface) {
    logMessage("image file could not be decoded: " + sourceFile_);
  } else if (surface->w != pixelsWide_ || surface->h != pixelsHigh_) {
    // Frames and texture coordinates rely on the size measured at load, so a file replaced by one
    // of another size is refused, not stretched.
    logMessage("image file changed size since it was loaded: " + sourceFile_);
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  decodeFailed_ = surface == nullptr;
  return surface;
}

bool Texture2D::decodePixels() const {
  if (!pixels_.empty()) return true;
  SDL_Surface* surface = decodeSourceFile();
  if (!surface) return false;
  // Keeps a CPU copy, so repeated calls return early instead of decoding again.
  copyRGBASurface(surface, pixels_);
  SDL_FreeSurface(surface);
  return true;
}

bool Texture2D::initAsRenderTarget(Renderer* renderer, int pixelsWide, int pixelsHigh) {
  if (!renderer || pixelsWide <= 0 || pixelsHigh <= 0) return false;
  releaseSDLTexture();
  SDL_Texture* t = SDL_CreateTexture(renderer->getSDLRenderer(), SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_TARGET, pixelsWide, pixelsHigh);
  if (!t) {
    logMessage(std::string("render target: ") + SDL_GetError());
    return false;
  }
  sdlTexture_ = t;
  owner_ = renderer;
  renderer->registerTexture(this);
  pixelsWide_ = pixelsWide;
  pixelsHigh_ = pixelsHigh;
  renderTarget_ = true;
  markContentChanged();
  // A render target's picture lives only in its SDL texture; CPU copies have to be read back
  // through the renderer, as newImage does.
  pixels_.clear();
  SDL_SetTextureScaleMode(t, antiAlias_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return true;
}

void Texture2D::setAntiAliasTexParameters() {
  // The version moves only when the filter really changes, so repeating the call does not make the
  // content look new.
  if (!antiAlias_) markContentChanged();
  antiAlias_ = true;
  if (sdlTexture_) SDL_SetTextureScaleMode(sdlTexture_, SDL_ScaleModeLinear);
}

void Texture2D::setAliasTexParameters() {
  if (antiAlias_) markContentChanged();
  antiAlias_ = false;
  if (sdlTexture_) SDL_SetTextureScaleMode(sdlTexture_, SDL_ScaleModeNearest);
}

SDL_Texture* Texture2D::getSDLTexture(Renderer* renderer) {
  if (!renderer) return nullptr;
  // Comes first because a texture being filled is still locked. A failed fill ends here, with the
  // texture already destroyed.
  if (!finishFill()) return nullptr;
  if (sdlTexture_ && owner_ == renderer) return sdlTexture_;
  // Drawn content cannot be rebuilt from a file, so a render target is usable only with the
  // renderer that made it.
  if (renderTarget_) return owner_ == renderer ? static_cast<SDL_Texture*>(sdlTexture_) : nullptr;
  if (renderer->isSoftware() && pixels_.empty() && !sourceFile_.empty() && !decodeFailed_ &&
      !prefetched_.valid()) {
    // Straight into the texture's pixels.
    if (sdlTexture_) releaseSDLTexture();
    // The decode runs during this call, so the fill can be finished at once. If startFill itself
    // fails, control goes on to the ordinary upload below.
    if (startFill(renderer, false)) return finishFill() ? static_cast<SDL_Texture*>(sdlTexture_) : nullptr;
  }
  // A file texture without pixels uploads straight from the decoded surface, so the sheet is not held
  // twice on the CPU while it goes up.
  SDL_Surface* decoded = pixels_.empty() ? decodeSourceFile() : nullptr;
  if (pixels_.empty() && !decoded) return nullptr;
  // A texture belonging to another renderer is given up only now, when the pixels for its
  // replacement are known to be available.
  if (sdlTexture_) releaseSDLTexture();
  SDL_Texture* t = SDL_CreateTexture(renderer->getSDLRenderer(), SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_STATIC, pixelsWide_, pixelsHigh_);
  if (!t) {
    logMessage("texture " + (path_.empty() ? std::string("(unnamed)") : path_) + ": " + SDL_GetError());
    if (decoded) SDL_FreeSurface(decoded);
    return nullptr;
  }
  if (decoded) {
    SDL_LockSurface(decoded);
    SDL_UpdateTexture(t, nullptr, decoded->pixels, decoded->pitch);
    SDL_UnlockSurface(decoded);
    SDL_FreeSurface(decoded);
  } else {
    // pixels_ is tightly packed at four bytes per pixel: a row 100 pixels wide is 400 bytes.
    SDL_UpdateTexture(t, nullptr, pixels_.data(), pixelsWide_ * 4);
  }
  SDL_SetTextureScaleMode(t, antiAlias_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  sdlTexture_ = t;
  owner_ = renderer;
  renderer->registerTexture(this);
  // The software renderer blends some functions on the CPU and needs the pixels; a GPU copy does not,
  // and a file texture can decode them again should CPU blending ask.
  if (!renderer->isSoftware() || !sourceFile_.empty()) {
    // For a texture made from an image without a file, this leaves the SDL texture as the only
    // copy, which releaseSDLTexture then tries to read back.
    pixels_.clear();
    pixels_.shrink_to_fit();
  }
  return t;
}

// May decode the file on the calling thread. The pointer refers to the member itself, so it holds
// only until the pixels are dropped or replaced; null means there is no CPU copy to give.
const std::vector<unsigned char>* Texture2D::getPixels() const {
  if (!renderTarget_) decodePixels();
  return pixels_.empty() ? nullptr : &pixels_;
}

// The caller owns the returned image. CPU pixels are preferred, decoded first if necessary;
// without them the renderer reads the texture back, and without a renderer the result is null.
Image* Texture2D::newImage(Renderer* renderer) {
  auto* image = new Image();
  if (!renderTarget_) decodePixels();
  if (!pixels_.empty()) {
    if (!image->initWithRawData(pixels_.data(), pixels_.size(), pixelsWide_, pixelsHigh_)) {
      image->release();
      return nullptr;
    }
    return image;
  }
  image->release();
  if (!renderer) return nullptr;
  return renderer->readTexture(this);
}

void Texture2D::releaseSDLTexture() {
  if (sdlTexture_) {
    // A decode still writing into the texture finishes first; its pixels go with the texture.
    sdlTexture_.waitForFill();
    if (!renderTarget_ && pixels_.empty() && sourceFile_.empty()) {
      // Without its file the texture could not be uploaded again: read it back first where possible.
      if (owner_) {
        if (Image* img = owner_->readTexture(this)) {
          pixels_.assign(img->getData(), img->getData() + img->getDataLen());
          img->release();
        }
      }
    }
    if (owner_) owner_->unregisterTexture(this);
    SDL_DestroyTexture(sdlTexture_);
    sdlTexture_ = nullptr;
  }
  owner_ = nullptr;
}

// --- TextureCache ---------------------------------------------------------------------------------

struct TextureCache::AsyncState {
  // Pending loads share ownership of this state, so the mutex and the cleared scheduler pointer
  // can still be read after the cache itself is gone.
  std::mutex mutex;
  Scheduler* scheduler = nullptr;  // cleared when the cache goes away
};

TextureCache* TextureCache::getInstance() {
  return Director::getInstance()->getTextureCache();
}

TextureCache::TextureCache() : async_(std::make_shared<AsyncState>()) {}

TextureCache::~TextureCache() {
  {
    // Under the lock a worker has either already posted its result or will find the scheduler
    // null; it cannot be caught between the check and the post.
    std::lock_guard<std::mutex> lock(async_->mutex);
    async_->scheduler = nullptr;
  }
  removeAllTextures();
}

std::string TextureCache::resolveImagePath(const std::string& path) {
  return FileUtils::getInstance()->fullPathForImage(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) return nullptr;
  // The path as given is tried first to spare the file lookup. The second search, by resolved
  // path, lets different spellings of one file share a texture.
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  std::string full = resolveImagePath(path);
  if (full.empty()) {
    logMessage("image file not found: " + path);
    return nullptr;
  }
  if (auto it = textures_.find(full); it != textures_.end()) return it->second;
  // A PNG is only measured here; its pixels are decoded when the texture is first drawn.
  auto* lazy = new Texture2D();
  if (lazy->initWithPngFile(full)) return insertTexture(lazy, full);
  lazy->release();
  auto* image = new Image();
  if (!image->initWithImageFile(full)) {
    image->release();
    logMessage("image file could not be decoded: " + full);
    return nullptr;
  }
  Texture2D* texture = adoptImage(image, full);
  image->release();
  return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
  return cacheImage(image, key, false);
}

Texture2D* TextureCache::adoptImage(Image* image, const std::string& key) {
  return cacheImage(image, key, true);
}

Texture2D* TextureCache::cacheImage(Image* image, const std::string& key, bool takePixels) {
  if (!image) return nullptr;
  // An existing entry wins: the new image is ignored even if its pixels differ.
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  auto* texture = new Texture2D();
  if (!(takePixels ? texture->initWithImageMoved(image) : texture->initWithImage(image))) {
    texture->release();
    return nullptr;
  }
  return insertTexture(texture, key);
}

Texture2D* TextureCache::insertTexture(Texture2D* texture, const std::string& key) {
  texture->setPath(key);
  // The key must not be in use, since an overwritten pointer would not be released; the callers
  // look it up first.
  textures_[key] = texture;  // the cache keeps the creation reference
  return texture;
}

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  {
    std::lock_guard<std::mutex> lock(async_->mutex);
    async_->scheduler = scheduler;
  }
#ifdef __EMSCRIPTEN__
  // The page may still be fetching the file: the request is made again once it has arrived.
  if (webResourcePending(path, false)) {
    std::shared_ptr<AsyncState> state = async_;
    webWhenArrived(path, [state, path, callback, this] {
      if (state->scheduler) addImageAsync(path, callback);
    });
    return;
  }
#endif
  std::string full = resolveImagePath(path);
  auto cached = textures_.find(full.empty() ? path : full);
  if (cached != textures_.end() || full.empty()) {
    Texture2D* texture = cached != textures_.end() ? cached->second : nullptr;
    if (!texture) logMessage("image file not found: " + path);
    // Keeps the texture alive until the callback has run, even if it is removed from the cache in
    // between. A missing file is reported the same way, with null.
    if (texture) texture->retain();
    scheduler->runOnMainThread([callback, texture] {
      if (callback) callback(texture);
      if (texture) texture->release();
    });
    return;
  }
  std::shared_ptr<AsyncState> state = async_;
  // May run on its own thread, so it works on its copies and leaves the cache alone; "this" is
  // used only in the step posted to the main thread.
  auto load = [state, full, callback, this] {
    std::ifstream in(full, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string bytes = buffer.str();
    auto* image = new Image();
    bool ok = image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::lock_guard<std::mutex> lock(state->mutex);
    // The cache is gone, so the result is dropped and the callback is not called.
    if (!state->scheduler) {
      image->release();
      return;
    }
    state->scheduler->runOnMainThread([state, image, ok, full, callback, this] {
      Texture2D* texture = nullptr;
      if (ok && state->scheduler) {
        // A PNG stays a file texture: its decoded pixels go once it is uploaded.
        auto* fromFile = new Texture2D();
        // The same file may have entered the cache while this one was being decoded. The cached
        // texture is then used and the new decode discarded.
        if (auto it = textures_.find(full); it != textures_.end()) {
          fromFile->release();
          texture = it->second;
        } else if (fromFile->initWithDecodedPngFile(full, image)) {
          texture = insertTexture(fromFile, full);
        } else {
          fromFile->release();
          // Images that are not PNG, or whose size no longer matches the file, become plain pixel
          // textures.
          texture = adoptImage(image, full);
        }
      } else if (!ok) {
        logMessage("image file could not be decoded: " + full);
      }
      image->release();
      if (callback) callback(texture);
    });
  };
#ifdef __EMSCRIPTEN__
  // The page has no threads: decoded between two steps, after the frame that asked has been drawn.
  webLater(load);
#else
  // Nothing joins this thread; the shared state is what tells it whether the cache still exists.
  std::thread(load).detach();
#endif
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  std::string full = resolveImagePath(key);
  it = textures_.find(full);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
  // Searched by pointer, as the caller has no key. Leaving right after the erase avoids the
  // invalidated iterator, and a texture not listed is not released.
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second == texture) {
      textures_.erase(it);
      texture->release();
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  if (Texture2D* t = getTextureForKey(key)) removeTexture(t);
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the cache's own reference, so no frame or other holder loses its texture.
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() {
  // Moved out first, so the cache is already empty while the textures are being destroyed.
  auto textures = std::move(textures_);
  textures_.clear();
  for (auto& [key, texture] : textures) texture->release();
}

void TextureCache::releaseAllSDLTextures() {
  // Entries and their references stay; the next getSDLTexture uploads again from the kept pixels
  // or the source file.
  for (auto& [key, texture] : textures_) texture->releaseSDLTexture();
}

}  // namespace eng
