/*
 * Remembers the most recently constructed Application as the current one and starts it: run()
 * returns 1 if launch() fails and otherwise hands control to the Director's loop.
 */
#include "engine/application.h"

#include "engine/director.h"

namespace eng {

namespace {
Application* current = nullptr;
}

Application::Application() {
  current = this;
}

Application::~Application() {
  if (current == this) current = nullptr;
}

Application* Application::getInstance() {
  return current;
}

bool Application::launch() {
  initGLContextAttrs();
  return applicationDidFinishLaunching();
}

int Application::run() {
  if (!launch()) return 1;
  return Director::getInstance()->run();
}

}  // namespace eng
