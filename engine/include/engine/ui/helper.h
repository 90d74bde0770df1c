// Finding widgets and nodes in a loaded tree.
#pragma once

#include <string>

namespace eng {
class Node;
namespace ui {

class Widget;

class Helper {
 public:
  // Depth-first (the root first, then children in order); nullptr when none matches. The root may
  // be any node; nodes that are not widgets are searched through but not returned.
  static Widget* seekWidgetByName(Node* root, const std::string& name);
  static Widget* seekWidgetByTag(Node* root, int tag);
  // The same for any node (sprites and labels of a layout, too).
  static Node* seekNodeByName(Node* root, const std::string& name);
  static Node* seekNodeByTag(Node* root, int tag);
  template <class T>
  static T seekByName(Node* root, const std::string& name) {
    return dynamic_cast<T>(seekNodeByName(root, name));
  }
};

}  // namespace ui
}  // namespace eng
