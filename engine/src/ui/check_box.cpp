/*
 * Shows a two-state box built from up to five sprites: a background, a cross, and variants for the
 * pressed and disabled looks. Sprites are created only for images that are given, so a null
 * pointer means that look was not supplied. Loading, selecting and press changes all end in
 * updateLook(), which centres the sprites and chooses the visible ones. Only a finished tap
 * reports to the callback; setSelected() changes the state silently.
 */
#include "engine/ui/check_box.h"

#include "engine/sprite.h"
#include "internal.h"
#include "ui_internal.h"

namespace eng::ui {

CheckBox* CheckBox::create() {
  return finishCreate(new CheckBox());
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
  return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
  CheckBox* c = create();
  c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
  return c;
}

bool CheckBox::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

// Fills one slot: sprite pointer and file name are passed by reference so that all five images
// share this code. An empty name leaves the slot as it was, and a second load reuses the existing
// sprite.
void CheckBox::load(Sprite*& sprite, std::string& fileSlot, const std::string& file, TextureResType type,
                    int z) {
  if (file.empty()) return;
  fileSlot = file;
  resType_ = type;
  if (!sprite) {
    sprite = Sprite::create();
    addProtectedChild(sprite, z);
  }
  loadSpriteImage(sprite, file, type);
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
  load(background_, files_[0], background, type, -5);
  load(backgroundSelected_, files_[1], backgroundSelected, type, -4);
  load(cross_, files_[2], cross, type, -3);
  load(backgroundDisabled_, files_[3], backgroundDisabled, type, -4);
  load(crossDisabled_, files_[4], crossDisabled, type, -3);
  // The size is set before updateLook(), which takes the centre from it.
  if (background_ && ignoreContentAdaptWithSize_) setContentSize(background_->getContentSize());
  updateLook();
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
  load(background_, files_[0], file, type, -5);
  if (background_ && ignoreContentAdaptWithSize_) setContentSize(background_->getContentSize());
  updateLook();
}

void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) {
  load(cross_, files_[2], file, type, -3);
  updateLook();
}

void CheckBox::setSelected(bool selected) {
  selected_ = selected;
  updateLook();
}

void CheckBox::onPressStateChanged() {
  updateLook();
}

// The plain background gives way to a variant only if that variant was loaded, and the cross does
// the same for its disabled form. A selected, disabled box without a disabled cross thus still
// shows cross_.
void CheckBox::updateLook() {
  const Vec2 centre(contentSize_.width / 2, contentSize_.height / 2);
  const bool disabled = !enabled_ || !bright_;
  auto show = [&](Sprite* s, bool visible) {
    if (!s) return;
    s->setPosition(centre);
    s->setVisible(visible);
  };
  show(background_, !(disabled && backgroundDisabled_) && !(highlighted_ && backgroundSelected_));
  show(backgroundSelected_, highlighted_ && !disabled);
  show(backgroundDisabled_, disabled);
  show(cross_, selected_ && !(disabled && crossDisabled_));
  show(crossDisabled_, selected_ && disabled);
}

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
  // Read before the base handler runs, because ending the touch may reset these flags.
  const bool wasInside = touching_ && highlighted_;
  Widget::onTouchEnded(touch, event);
  if (!wasInside || !enabled_) return;
  // A tap toggles and reports the new state.
  setSelected(!selected_);
  // The callback may remove the box from its parent. The extra reference keeps the object alive
  // until the call returns.
  retain();
  if (eventCallback_) eventCallback_(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
  release();
}

Widget* CheckBox::createCloneInstance() const {
  return CheckBox::create();
}

void CheckBox::copySpecialProperties(Widget* widget) const {
  auto* c = dynamic_cast<CheckBox*>(widget);
  if (!c) return;
  c->loadTextures(files_[0], files_[1], files_[2], files_[3], files_[4], resType_);
  c->setSelected(selected_);
}

}  // namespace eng::ui
