// Sprite frames (a rectangle of a texture) and the frame cache that reads sprite-sheet .plist files.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace eng {

class Texture2D;
namespace plist {
struct Value;
}

class SpriteFrame : public Ref {
 public:
  // `rect` is in texture pixels, y down from the top of the texture.
  static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
  static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated,
                             const Vec2& offset, const Size& originalSize);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize);
  ~SpriteFrame() override;

  // Frame rectangle in the texture (pixels). For a rotated frame the stored rectangle in the texture
  // is this one with width and height swapped.
  const Rect& getRect() const { return rect_; }
  const Rect& getRectInPixels() const { return rect_; }
  void setRect(const Rect& rect) { rect_ = rect; }
  bool isRotated() const { return rotated_; }
  // Offset of the trimmed rectangle's centre from the original image's centre (y up).
  const Vec2& getOffset() const { return offset_; }
  // Untrimmed size; the content size of a sprite showing this frame.
  const Size& getOriginalSize() const { return originalSize_; }
  // The texture, loaded through the texture cache on first call for frames of a sheet (so a sheet's
  // image is decoded only when one of its frames is drawn or measured). nullptr when it cannot load.
  Texture2D* getTexture();
  void setTexture(Texture2D* texture);
  const std::string& getTextureFileName() const { return textureFile_; }
  bool hasTextureLoaded() const { return texture_ != nullptr; }
  SpriteFrame* clone() const;

  // A frame of a loop may tell which frame (by its name in the cache) comes before it and where the two
  // pictures differ (rectangles in frame pixels from the top-left, y down; the texels around the frame
  // that filtering reads count as its own). When the two are at the same place of textures of one size,
  // a sprite swapping one for the other redraws only there. Empty when nothing is told.
  void setChangedFrom(const std::string& frameName, std::vector<Rect> rects);
  const std::string& getChangedFrom() const { return changedFrom_; }
  const std::vector<Rect>& getChangedRects() const { return changedRects_; }

 private:
  SpriteFrame() = default;
  std::string textureFile_;
  Texture2D* texture_ = nullptr;
  bool textureLoadFailed_ = false;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  std::string changedFrom_;
  std::vector<Rect> changedRects_;
};

class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();
  static void destroyInstance();

  // Reads the frame list of a sheet at once; its texture (the metadata's textureFileName, else the
  // .png beside the .plist) is decoded only when first needed. A missing or malformed file: one
  // message on stderr naming it, false. Loading the same file again does nothing.
  bool addSpriteFramesWithFile(const std::string& plist);
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
  // Parses plist text that has already been read; `textureFile` is the sheet's image.
  bool addSpriteFramesWithFileContent(const std::string& plistContent, const std::string& textureFile);
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  // nullptr when absent (nothing is printed: callers probe with it).
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeSpriteFrames();
  // Drops frames nothing else retains.
  void removeUnusedSpriteFrames();
  std::size_t getSpriteFrameCount() const { return frames_.size(); }

 private:
  SpriteFrameCache() = default;
  ~SpriteFrameCache();
  // `sheetDir` is where textures named by single frames are looked for first ("" when none).
  bool addFramesFromRoot(const plist::Value& root, const std::string& texture, const std::string& plistKey,
                         const std::string& sheetDir);
  std::unordered_map<std::string, SpriteFrame*> frames_;
  // plist key -> names of its frames
  std::unordered_map<std::string, std::unordered_set<std::string>> framesOfFile_;
};

}  // namespace eng
