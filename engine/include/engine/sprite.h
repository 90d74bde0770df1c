// Sprites: one textured quad drawn with the node's full affine transform, tinted by the displayed
// colour and opacity. Anchor (0.5, 0.5) by default; content size = the frame's original size.
//
// Missing resources: `create(file)`, `createWithSpriteFrameName(name)` and `setSpriteFrame(name)` print
// one line on stderr naming what is missing and show a magenta placeholder box (never nullptr).
// Callers that must know whether a file exists use `createIfExists(file)`, which returns nullptr for
// a missing or undecodable file.
#pragma once

#include <string>

#include "engine/node.h"

namespace eng {

class SpriteFrame;
class Texture2D;
struct RegionChange;

class Sprite : public Node {
 public:
  // Size of the placeholder shown for a missing image or frame.
  static constexpr float kPlaceholderSize = 64;

  // An empty sprite (draws nothing until given a frame or texture).
  static Sprite* create();
  static Sprite* create(const std::string& file);
  // `rect` in texture pixels, y down.
  static Sprite* create(const std::string& file, const Rect& rect);
  static Sprite* createIfExists(const std::string& file);
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  // A null frame gives the placeholder.
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  ~Sprite() override;

  bool init() override;
  bool initWithFile(const std::string& file);
  bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithSpriteFrameName(const std::string& frameName);
  bool initWithTexture(Texture2D* texture);
  bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);

  virtual void setSpriteFrame(SpriteFrame* frame);
  virtual void setSpriteFrame(const std::string& frameName);
  // The frame shown (a frame made from the texture and rect when the sprite was made that way).
  virtual SpriteFrame* getSpriteFrame() const;
  // Shows the whole texture; sets the content size to it.
  virtual void setTexture(Texture2D* texture);
  virtual void setTexture(const std::string& file);
  virtual Texture2D* getTexture() const;
  // Shows `rect` (texture pixels, y down) of the current texture.
  virtual void setTextureRect(const Rect& rect);
  virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }
  bool isFrameDisplayed(SpriteFrame* frame) const;

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }
  void setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    markFrameChanged();
  }
  const BlendFunc& getBlendFunc() const { return blendFunc_; }
  // True while the sprite shows the missing-resource box.
  bool isPlaceholder() const { return placeholder_; }

  void draw(Renderer* renderer, const AffineTransform& transform) override;

 protected:
  Sprite();
  void showPlaceholder(const std::string& what);
  // The quad's corners in content space and its texture coordinates, honouring trimming offsets,
  // rotation and flips. Index order: bottom-left, bottom-right, top-left, top-right.
  void quadGeometry(Vec2 corners[4], Vec2 uvs[4]) const;
  Texture2D* resolveTexture() const;
  // How the shown frame differs from the one before it in its loop, when it tells (see SpriteFrame).
  bool changeFromFrameBefore(Texture2D* texture, RegionChange& change) const;

  SpriteFrame* frame_ = nullptr;
  mutable Texture2D* texture_ = nullptr;
  Rect rect_;
  bool rectRotated_ = false;
  Vec2 frameOffset_;
  bool flippedX_ = false;
  bool flippedY_ = false;
  bool placeholder_ = false;
  BlendFunc blendFunc_;
};

}  // namespace eng
