/*
 * Looks up layout nodes by name to set their text, and fits a menu root to the area visible at the
 * moment of the call.
 */
#include "menus/menu_widgets.h"

#include <algorithm>

namespace menu_widgets {

// A missing node gives null, which fails all three casts, so nothing changes.
void setText(eng::Node* root, const std::string& name, const std::string& text) {
  eng::Node* node = root ? eng::ui::Helper::seekNodeByName(root, name) : nullptr;
  if (auto* bm = dynamic_cast<eng::ui::TextBMFont*>(node)) {
    bm->setString(text);
  } else if (auto* widget = dynamic_cast<eng::ui::Text*>(node)) {
    widget->setString(text);
  } else if (auto* label = dynamic_cast<eng::Label*>(node)) {
    label->setString(text);
  }
}

void fitToVisible(eng::Node* root, float factor) {
  if (!root) return;
  auto* director = eng::Director::getInstance();
  const eng::Size visible = director->getVisibleSize();
  const eng::Vec2 origin = director->getVisibleOrigin();
  const eng::Size& s = root->getContentSize();
  root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // At factor 1 the smaller ratio keeps both sides inside: a 480 by 320 root in a 960 by 480 area
  // gets min(2, 1.5) = 1.5. A root without a size keeps its scale, which avoids dividing by zero.
  if (s.width > 0 && s.height > 0)
    root->setScale(factor * std::min(visible.width / s.width, visible.height / s.height));
  root->setPosition(origin + eng::Vec2(visible.width / 2, visible.height / 2));
}

bool visiblePortrait() {
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  return visible.height > visible.width;
}

}  // namespace menu_widgets
