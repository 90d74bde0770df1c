// Loads our JSON layout files (named "<Name>.csb" by the game) into node trees of widgets, sprites
// and labels; the schema is in engine/README.md. A missing or malformed file prints one message
// naming it and gives an empty Node (never nullptr).
#pragma once

#include <string>

namespace eng {

class Node;

class LayoutLoader {
 public:
  // Resolves the name through FileUtils. The returned root is autoreleased.
  static Node* createNode(const std::string& filename);
  // Builds from JSON text; `sourceName` is used in messages.
  static Node* createNodeFromString(const std::string& json, const std::string& sourceName = "<string>");
};

}  // namespace eng
