#pragma once

#include <string>

#include "engine/engine.h"

// What a test script needs to touch the menus as a finger would: the place of a widget that can be
// touched now, and a list scrolled so that a row can be.
namespace menu_probe {

// The world point at the centre of a node's content rectangle.
eng::Vec2 centreOf(eng::Node* node);

// The first widget of that name, depth first, that is shown (it and every ancestor visible) and whose
// centre lies inside every clipping ancestor; `first` is searched before the rest of `root`.
// nullptr when there is none.
eng::ui::Widget* touchableWidget(eng::Node* root, const std::string& name, eng::Node* first = nullptr);

// Scrolls the list without animation so that row `row` sits in the middle of the view. False when
// the list has no such row.
bool bringRowIntoView(eng::ui::ListView* list, int row);

}  // namespace menu_probe
