// A scene is the root of a drawn tree; its content size is the visible size.
#pragma once

#include "engine/node.h"

namespace eng {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
};

}  // namespace eng
