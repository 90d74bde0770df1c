// The application object: subclass it, then call run(). run() asks for context attributes, calls
// applicationDidFinishLaunching (which creates the view when none was set and runs the first scene)
// and runs the director's loop until end() or the window closes. Minimising the window calls
// applicationDidEnterBackground, restoring it applicationWillEnterForeground.
#pragma once

namespace eng {

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* getInstance();

  virtual void initGLContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}

  // Returns the process exit status: 0 after a normal end, 1 when launching failed.
  int run();
  // Runs only the launching step (no loop); for tests and fixed-step runs.
  bool launch();
};

}  // namespace eng
