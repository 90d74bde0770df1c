// Textures and the texture cache. A texture loaded from a PNG file knows its pixel size from the file's
// header and decodes the pixels only when they are first needed (usually its first draw). It keeps one
// decoded copy: the CPU pixels until the renderer uploads them, then only the uploaded texture. On the
// software renderer a file texture decodes straight into the uploaded texture's pixels, so no second
// copy exists even while it goes up. A texture whose file can be decoded again gives up its CPU pixels
// after the upload even on the software renderer, and decodes them once more if CPU blending asks.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/image.h"
#include "engine/math.h"
#include "engine/ref.h"

struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Renderer;

class Texture2D : public Ref {
 public:
  Texture2D();
  ~Texture2D() override;

  // Takes a copy of the image's pixels.
  [[nodiscard]] bool initWithImage(Image* image);
  // Takes the image's pixels without copying them; the image is left empty.
  [[nodiscard]] bool initWithImageMoved(Image* image);
  // A texture for a PNG file (a resolved full path) that decodes its pixels on first use. False (and
  // nothing changed) when the file is not a readable PNG.
  [[nodiscard]] bool initWithPngFile(const std::string& fullPath);
  // A render-target texture (used by RenderTexture); needs a renderer.
  [[nodiscard]] bool initAsRenderTarget(Renderer* renderer, int pixelsWide, int pixelsHigh);

  int getPixelsWide() const { return pixelsWide_; }
  int getPixelsHigh() const { return pixelsHigh_; }
  // In points, which are pixels in this engine.
  Size getContentSize() const {
    return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
  }
  bool hasPremultipliedAlpha() const { return false; }
  // Linear filtering (the default) or nearest-pixel sampling.
  void setAntiAliasTexParameters();
  void setAliasTexParameters();
  bool isAntiAliased() const { return antiAlias_; }
  // The key this texture has in the texture cache ("" when it is not cached).
  const std::string& getPath() const { return path_; }
  void setPath(const std::string& path) { path_ = path; }
  bool isRenderTarget() const { return renderTarget_; }

  // The SDL texture for `renderer`, uploading the pixels on first use; nullptr when it cannot be made.
  SDL_Texture* getSDLTexture(Renderer* renderer);
  // Reads the pixels back (from the kept or decoded pixels, or from the GPU for render targets).
  Image* newImage(Renderer* renderer);
  // The RGBA pixels, decoding them first for a file texture; nullptr for a texture that exists only on
  // the GPU (a render target, or an uploaded texture made from an image).
  const std::vector<unsigned char>* getPixels() const;
  // Whether decoded pixels are held on the CPU right now (for checking the memory a texture keeps).
  bool hasDecodedPixels() const { return !pixels_.empty(); }
  // The file the pixels are decoded from ("" for textures made from images).
  const std::string& getSourceFile() const { return sourceFile_; }
  // For a file texture that will have to decode its pixels: starts decoding them on a worker thread
  // now, and the first use takes the result (waiting for it if need be). Nothing for other textures.
  // The director does this for every texture a frame is about to draw, so that the sheets a frame
  // shows for the first time decode side by side.
  void prefetchPixels();
  // A number that changes whenever what the texture shows may have changed (new pixels, a draw into a
  // render target, another filtering); unique across textures, so a texture made at the address of a
  // deleted one does not pass for it.
  std::uint64_t getContentVersion() const { return contentVersion_; }
  void markContentChanged();
  // Drops the uploaded copy (for example after the renderer was recreated); pixels stay available
  // only while the texture has not been uploaded yet or was made from an image that is kept.
  void releaseSDLTexture();

