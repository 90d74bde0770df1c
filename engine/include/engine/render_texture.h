// Render-to-texture: an off-screen RGBA target of a pixel size. Between begin() and end() nodes
// drawn with visit() land in it, with (0, 0) at its bottom-left and one point per pixel.
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"

namespace eng {

class Image;
class Sprite;
class Texture2D;

class RenderTexture : public Node {
 public:
  // nullptr when no renderer can be made.
  static RenderTexture* create(int width, int height);
  ~RenderTexture() override;

  bool initWithWidthAndHeight(int width, int height);
  // Channel values in [0, 1].
  void beginWithClear(float r, float g, float b, float a);
  void begin();
  void end();
  void clear(float r, float g, float b, float a);
  // The sprite that shows the texture (a child of this node, drawn when this node is visited).
  Sprite* getSprite() const { return sprite_; }
  void setSprite(Sprite* sprite);
  Texture2D* getTexture() const;
  // A copy of the pixels (rows from the top); the caller owns the returned reference (release it).
  Image* newImage();
  // Writes the target into the writable directory as PNG or JPEG by the extension of `fileName`
  // (a bare name; a path below the writable directory is accepted too). `isRGBA` false drops alpha.
  // The pixels are read at once; encoding and writing run on a worker thread, and `callback` runs on
  // the main thread during a later frame with the full path written ("" when writing failed).
  bool saveToFile(const std::string& fileName, bool isRGBA = true,
                  const std::function<void(RenderTexture*, const std::string&)>& callback = nullptr);
  // The same, with the format given; the extension of `fileName` is kept as it is.
  bool saveToFile(const std::string& fileName, bool isPng, bool isRGBA,
                  const std::function<void(RenderTexture*, const std::string&)>& callback);

 protected:
  RenderTexture() = default;

 private:
  bool saveImage(Image* image, const std::string& fullPath, bool isPng, bool isRGBA,
                 const std::function<void(RenderTexture*, const std::string&)>& callback);
  Texture2D* texture_ = nullptr;
  Sprite* sprite_ = nullptr;
  bool begun_ = false;
};

}  // namespace eng
