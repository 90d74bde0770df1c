// Layers are plain nodes whose content size is the visible size when created; LayerColor fills its
// content rectangle with one colour.
#pragma once

#include "engine/node.h"

namespace eng {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

class LayerColor : public Layer {
 public:
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  bool initWithColor(const Color4B& color, float width, float height);
  void draw(Renderer* renderer, const AffineTransform& transform) override;
  void setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    markFrameChanged();
  }
  const BlendFunc& getBlendFunc() const { return blendFunc_; }

 private:
  BlendFunc blendFunc_;
};

}  // namespace eng
