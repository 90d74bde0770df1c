// The director runs the scene and the frame: input -> scheduler (main-thread tasks, updates,
// timers) -> actions -> draw -> autorelease pool. mainLoop() does one frame with the real clock;
// stepFrame(dt) does one frame with a given dt and no clock or sleeping, for tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Image;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class View;

class Director {
 public:
  static Director* getInstance();
  // Tears everything down (scenes, caches, services); the next getInstance() starts afresh.
  static void destroyInstance();

  // --- scenes -------------------------------------------------------------------------------
  void runWithScene(Scene* scene);
  // The new scene takes over at the start of the next frame.
  void replaceScene(Scene* scene);
  void pushScene(Scene* scene);
  void popScene();
  Scene* getRunningScene() const { return runningScene_; }

  // --- view ---------------------------------------------------------------------------------
  void setView(View* view);
  View* getView() const { return view_; }
  View* getOpenGLView() const { return view_; }
  void setOpenGLView(View* view) { setView(view); }
  // Renderer of the view, or of a small off-screen target made on demand when there is no view
  // (so render textures work in tests).
  Renderer* getRenderer();
  // Design resolution size, visible size and origin, in points; zero without a view.
  Size getWinSize() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  float getContentScaleFactor() const { return 1.0f; }
  // Window points (y down) to node points (y up) and back.
  Vec2 convertToGL(const Vec2& windowPoint) const;
  Vec2 convertToUI(const Vec2& glPoint) const;
  void setClearColor(const Color4B& color) { clearColor_ = color; }

  // --- time ---------------------------------------------------------------------------------
  void setAnimationInterval(float seconds);
  float getAnimationInterval() const { return animationInterval_; }
  // Pausing stops the scheduler's timers and updates and the actions; drawing goes on.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Stopping the animation stops frames altogether (run() idles, handling window events only).
  void stopAnimation();
  void startAnimation();
  bool isAnimating() const { return animating_; }
  // Ends the loop at the end of the current frame.
  void end();
  bool isEnding() const { return ending_; }
  std::uint64_t getTotalFrames() const { return totalFrames_; }
  float getDeltaTime() const { return deltaTime_; }
  void setNextDeltaTimeZero(bool zero) { nextDeltaTimeZero_ = zero; }

  // --- frames -------------------------------------------------------------------------------
  // One frame with the real clock.
  void mainLoop();
  // One frame of exactly `dt` seconds.
  void stepFrame(float dt);
  // Draws the current scene without advancing time.
  void drawScene();
  // Off: frames skip drawing (captureFrame and saveScreenshot still draw the current state). For
  // long headless runs that only look at the end; on by default.
  void setDrawEnabled(bool enabled) { drawEnabled_ = enabled; }
  bool isDrawEnabled() const { return drawEnabled_; }
  // Runs frames paced by the animation interval until end() or the window closes. Returns 0. A frame
  // is drawn and presented only when something it shows changed (markFrameChanged); while nothing
  // changes, no action runs and no frame keeper is registered, the loop sleeps until input arrives,
  // a main-thread task is queued or the next timer is due, and runs no frames meanwhile (per-frame
  // updates then wait too). stepFrame and mainLoop, outside run(), always draw.
  int run();
  // Whether run() would sleep now: nothing changed since the last drawn frame, no action is running,
  // no main-thread task waits, no scene change is pending and no frame keeper is registered.
  bool isIdle() const;
  // A frame keeper makes run() go on stepping frames at the animation interval (drawing only those
  // that change something), for work counted in frames such as a looping picture. One registration
  // per owner; `keep` false takes it away.
  void keepFramesRunning(const void* owner, bool keep);
  // Frames presented in a window so far.
  std::uint64_t getPresentedFrames() const { return presentedFrames_; }

  // Writes a PNG of the last drawn frame (drawing one first when none was drawn). False on failure.
  bool saveScreenshot(const std::string& path);
  // The pixels of the last drawn frame; the caller owns the returned reference.
  Image* captureFrame();

  // --- scripted input (tests, demo scripts) -----------------------------------------------------
  // Delivers a touch phase at `location` (points, y up) immediately.
  void injectTouch(EventTouch::EventCode phase, int id, const Vec2& location);
  void injectKey(EventKeyboard::KeyCode code, bool pressed);
  // Delivers a mouse-wheel step at `location`.
  void injectScroll(const Vec2& location, float scrollX, float scrollY);

  // --- subsystems ---------------------------------------------------------------------------
  Scheduler* getScheduler() const { return scheduler_; }
  ActionManager* getActionManager() const { return actionManager_; }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
  TextureCache* getTextureCache() const { return textureCache_; }

  // Called by the view when the application is minimised / restored.
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

 private:
  Director();
  ~Director();
  void frame(float dt);
  void setNextScene();
  void purgeDirector();
  // Waits up to `seconds` for window input or a queued main-thread task (a plain sleep headless).
  void sleepUntilWoken(double seconds);

  Scheduler* scheduler_ = nullptr;
  ActionManager* actionManager_ = nullptr;
  EventDispatcher* eventDispatcher_ = nullptr;
  TextureCache* textureCache_ = nullptr;
  View* view_ = nullptr;
  View* fallbackView_ = nullptr;
  Scene* runningScene_ = nullptr;
  Scene* nextScene_ = nullptr;
  std::vector<Scene*> sceneStack_;
  float animationInterval_ = 1.0f / 60;
  bool paused_ = false;
  bool animating_ = true;
  bool ending_ = false;
  bool nextDeltaTimeZero_ = true;
  bool frameDrawn_ = false;
  bool drawEnabled_ = true;
  // Inside run(): frames draw only when something changed.
  bool drawOnlyChanges_ = false;
  // The loop slept before this frame, so a longer dt than a stall would give is real.
  bool sleptBeforeFrame_ = false;
  std::vector<const void*> frameKeepers_;
  std::uint64_t presentedFrames_ = 0;
  std::uint64_t totalFrames_ = 0;
  float deltaTime_ = 0;
  Color4B clearColor_{0, 0, 0, 255};
  std::chrono::steady_clock::time_point lastTime_;
};

}  // namespace eng
