#pragma once

#include <string>

#include "engine/engine.h"

// Small helpers the menu screens share: finding widgets by name, setting texts, fitting a root.
namespace menu_widgets {

template <class T>
T* named(eng::Node* root, const std::string& name) {
  return root ? dynamic_cast<T*>(eng::ui::Helper::seekNodeByName(root, name)) : nullptr;
}

// Shows `text` in the label, bitmap-font text or text widget of that name (nothing when absent).
void setText(eng::Node* root, const std::string& name, const std::string& text);

// Anchors the root at its centre, scales it by `factor` times the largest scale that fits the visible
// area, and centres it there.
void fitToVisible(eng::Node* root, float factor);

// Whether the visible area is taller than it is wide.
bool visiblePortrait();

}  // namespace menu_widgets
