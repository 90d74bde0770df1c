/*
 * Provides a container widget with an optional colour layer and image behind its children,
 * optional clipping, and automatic stacking in a column or row. Size and type changes only set
 * layoutDirty_; the children are placed by doLayout() at the next visit, before they are drawn.
 * The background setters store their values even while no renderer exists, so they can be called
 * in different orders and still take effect.
 */
#include "engine/ui/layout.h"

#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/scale9_sprite.h"
#include "internal.h"

namespace eng::ui {

namespace {
// The image lies over the colour, and both have negative orders to stay behind content at zero or
// above.
constexpr int kColorZ = -2;
constexpr int kImageZ = -1;
}  // namespace

Layout* Layout::create() {
  return finishCreate(new Layout());
}

bool Layout::init() {
  if (!Widget::init()) return false;
  anchorPoint_ = Vec2::ANCHOR_BOTTOM_LEFT;
  return true;
}

// NONE removes the layer but keeps colour and opacity in their fields, so another type can bring
// it back unchanged. The other types share one plain colour layer.
void Layout::setBackGroundColorType(BackGroundColorType type) {
  colorType_ = type;
  if (type == BackGroundColorType::NONE) {
    if (colorRenderer_) {
      removeProtectedChild(colorRenderer_);
      colorRenderer_ = nullptr;
    }
    return;
  }
  if (!colorRenderer_) {
    colorRenderer_ = LayerColor::create(Color4B(backgroundColor_, backgroundOpacity_), contentSize_.width,
                                        contentSize_.height);
    addProtectedChild(colorRenderer_, kColorZ);
  }
  colorRenderer_->setColor(backgroundColor_);
  colorRenderer_->setOpacity(backgroundOpacity_);
}

void Layout::setBackGroundColor(const Color3B& color) {
  backgroundColor_ = color;
  if (colorRenderer_) colorRenderer_->setColor(color);
}

void Layout::setBackGroundColorOpacity(std::uint8_t opacity) {
  backgroundOpacity_ = opacity;
  if (colorRenderer_) colorRenderer_->setOpacity(opacity);
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
  if (file.empty()) {
    removeBackGroundImage();
    return;
  }
  backgroundImageFile_ = file;
  backgroundImageType_ = type;
  // The sprite is created once and later given new images. Mode and insets are then applied again,
  // and the size step comes last because it depends on the mode.
  if (!imageRenderer_) {
    imageRenderer_ = type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(file)
                                                   : Scale9Sprite::create(file);
    imageRenderer_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addProtectedChild(imageRenderer_, kImageZ);
  } else if (type == TextureResType::PLIST) {
    imageRenderer_->setSpriteFrame(file);
  } else {
    imageRenderer_->setTexture(file);
  }
  imageRenderer_->setScale9Enabled(backgroundScale9_);
  if (!backgroundInsets_.equals(Rect::ZERO)) imageRenderer_->setCapInsets(backgroundInsets_);
  onContentSizeChanged();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
  backgroundScale9_ = enabled;
  if (imageRenderer_) imageRenderer_->setScale9Enabled(enabled);
  onContentSizeChanged();
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
  backgroundInsets_ = insets;
  if (imageRenderer_) imageRenderer_->setCapInsets(insets);
}

void Layout::removeBackGroundImage() {
  if (imageRenderer_) removeProtectedChild(imageRenderer_);
  // The pointer must be cleared with the removal, as null is how the other methods know there is
  // no image.
  imageRenderer_ = nullptr;
  backgroundImageFile_.clear();
}

void Layout::onContentSizeChanged() {
  if (colorRenderer_) colorRenderer_->setContentSize(contentSize_);
  if (imageRenderer_) {
    imageRenderer_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
    if (backgroundScale9_) {
      imageRenderer_->setPreferredSize(contentSize_);
    } else {
      // Without nine-slicing the image keeps its own size in the middle of the container.
      imageRenderer_->setPreferredSize(imageRenderer_->getOriginalSize());
    }
  }
  layoutDirty_ = true;
}

void Layout::setLayoutType(Type type) {
  layoutType_ = type;
  layoutDirty_ = true;
}

// Stacks children edge to edge by their scaled size, from the top down or from the left. Hidden
// children take up room too. In a container 300 high, a child 50 high with anchor y 0.5 lands at
// 300 - 50 + 25 = 275, and the next one starts at 250. The other axis keeps the child's own
// position.
void Layout::doLayout() {
  if (!layoutDirty_) return;
  // Cleared before the ABSOLUTE check, so a free layout does not come back here on each frame.
  layoutDirty_ = false;
  if (layoutType_ == Type::ABSOLUTE) return;
  sortAllChildren();
  float cursor = layoutType_ == Type::VERTICAL ? contentSize_.height : 0;
  for (Node* child : children_) {
    const Size s(child->getContentSize().width * child->getScaleX(),
                 child->getContentSize().height * child->getScaleY());
    const Vec2 a = child->getAnchorPoint();
    if (layoutType_ == Type::VERTICAL) {
      child->setPosition(child->getPositionX(), cursor - s.height + s.height * a.y);
      cursor -= s.height;
    } else {
      child->setPosition(cursor + s.width * a.x, child->getPositionY());
      cursor += s.width;
    }
  }
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentTransformDirty) {
  if (!visible_) return;
  doLayout();
  if (!clipping_) {
    Widget::visit(renderer, parentTransform, parentTransformDirty);
    return;
  }
  const AffineTransform world = parentTransform * getNodeToParentTransform();
  // The clip covers the children and background drawn by Widget::visit(), and each push needs its
  // matching pop.
  renderer->pushClip(world.apply(Rect(0, 0, contentSize_.width, contentSize_.height)));
  Widget::visit(renderer, parentTransform, parentTransformDirty);
  renderer->popClip();
}

Widget* Layout::createCloneInstance() const {
  return Layout::create();
}

// Colour and opacity are copied before the type, which creates the layer from them. Nine-slice
// mode and insets likewise precede the image, so that loading it applies them.
void Layout::copySpecialProperties(Widget* widget) const {
  auto* l = dynamic_cast<Layout*>(widget);
  if (!l) return;
  l->setBackGroundColor(backgroundColor_);
  l->setBackGroundColorOpacity(backgroundOpacity_);
  l->setBackGroundColorType(colorType_);
  l->setBackGroundImageScale9Enabled(backgroundScale9_);
  l->setBackGroundImageCapInsets(backgroundInsets_);
  if (!backgroundImageFile_.empty()) l->setBackGroundImage(backgroundImageFile_, backgroundImageType_);
  l->setClippingEnabled(clipping_);
  l->setLayoutType(layoutType_);
}

}  // namespace eng::ui
