/*
 * Finds a node or widget by name or tag anywhere in a subtree, the root included.
 */
#include "engine/ui/helper.h"

#include "engine/ui/widget.h"

namespace eng::ui {

namespace {
// Depth-first search that tests a node before its children and stops at the first match. A null
// root gives nullptr.
template <class Match>
Node* seek(Node* root, const Match& match) {
  if (!root) return nullptr;
  if (match(root)) return root;
  for (Node* child : root->getChildren()) {
    if (Node* found = seek(child, match)) return found;
  }
  return nullptr;
}
}  // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
  return static_cast<Widget*>(
      seek(root, [&](Node* n) { return n->getName() == name && dynamic_cast<Widget*>(n) != nullptr; }));
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
  return static_cast<Widget*>(
      seek(root, [&](Node* n) { return n->getTag() == tag && dynamic_cast<Widget*>(n) != nullptr; }));
}

Node* Helper::seekNodeByName(Node* root, const std::string& name) {
  return seek(root, [&](Node* n) { return n->getName() == name; });
}

Node* Helper::seekNodeByTag(Node* root, int tag) {
  return seek(root, [&](Node* n) { return n->getTag() == tag; });
}

}  // namespace eng::ui
