// A button: normal, pressed and disabled images (nine-slice when scale9 is on) and a bitmap-font
// title centred on it.
#pragma once

#include "engine/label.h"
#include "engine/ui/widget.h"

namespace eng {
class Scale9Sprite;
namespace ui {

// Each of the three looks has its own sprite, file name and resource type, so one image can be
// replaced without touching the other two. The constructor is protected, so outside code gets its
// buttons from create().
class Button : public Widget {
 public:
  static Button* create();
  static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                        const std::string& disableImage = "", TextureResType type = TextureResType::LOCAL);
  bool init() override;

  // One type covers all three names. To mix types, call the single loaders below, which each take
  // their own.
  void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled = "",
                    TextureResType type = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& insets);

  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  // A .fnt file.
  void setTitleFontName(const std::string& fontFile);
  // Returns a reference to the member, so copy it if it must outlive the button or the next font
  // change. getTitleText() returns a copy instead.
  const std::string& getTitleFontName() const { return titleFont_; }
  void setTitleFontSize(float size);
  float getTitleFontSize() const { return titleFontSize_; }
  void setTitleColor(const Color3B& color);
  Color3B getTitleColor() const;
  void setTitleAlignment(TextHAlignment alignment);
  // Created on first use of a title.
  Label* getTitleLabel();
  // Goes through getTitleLabel(), so even a caller that only wants to look can cause the label to
  // be created.
  Label* getTitleRenderer() { return getTitleLabel(); }
  // Scale on press (1.1 by default when enabled).
  void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
  void setZoomScale(float scale) { zoomScale_ = scale; }
  float getZoomScale() const { return zoomScale_; }
  Size getNormalTextureSize() const { return normalSize_; }
  Scale9Sprite* getRendererNormal() const { return normal_; }

  void ignoreContentAdaptWithSize(bool ignore) override;

 protected:
  Button() = default;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(Widget* widget) const override;
  void onPressStateChanged() override;
  void onContentSizeChanged() override;

 private:
  void loadInto(Scale9Sprite* sprite, const std::string& file, TextureResType type);
  void layoutParts();

  Scale9Sprite* normal_ = nullptr;
  Scale9Sprite* pressed_ = nullptr;
  Scale9Sprite* disabled_ = nullptr;
  std::string normalFile_, pressedFile_, disabledFile_;
  TextureResType normalType_ = TextureResType::LOCAL, pressedType_ = TextureResType::LOCAL,
                 disabledType_ = TextureResType::LOCAL;
  Size normalSize_;
  bool scale9_ = false;
  Rect capInsets_;
  // Null until a title is first used, so code that only reads the title must allow for null.
  Label* title_ = nullptr;
  std::string titleFont_;
  float titleFontSize_ = 0;
  bool pressedActionEnabled_ = false;
  // The extra scale added to 1 while pressed, not the whole factor: 0.1 gives the default of 1 +
  // 0.1 = 1.1.
  float zoomScale_ = 0.1f;
};

}  // namespace ui
}  // namespace eng
