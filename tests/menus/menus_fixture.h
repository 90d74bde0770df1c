#pragma once

#include <string>

#include "../table/table_fixture.h"
#include "engine/engine.h"
#include "menus/menu_controller.h"

// The real table with its menus, driven through the engine's input as a finger would.
class MenusFixture : public TableFixture {
 public:
  void SetUp() override;
  void TearDown() override;

  MenuController* menus() const;
  // Taps the widget of that name that can be touched now in the visible menu or dialog.
  void tapWidget(const std::string& name);
  // Scrolls the visible list to the row and taps it.
  void selectRow(int row);
  void openMenu();
  // The text of a bitmap-font label in a node's tree.
  static std::string textOf(eng::Node* root, const std::string& name);
  bool boxSelected(const std::string& name) const;
  // A small picture file in the data directory.
  std::string writePicture(const std::string& name, int w, int h, const eng::Color4B& colour);
  // Steps frames until the picker has answered and the picture's file is written.
  void waitForPicture();
};