 private:
  friend class Renderer;
  friend class TextureCache;
  // A file texture whose pixels were decoded already (from a load in the background): it holds them
  // until its upload and can decode the file again afterwards. False when the image is not the file's
  // size.
  bool initWithDecodedPngFile(const std::string& fullPath, Image* image);
  int pixelsWide_ = 0;
  int pixelsHigh_ = 0;
  bool antiAlias_ = true;
  bool renderTarget_ = false;
  // Decodes the source file into pixels_ when they are not held; false when there is nothing to decode
  // or the file cannot be decoded (reported once).
  bool decodePixels() const;
  // The source file decoded to an RGBA32 surface of this texture's size (the caller frees it), or
  // nullptr with one message the first time it fails.
  SDL_Surface* decodeSourceFile() const;

  std::string path_;
  std::string sourceFile_;
  // Decoded lazily from sourceFile_, also from const readers.
  mutable std::vector<unsigned char> pixels_;
  mutable bool decodeFailed_ = false;
  // Waits for a decode into the locked texture (see SDLTextureSlot) and unlocks it; false, with the
  // texture dropped, when it failed. True when none is going on.
  bool finishFill();
  // On the software renderer: a locked streaming texture that a worker fills from the source file
  // (started now when `background`, else filled before returning); false when it cannot be made.
  bool startFill(Renderer* renderer, bool background);

  // The uploaded SDL texture. While a worker decodes the source file straight into its pixels (the
  // texture is locked meanwhile and not drawn), replacing it waits for the worker first: the renderer
  // forgets and destroys its textures when it goes, and must not free pixels still being written.
  class SDLTextureSlot {
   public:
    SDLTextureSlot& operator=(SDL_Texture* texture) {
      waitForFill();
      texture_ = texture;
      return *this;
    }
    operator SDL_Texture*() const { return texture_; }
    void setFill(std::future<bool> fill) { fill_ = std::move(fill); }
    bool isFilling() const { return fill_.valid(); }
    // Whether the fill going on (if any) decoded the whole picture; afterwards none goes on.
    bool waitForFill() { return fill_.valid() ? fill_.get() : true; }

   private:
    SDL_Texture* texture_ = nullptr;
    std::future<bool> fill_;
  };

  // A decode started by prefetchPixels(); taken by the next decodeSourceFile().
  mutable std::future<SDL_Surface*> prefetched_;
  SDLTextureSlot sdlTexture_;
  Renderer* owner_ = nullptr;
  std::uint64_t contentVersion_ = 0;
};

class TextureCache {
 public:
  // The director's cache.
  static TextureCache* getInstance();
  TextureCache();
  ~TextureCache();

  // Loads (or returns the cached) texture for a file name resolved through FileUtils. A name with an
  // extension other than .png falls back to the .png of the same stem when the file itself is
  // missing. Missing or undecodable: one message on stderr naming the file, nullptr.
  Texture2D* addImage(const std::string& path);
  // Caches a texture made from `image` under `key` (an existing key returns the cached texture).
  Texture2D* addImage(Image* image, const std::string& key);
  // Decodes on a worker thread; `callback` runs on the main thread (during a later frame) with the
  // texture, or nullptr when the file could not be loaded.
  void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
  Texture2D* getTextureForKey(const std::string& key) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  // Drops cached textures nothing else retains.
  void removeUnusedTextures();
  void removeAllTextures();
  // Forgets every uploaded SDL texture (after the renderer is recreated).
  void releaseAllSDLTextures();
  std::size_t getTextureCount() const { return textures_.size(); }
  // The key a file name is cached under: its full path after resolution ("" when it does not exist).
  static std::string resolveImagePath(const std::string& path);

 private:
  struct AsyncState;
  // Like addImage(Image*, key) but takes the image's pixels instead of copying them.
  Texture2D* adoptImage(Image* image, const std::string& key);
  Texture2D* cacheImage(Image* image, const std::string& key, bool takePixels);
  Texture2D* insertTexture(Texture2D* texture, const std::string& key);
  std::unordered_map<std::string, Texture2D*> textures_;
  std::shared_ptr<AsyncState> async_;
};

}  // namespace eng
