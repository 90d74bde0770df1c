/*
 * Connects the engine's application callbacks to the table scene. Launching makes sure the
 * director has a view, sizes the design resolution to it and starts the scene. Going to the
 * background stops the frames and then saves, coming back restarts them, and destruction saves
 * once more if a table exists.
 */
#include "platform/app_delegate.h"

#include "table/tarrow_solitaire.h"

AppDelegate::AppDelegate(const eng::Size& frameSize) : frameSize_(frameSize) {}

AppDelegate::~AppDelegate() {
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) table->saveGame();
}

void AppDelegate::initGLContextAttrs() {
  eng::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 0;
  attrs.depthBits = 24;
  attrs.stencilBits = 0;
  attrs.multisamplingCount = 0;
  eng::View::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  auto* director = eng::Director::getInstance();
  eng::View* view = director->getOpenGLView();
  if (!view) {
    view = eng::View::createWithRect(kWindowTitle, eng::Rect(0, 0, frameSize_.width, frameSize_.height));
    if (!view) return false;
    director->setOpenGLView(view);
  }
  // Read from the view, not from frameSize_, because a view that was already set has its own size
  // and frameSize_ only shapes a window created here.
  const eng::Size frame = view->getFrameSize();
  view->setDesignResolutionSize(frame.width, frame.height, eng::ResolutionPolicy::FIXED_WIDTH);
  director->setAnimationInterval(kFrameSeconds);
  director->runWithScene(TarrowSolitaire::createScene());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  auto* director = eng::Director::getInstance();
  director->stopAnimation();
  director->pause();
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) table->saveGame();
}

void AppDelegate::applicationWillEnterForeground() {
  auto* director = eng::Director::getInstance();
  director->resume();
  director->startAnimation();
}
