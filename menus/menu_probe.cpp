/*
 * Finds the menu widget a finger could touch now and scrolls a list to a wanted row. The lookup
 * walks the tree depth first and tests each name match at its centre, so a row scrolled out of its
 * list's view is not found until it is brought in.
 */
#include "menus/menu_probe.h"

#include <functional>

namespace menu_probe {

namespace {

bool shownWithAncestors(eng::Node* node) {
  for (eng::Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// A match that is hidden or clipped does not end the search; its children and later siblings are
// still tried.
eng::ui::Widget* search(eng::Node* node, const std::string& name) {
  if (!node) return nullptr;
  if (auto* widget = dynamic_cast<eng::ui::Widget*>(node); widget && widget->getName() == name) {
    if (shownWithAncestors(widget) && widget->isClippingParentContainsPoint(centreOf(widget))) return widget;
  }
  for (eng::Node* child : node->getChildren())
    if (eng::ui::Widget* found = search(child, name)) return found;
  return nullptr;
}

}  // namespace

eng::Vec2 centreOf(eng::Node* node) {
  const eng::Size& s = node->getContentSize();
  return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

eng::ui::Widget* touchableWidget(eng::Node* root, const std::string& name, eng::Node* first) {
  if (eng::ui::Widget* found = search(first, name)) return found;
  return search(root, name);
}

bool bringRowIntoView(eng::ui::ListView* list, int row) {
  if (!list || row < 0 || row >= static_cast<int>(list->getItems().size())) return false;
  // Lays out the rows first, so that the jump works from current row positions.
  list->forceDoLayout();
  list->jumpToItem(row, eng::Vec2(0.5f, 0.5f), eng::Vec2(0.5f, 0.5f));
  return true;
}

}  // namespace menu_probe
