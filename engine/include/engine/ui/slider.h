// A horizontal slider: a bar, a progress bar over it and a ball; percent 0..max (100 by default).
#pragma once

#include <functional>

#include "engine/ui/widget.h"

namespace eng {
class Scale9Sprite;
class Sprite;
namespace ui {

class Slider : public Widget {
 public:
  // Kept apart from the TouchEventType that Widget uses for its own touch listeners, so a slider
  // can have a touch callback and an EventCallback side by side.
  enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
  using EventCallback = std::function<void(Ref*, EventType)>;

  static Slider* create();
  static Slider* create(const std::string& bar, const std::string& ball,
                        TextureResType type = TextureResType::LOCAL);
  bool init() override;

  void loadBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
  void loadProgressBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
  // Default arguments fill from the right, so a caller who wants to pass the type has to give the
  // pressed and disabled names as well.
  void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                            const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
  void loadSlidBallTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
  // Clamped to [0, max]; reports nothing.
  void setPercent(int percent);
  int getPercent() const { return percent_; }
  void setMaxPercent(int max);
  int getMaxPercent() const { return maxPercent_; }
  // Holds one callback: a later call replaces the earlier one, and an empty function clears it.
  void addEventListener(const EventCallback& callback) { eventCallback_ = callback; }

  bool hitTest(const Vec2& worldPoint) const override;
  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

 protected:
  Slider() = default;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(Widget* widget) const override;
  void onContentSizeChanged() override;

 private:
  void layoutParts();
  int percentAt(const Vec2& worldPoint) const;
  void changeTo(int percent);

  // Plain pointers that start null and take no reference by themselves, so code that can run
  // before a part is set has to allow for null.
  Scale9Sprite* bar_ = nullptr;
  Scale9Sprite* progress_ = nullptr;
  Sprite* ball_ = nullptr;
  std::string barFile_, progressFile_, ballFile_;
  TextureResType resType_ = TextureResType::LOCAL;
  // A whole number, so the default maximum of 100 gives 101 possible values, 0 to 100.
  int percent_ = 0;
  int maxPercent_ = 100;
  EventCallback eventCallback_;
};

}  // namespace ui
}  // namespace eng
