// The layout files: any bytes given to the layout loader build a node tree (empty for a malformed
// file) without a crash, an endless loop or a leak of the tree.
#include <cstdint>
#include <string>

#include "engine/engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Director* director = eng::Director::getInstance();
  eng::View* view = eng::View::createHeadless({320, 480});
  view->retain();
  director->setView(view);
  director->runWithScene(eng::Scene::create());
  director->stepFrame(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string json(reinterpret_cast<const char*>(data), size);
  eng::Node* root = eng::LayoutLoader::createNodeFromString(json, "fuzz");
  if (root) {
    // Put it on the scene for one frame, as a dialog is, then take it off.
    eng::Director* director = eng::Director::getInstance();
    director->getRunningScene()->addChild(root);
    director->stepFrame(1.0f / 60);
    root->removeFromParentAndCleanup(true);
  }
  eng::Director::getInstance()->stepFrame(0);
  return 0;
}
