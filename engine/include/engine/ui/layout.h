// A container widget with an optional background (colour or image) and optional clipping of its
// children to its content rectangle.
#pragma once

#include "engine/ui/widget.h"

namespace eng {
class Scale9Sprite;
class LayerColor;
namespace ui {

class Layout : public Widget {
 public:
  enum class BackGroundColorType { NONE, SOLID };
  enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL };

  static Layout* create();
  bool init() override;

  void setBackGroundColorType(BackGroundColorType type);
  BackGroundColorType getBackGroundColorType() const { return colorType_; }
  void setBackGroundColor(const Color3B& color);
  const Color3B& getBackGroundColor() const { return backgroundColor_; }
  void setBackGroundColorOpacity(std::uint8_t opacity);
  std::uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }
  void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
  void setBackGroundImageScale9Enabled(bool enabled);
  void setBackGroundImageCapInsets(const Rect& insets);
  void removeBackGroundImage();
  // Clips children to the content rectangle (its bounding box on screen when rotated).
  void setClippingEnabled(bool enabled) { clipping_ = enabled; }
  bool isClippingEnabled() const { return clipping_; }
  // VERTICAL and HORIZONTAL stack children from the top (left) in child order.
  void setLayoutType(Type type);
  Type getLayoutType() const { return layoutType_; }
  virtual void doLayout();
  void requestDoLayout() { layoutDirty_ = true; }

  void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentTransformDirty) override;

 protected:
  Layout() = default;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(Widget* widget) const override;
  void onContentSizeChanged() override;

  BackGroundColorType colorType_ = BackGroundColorType::NONE;
  Color3B backgroundColor_;
  std::uint8_t backgroundOpacity_ = 255;
  std::string backgroundImageFile_;
  TextureResType backgroundImageType_ = TextureResType::LOCAL;
  bool backgroundScale9_ = false;
  Rect backgroundInsets_;
  LayerColor* colorRenderer_ = nullptr;
  Scale9Sprite* imageRenderer_ = nullptr;
  bool clipping_ = false;
  Type layoutType_ = Type::ABSOLUTE;
  bool layoutDirty_ = false;
};

}  // namespace ui
}  // namespace eng
