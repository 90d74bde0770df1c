/*
 * Draws a push button from three nine-slice sprites, for the normal, pressed and disabled looks,
 * plus a title label made on first use. Which sprite shows depends on the file names loaded so far
 * and on the enabled, bright and highlighted flags. Loading an image, resizing and switching
 * nine-slice mode all lead to layoutParts(), which centres the parts and ends in
 * onPressStateChanged(). That last step sets visibility, tint and final scale, so the content size
 * and file names must be up to date before it runs.
 */
#include "engine/ui/button.h"

#include "engine/scale9_sprite.h"
#include "engine/ui/text.h"
#include "internal.h"
#include "ui_internal.h"

namespace eng::ui {

namespace {
// The title sits one step above the images, so it is drawn over whichever of them is visible.
constexpr int kImageZ = -2;
constexpr int kTitleZ = -1;
const Color3B kDisabledTint(150, 150, 150);
}  // namespace

Button* Button::create() {
  return finishCreate(new Button());
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType type) {
  Button* b = create();
  b->loadTextures(normalImage, selectedImage, disableImage, type);
  return b;
}

// All three sprites are created before the first one is attached, because layoutParts() and
// onPressStateChanged() test only normal_ and then use all three.
bool Button::init() {
  if (!Widget::init()) return false;
  normal_ = Scale9Sprite::create();
  pressed_ = Scale9Sprite::create();
  disabled_ = Scale9Sprite::create();
  for (Scale9Sprite* s : {normal_, pressed_, disabled_}) {
    s->setScale9Enabled(false);
    addProtectedChild(s, kImageZ);
  }
  setTouchEnabled(true);
  onPressStateChanged();
  return true;
}

// Insets equal to Rect::ZERO count as not set and are not pushed to the sprite. Other insets are
// applied again after each load.
void Button::loadInto(Scale9Sprite* sprite, const std::string& file, TextureResType type) {
  loadSpriteImage(sprite, file, type);
  if (!capInsets_.equals(Rect::ZERO)) sprite->setCapInsets(capInsets_);
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(selected, type);
  loadTextureDisabled(disabled, type);
}

// An empty name is ignored, so an image loaded earlier stays. Only the normal image gives the
// button its natural size; the pressed and disabled loaders leave the content size alone.
void Button::loadTextureNormal(const std::string& file, TextureResType type) {
  if (file.empty()) return;
  normalFile_ = file;
  normalType_ = type;
  loadInto(normal_, file, type);
  normalSize_ = normal_->getOriginalSize();
  if (ignoreContentAdaptWithSize_) setContentSize(normalSize_);
  layoutParts();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
  if (file.empty()) return;
  pressedFile_ = file;
  pressedType_ = type;
  loadInto(pressed_, file, type);
  layoutParts();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
  if (file.empty()) return;
  disabledFile_ = file;
  disabledType_ = type;
  loadInto(disabled_, file, type);
  layoutParts();
}

// Nine-slice mode needs a content size of its own, so turning it on drops the size-follows-image
// flag. Turning it off does not bring that flag back.
void Button::setScale9Enabled(bool enabled) {
  scale9_ = enabled;
  for (Scale9Sprite* s : {normal_, pressed_, disabled_}) s->setScale9Enabled(enabled);
  if (enabled) ignoreContentAdaptWithSize_ = false;
  layoutParts();
}

void Button::setCapInsets(const Rect& insets) {
  capInsets_ = insets;
  for (Scale9Sprite* s : {normal_, pressed_, disabled_}) s->setCapInsets(insets);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
  Widget::ignoreContentAdaptWithSize(ignore);
  // Until a normal image has been loaded normalSize_ has no width, and the current content size is
  // kept.
  if (ignore && normalSize_.width > 0) setContentSize(normalSize_);
  layoutParts();
}

void Button::onContentSizeChanged() {
  layoutParts();
}

void Button::layoutParts() {
  if (!normal_) return;
  const Vec2 centre(contentSize_.width / 2, contentSize_.height / 2);
  for (Scale9Sprite* s : {normal_, pressed_, disabled_}) {
    s->setPosition(centre);
    const Size original = s->getOriginalSize();
    if (scale9_) {
      s->setScale(1);
      s->setPreferredSize(contentSize_);
    } else {
      // Outside nine-slice mode the sprite keeps its original size and is fitted by scale instead.
      // The size checks avoid dividing by zero for a sprite without an image.
      s->setPreferredSize(original);
      const bool fit = !ignoreContentAdaptWithSize_ && original.width > 0 && original.height > 0;
      s->setScale(fit ? contentSize_.width / original.width : 1,
                  fit ? contentSize_.height / original.height : 1);
    }
  }
  if (title_) title_->setPosition(centre);
  onPressStateChanged();
}

// Picks the visible sprite. A disabled button without a disabled image falls back to the normal
// one with a grey tint, and a highlighted button without a pressed image keeps the normal one and
// grows.
void Button::onPressStateChanged() {
  if (!normal_) return;
  const bool hasPressed = !pressedFile_.empty();
  const bool hasDisabled = !disabledFile_.empty();
  const bool isDisabled = !enabled_ || !bright_;
  normal_->setVisible(!normalFile_.empty() &&
                      ((isDisabled && !hasDisabled) || (!isDisabled && !(highlighted_ && hasPressed))));
  pressed_->setVisible(!isDisabled && highlighted_ && hasPressed);
  disabled_->setVisible(isDisabled && hasDisabled);
  normal_->setColor(isDisabled && !hasDisabled ? kDisabledTint : Color3B::WHITE);
  // Without a pressed image the button shows that it is pressed by growing a little.
  const float zoom =
      (highlighted_ && !isDisabled && (pressedActionEnabled_ || !hasPressed)) ? 1 + zoomScale_ : 1;
  for (Scale9Sprite* s : {normal_, pressed_, disabled_}) {
    const Size original = s->getOriginalSize();
    const bool fit = !scale9_ && !ignoreContentAdaptWithSize_ && original.width > 0 && original.height > 0;
    // The fit is worked out again here because setScale() replaces the whole scale, and the zoom
    // must be multiplied into it. An image 100 wide in a button 200 wide with zoomScale_ 0.1 gets
    // 2 * 1.1 = 2.2 while zoomed.
    const float sx = fit ? contentSize_.width / original.width : 1,
                sy = fit ? contentSize_.height / original.height : 1;
    s->setScale(sx * zoom, sy * zoom);
  }
  if (title_) title_->setScale(zoom);
}

// Creates the label on first use from the stored font name and size, so both setters also work
// before there is a title. A size of 0 or less is not passed on.
Label* Button::getTitleLabel() {
  if (!title_) {
    title_ = Label::createWithBMFont(titleFont_.empty() ? Text::kDefaultFont : titleFont_, "",
                                     TextHAlignment::CENTER);
    addProtectedChild(title_, kTitleZ);
    title_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
    if (titleFontSize_ > 0) title_->setBMFontSize(titleFontSize_);
  }
  return title_;
}

void Button::setTitleText(const std::string& text) {
  // Clearing the text of a button that has no title must not create a label.
  if (text.empty() && !title_) return;
  getTitleLabel()->setString(text);
}

std::string Button::getTitleText() const {
  return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontName(const std::string& fontFile) {
  titleFont_ = fontFile;
  if (title_) {
    title_->setBMFontFilePath(fontFile);
    if (titleFontSize_ > 0) title_->setBMFontSize(titleFontSize_);
  }
}

void Button::setTitleFontSize(float size) {
  titleFontSize_ = size;
  if (title_) title_->setBMFontSize(size);
}

void Button::setTitleColor(const Color3B& color) {
  getTitleLabel()->setColor(color);
}
Color3B Button::getTitleColor() const {
  return title_ ? title_->getColor() : Color3B::WHITE;
}
void Button::setTitleAlignment(TextHAlignment alignment) {
  getTitleLabel()->setAlignment(alignment);
}

Widget* Button::createCloneInstance() const {
  return Button::create();
}

// The insets go first so that each load applies them, and nine-slice mode follows the loads. Empty
// file names are skipped by the loaders.
void Button::copySpecialProperties(Widget* widget) const {
  auto* b = dynamic_cast<Button*>(widget);
  if (!b) return;
  b->setCapInsets(capInsets_);
  b->loadTextureNormal(normalFile_, normalType_);
  b->loadTexturePressed(pressedFile_, pressedType_);
  b->loadTextureDisabled(disabledFile_, disabledType_);
  b->setScale9Enabled(scale9_);
  b->setPressedActionEnabled(pressedActionEnabled_);
  b->setZoomScale(zoomScale_);
  if (title_) {
    // The font fields are written directly before setTitleText(), since that call may create the
    // label and reads them then.
    b->titleFont_ = titleFont_;
    b->titleFontSize_ = titleFontSize_;
    b->setTitleText(title_->getString());
    b->setTitleColor(title_->getColor());
  }
}

}  // namespace eng::ui
