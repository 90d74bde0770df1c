#pragma once

#include <string>

#include "engine/engine.h"

// The application object: it creates the window (or is given a view), runs the table scene, and saves
// the game when the application goes to the background and when it is destroyed.
class AppDelegate : public eng::Application {
 public:
  static constexpr const char* kWindowTitle = "Tarrow Solitaire";
  static constexpr float kFrameSeconds = 1.0f / 60;

  // The frame size used when the application has to create its own window.
  explicit AppDelegate(const eng::Size& frameSize = eng::Size(1280, 800));
  ~AppDelegate() override;

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

 private:
  eng::Size frameSize_;
};
