// Nine-slice sprites: the corners keep their size, the edges stretch along one axis and the centre
// along both when the content size changes. Cap insets are in the frame's pixels: the rectangle of
// the centre slice, (x, y) measured from the frame's top-left. Without insets the centre third of
// each side stretches.
#pragma once

#include "engine/sprite.h"

namespace eng {

class Scale9Sprite : public Sprite {
 public:
  static Scale9Sprite* create();
  static Scale9Sprite* create(const std::string& file);
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

  void setCapInsets(const Rect& capInsets);
  // The insets in use (the default centre third when none were set).
  Rect getCapInsets() const;
  void setInsetLeft(float v);
  void setInsetTop(float v);
  void setInsetRight(float v);
  void setInsetBottom(float v);
  float getInsetLeft() const;
  float getInsetTop() const;
  float getInsetRight() const;
  float getInsetBottom() const;
  // The same as setContentSize.
  void setPreferredSize(const Size& size) { setContentSize(size); }
  Size getPreferredSize() const { return getContentSize(); }
  // Size of the frame before stretching.
  Size getOriginalSize() const;
  // Off: draws as a plain sprite stretched to the content size.
  void setScale9Enabled(bool enabled) { scale9Enabled_ = enabled; }
  bool isScale9Enabled() const { return scale9Enabled_; }

  void setSpriteFrame(SpriteFrame* frame) override;
  using Sprite::setSpriteFrame;
  void draw(Renderer* renderer, const AffineTransform& transform) override;

 protected:
  Scale9Sprite() = default;

 private:
  bool insetsSet_ = false;
  Rect capInsets_;
  bool scale9Enabled_ = true;
  bool sizeSet_ = false;
  void onContentSizeChanged() override { sizeSet_ = true; }
};

}  // namespace eng
