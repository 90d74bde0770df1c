// An image widget (a sprite, or a nine-slice sprite with scale9 on).
#pragma once

#include "engine/ui/widget.h"

namespace eng {
class Scale9Sprite;
namespace ui {

class ImageView : public Widget {
 public:
  static ImageView* create();
  static ImageView* create(const std::string& image, TextureResType type = TextureResType::LOCAL);
  bool init() override;

  void loadTexture(const std::string& image, TextureResType type = TextureResType::LOCAL);
  const std::string& getTextureFile() const { return file_; }
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& insets);
  // Shows part of the image (pixels, y down).
  void setTextureRect(const Rect& rect);
  Scale9Sprite* getVirtualRenderer() const { return renderer_; }

  void ignoreContentAdaptWithSize(bool ignore) override;

 protected:
  ImageView() = default;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(Widget* widget) const override;
  void onContentSizeChanged() override;

 private:
  Scale9Sprite* renderer_ = nullptr;
  std::string file_;
  TextureResType type_ = TextureResType::LOCAL;
  bool scale9_ = false;
  Rect capInsets_;
};

}  // namespace ui
}  // namespace eng
