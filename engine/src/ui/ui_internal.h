// Helpers shared by the widget sources.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace eng {
class Sprite;
class Scale9Sprite;
namespace ui {

// Visible means this node and every ancestor are visible.
bool visibleInTree(const Node* n);

// A deep copy of any node subtree (widgets, sprites, labels, plain nodes).
Node* cloneNodeTree(const Node* node);

// Loads an image into a sprite from a file or a sheet frame; an empty name leaves it unchanged.
void loadSpriteImage(Sprite* sprite, const std::string& name, TextureResType type);

}  // namespace ui
}  // namespace eng
