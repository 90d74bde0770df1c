/*
 * Shows one image that fills the whole widget through a single nine-slice sprite. The widget
 * either takes its size from the image or keeps its own size and stretches the image to it,
 * depending on ignoreContentAdaptWithSize_. Changes to the image or its mode end in
 * onContentSizeChanged(), which centres the sprite and gives it the widget's size.
 */
#include "engine/ui/image_view.h"

#include "engine/scale9_sprite.h"
#include "internal.h"
#include "ui_internal.h"

namespace eng::ui {

ImageView* ImageView::create() {
  return finishCreate(new ImageView());
}

ImageView* ImageView::create(const std::string& image, TextureResType type) {
  ImageView* v = create();
  v->loadTexture(image, type);
  return v;
}

bool ImageView::init() {
  if (!Widget::init()) return false;
  renderer_ = Scale9Sprite::create();
  renderer_->setScale9Enabled(false);
  addProtectedChild(renderer_, -1);
  return true;
}

void ImageView::loadTexture(const std::string& image, TextureResType type) {
  if (image.empty()) return;
  file_ = image;
  type_ = type;
  loadSpriteImage(renderer_, image, type);
  if (!capInsets_.equals(Rect::ZERO)) renderer_->setCapInsets(capInsets_);
  if (ignoreContentAdaptWithSize_) setContentSize(renderer_->getOriginalSize());
  // Called directly because a widget with a fixed size does not go through setContentSize() above,
  // yet the new image must still be stretched to it.
  onContentSizeChanged();
}

void ImageView::setScale9Enabled(bool enabled) {
  scale9_ = enabled;
  renderer_->setScale9Enabled(enabled);
  // A nine-sliced image is meant to fill a chosen size, so the widget stops following the image.
  if (enabled) ignoreContentAdaptWithSize_ = false;
  onContentSizeChanged();
}

void ImageView::setCapInsets(const Rect& insets) {
  capInsets_ = insets;
  renderer_->setCapInsets(insets);
}

void ImageView::setTextureRect(const Rect& rect) {
  renderer_->setTextureRect(rect);
  // The part shown now counts as the image: a 32 by 16 rectangle makes the widget 32 by 16.
  if (ignoreContentAdaptWithSize_) setContentSize(rect.size);
  onContentSizeChanged();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
  Widget::ignoreContentAdaptWithSize(ignore);
  if (ignore) setContentSize(renderer_->getOriginalSize());
  onContentSizeChanged();
}

void ImageView::onContentSizeChanged() {
  // A size change during Widget::init() would come before the sprite exists.
  if (!renderer_) return;
  renderer_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
  // The image fills the widget: nine-sliced, or stretched.
  renderer_->setPreferredSize(contentSize_);
}

Widget* ImageView::createCloneInstance() const {
  return ImageView::create();
}

void ImageView::copySpecialProperties(Widget* widget) const {
  auto* v = dynamic_cast<ImageView*>(widget);
  if (!v) return;
  v->setCapInsets(capInsets_);
  v->loadTexture(file_, type_);
  v->setScale9Enabled(scale9_);
}

}  // namespace eng::ui
