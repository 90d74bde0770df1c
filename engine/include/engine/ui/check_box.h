// A check box: a background and a cross (the tick) shown when selected. A tap toggles it and reports
// SELECTED or UNSELECTED; setSelected does not report.
#pragma once

#include <functional>

#include "engine/ui/widget.h"

namespace eng {
class Sprite;
namespace ui {

// Five sprites cover the background and the cross in their different states, and selected_ holds
// the tick itself. The look also has to be refreshed after a resize, which is why the size hook
// calls updateLook().
class CheckBox : public Widget {
 public:
  enum class EventType { SELECTED, UNSELECTED };
  using EventCallback = std::function<void(Ref*, EventType)>;

  static CheckBox* create();
  static CheckBox* create(const std::string& background, const std::string& cross,
                          TextureResType type = TextureResType::LOCAL);
  // The order differs from the short form: the second name here is the selected background and the
  // cross comes third, while create(a, b) takes b as the cross. All are strings, so the compiler
  // won't catch a mix-up.
  static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                          const std::string& cross, const std::string& backgroundDisabled,
                          const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
  bool init() override;

  void loadTextures(const std::string& background, const std::string& backgroundSelected,
                    const std::string& cross, const std::string& backgroundDisabled,
                    const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
  void loadTextureBackGround(const std::string& file, TextureResType type = TextureResType::LOCAL);
  void loadTextureFrontCross(const std::string& file, TextureResType type = TextureResType::LOCAL);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  // There is one callback slot, so a second call replaces the first listener.
  void addEventListener(const EventCallback& callback) { eventCallback_ = callback; }

 protected:
  CheckBox() = default;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(Widget* widget) const override;
  void onPressStateChanged() override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onContentSizeChanged() override { updateLook(); }

 private:
  // The sprite pointer and file slot are passed by reference, so one routine can fill whichever
  // members the caller names.
  void load(Sprite*& sprite, std::string& fileSlot, const std::string& file, TextureResType type, int z);
  void updateLook();

  Sprite* background_ = nullptr;
  Sprite* backgroundSelected_ = nullptr;
  Sprite* cross_ = nullptr;
  Sprite* backgroundDisabled_ = nullptr;
  Sprite* crossDisabled_ = nullptr;
  std::string files_[5];
  TextureResType resType_ = TextureResType::LOCAL;
  bool selected_ = false;
  // Empty until a listener is set. Calling an empty std::function throws, so test it first.
  EventCallback eventCallback_;
};

}  // namespace ui
}  // namespace eng
