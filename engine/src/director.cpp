#include "engine/director.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/action_manager.h"
#include "engine/application.h"
#include "engine/event_dispatcher.h"
#include "engine/http_client.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "engine/view.h"
#include "internal.h"

namespace eng {

namespace {
Director* instance = nullptr;
// Off-screen size used for render textures when no view exists.
constexpr float kFallbackViewSize = 16;
// A stall (debugger, dragged window) must not make everything jump.
constexpr float kMaxFrameTime = 0.25f;
// The longest sleep of an idle loop: a stop request or a clock change is seen within this time.
constexpr double kMaxIdleSleep = 0.5;
// Set by every change the next frame shows; cleared when a frame is drawn.
std::atomic<bool> frameChanged{true};
}  // namespace

void markFrameChanged() {
  frameChanged.store(true, std::memory_order_relaxed);
}

// Unlike getInstance(), the three live accessors never create a Director. They return null when
// there is none, and also while purgeDirector() deletes the subsystems.
ActionManager* liveActionManager() {
  return instance ? instance->getActionManager() : nullptr;
}
Scheduler* liveScheduler() {
  return instance ? instance->getScheduler() : nullptr;
}
EventDispatcher* liveEventDispatcher() {
  return instance ? instance->getEventDispatcher() : nullptr;
}

Director* Director::getInstance() {
  if (!instance) instance = new Director();
  return instance;
}

void Director::destroyInstance() {
  if (!instance) return;
  // Purging comes first because the destructor itself releases nothing explicitly.
  instance->purgeDirector();
  delete instance;
  instance = nullptr;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()),
      textureCache_(new TextureCache()),
      lastTime_(std::chrono::steady_clock::now()) {}

Director::~Director() = default;

void Director::purgeDirector() {
  // Completions of requests in flight would reach the scheduler being deleted.
  HttpClient::destroyInstance();
  if (runningScene_) {
    runningScene_->onExit();
    runningScene_->cleanup();
    runningScene_->release();
    runningScene_ = nullptr;
  }
  // A queued scene was never entered by the queue, so dropping its reference is enough.
  if (nextScene_) {
    nextScene_->release();
    nextScene_ = nullptr;
  }
  // Stacked scenes already got onExit() in pushScene(), so only cleanup() and the release remain.
  for (Scene* s : sceneStack_) {
    s->cleanup();
    s->release();
  }
  sceneStack_.clear();
  PoolManager::getInstance()->getCurrentPool()->clear();
  SpriteFrameCache::destroyInstance();
  BMFont::clearCache();
  textureCache_->removeAllTextures();
  // Cleared again for objects that were autoreleased while the caches were being emptied.
  PoolManager::getInstance()->getCurrentPool()->clear();
  // Nodes released from here on must not reach the subsystems being deleted.
  Scheduler* scheduler = scheduler_;
  ActionManager* actions = actionManager_;
  EventDispatcher* events = eventDispatcher_;
  TextureCache* textures = textureCache_;
  View* view = view_;
  View* fallback = fallbackView_;
  // With no instance the live accessors return null, which keeps late node releases away from the
  // objects deleted below.
  instance = nullptr;
  delete textures;
  delete actions;
  delete events;
  delete scheduler;
  if (fallback) fallback->release();
  if (view) view->release();
  PoolManager::getInstance()->getCurrentPool()->clear();
  // Restored so that destroyInstance() can still delete this object through the pointer.
  instance = this;
  scheduler_ = nullptr;
  actionManager_ = nullptr;
  eventDispatcher_ = nullptr;
  textureCache_ = nullptr;
  view_ = nullptr;
  fallbackView_ = nullptr;
}

// --- scenes ---------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (runningScene_) {
    // A scene is already running, so the new one waits for the next frame like any replacement.
    replaceScene(scene);
    return;
  }
  scene->retain();
  runningScene_ = scene;
  scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  if (!runningScene_) {
    runWithScene(scene);
    return;
  }
  // Retained before the old entry is released, so queuing the scene that is already queued does
  // not destroy it.
  scene->retain();
  if (nextScene_) nextScene_->release();
  nextScene_ = scene;
}

void Director::pushScene(Scene* scene) {
  if (!scene) return;
  if (!runningScene_) {
    runWithScene(scene);
    return;
  }
  // The switch happens at once, not at the next frame. The old scene is exited but not cleaned up,
  // since popScene() will enter it again.
  runningScene_->onExit();
  sceneStack_.push_back(runningScene_);
  scene->retain();
  runningScene_ = scene;
  scene->onEnter();
}

void Director::popScene() {
  if (sceneStack_.empty()) {
    // The last scene is not removed here; run() leaves its loop and the scene stays until the
    // purge.
    end();
    return;
  }
  Scene* old = runningScene_;
  old->onExit();
  old->cleanup();
  runningScene_ = sceneStack_.back();
  sceneStack_.pop_back();
  // Released only after runningScene_ points to the scene below, so the member never refers to a
  // scene that may be gone.
  old->release();
  runningScene_->onEnter();
}

void Director::setNextScene() {
  if (!nextScene_) return;
  Scene* next = nextScene_;
  // Emptied before the callbacks run, so a replaceScene() made from onExit() or onEnter() is kept
  // for the next frame instead of being overwritten.
  nextScene_ = nullptr;
  if (runningScene_) {
    runningScene_->onExit();
    runningScene_->cleanup();
    runningScene_->release();
  }
  runningScene_ = next;
  runningScene_->onEnter();
}

// --- view -----------------------------------------------------------------------------------------

void Director::setView(View* view) {
  if (view == view_) return;
  markFrameChanged();
  if (view) view->retain();
  if (view_) view_->release();
  view_ = view;
  nextDeltaTimeZero_ = true;
}

Renderer* Director::getRenderer() {
  if (view_ && view_->getRenderer()) return view_->getRenderer();
  // Without a usable view, a small headless one is created on first use and kept until the purge.
  // The result is null only if no renderer can be had that way either.
  if (!fallbackView_) {
    fallbackView_ = View::createHeadless(Size(kFallbackViewSize, kFallbackViewSize));
    if (fallbackView_) fallbackView_->retain();
  }
  return fallbackView_ ? fallbackView_->getRenderer() : nullptr;
}

Size Director::getWinSize() const {
  return view_ ? view_->getDesignResolutionSize() : Size::ZERO;
}
Size Director::getVisibleSize() const {
  return view_ ? view_->getVisibleSize() : Size::ZERO;
}
Vec2 Director::getVisibleOrigin() const {
  return view_ ? view_->getVisibleOrigin() : Vec2::ZERO;
}

Vec2 Director::convertToGL(const Vec2& p) const {
  if (view_) return view_->convertFromWindow(p);
  // With no view there is no height to measure from, so only the y axis is flipped: (3, 4) becomes
  // (3, -4). convertToUI() does the same, so the two undo each other.
  return Vec2(p.x, -p.y);
}

Vec2 Director::convertToUI(const Vec2& p) const {
  if (view_) return view_->convertToWindow(p);
  return Vec2(p.x, -p.y);
}

// --- time -----------------------------------------------------------------------------------------

void Director::setAnimationInterval(float seconds) {
  // Zero and negative intervals are ignored and the previous one stays.
  if (seconds > 0) animationInterval_ = seconds;
}

void Director::pause() {
  paused_ = true;
}

void Director::resume() {
  paused_ = false;
  // Without this, the first frame after a pause could carry time that passed before it.
  nextDeltaTimeZero_ = true;
}

void Director::stopAnimation() {
  animating_ = false;
}

void Director::startAnimation() {
  animating_ = true;
  nextDeltaTimeZero_ = true;
}

void Director::end() {
  // Takes effect when run() next tests its loop condition, so the current frame is completed.
  ending_ = true;
}

// --- frames ---------------------------------------------------------------------------------------

void Director::mainLoop() {
  auto now = std::chrono::steady_clock::now();
  float dt = std::chrono::duration<float>(now - lastTime_).count();
  lastTime_ = now;
  if (nextDeltaTimeZero_) {
    dt = 0;
    nextDeltaTimeZero_ = false;
  }
  // After an idle sleep the time passed is real and the timers must see it; a longer gap than the
  // loop ever sleeps is a stall all the same.
  const float longest = sleptBeforeFrame_ ? static_cast<float>(kMaxIdleSleep) + kMaxFrameTime : kMaxFrameTime;
  sleptBeforeFrame_ = false;
  if (dt > longest) dt = animationInterval_;
  frame(dt);
}

void Director::stepFrame(float dt) {
  // Bypasses the clock and the stall limit, so a caller gets exactly the step it asks for; a
  // negative one becomes 0.
  frame(dt < 0 ? 0 : dt);
}

void Director::frame(float dt) {
  if (view_) view_->pollEvents();
  if (nextScene_) markFrameChanged();
  setNextScene();
  deltaTime_ = dt;
  // What main-thread tasks do (a texture loaded, a reply shown) is not always a node change.
  if (scheduler_->pendingMainThreadTasks() > 0) markFrameChanged();
  if (!paused_) {
    scheduler_->update(dt);
    actionManager_->update(dt);
  } else {
    scheduler_->runMainThreadTasks();
  }
  if (drawEnabled_ && (!drawOnlyChanges_ || frameChanged.load(std::memory_order_relaxed))) drawScene();
  ++totalFrames_;
  PoolManager::getInstance()->getCurrentPool()->clear();
}

namespace {
// Starts the decoding of every texture the visible part of `node` draws and does not hold yet.
void prefetchShownTextures(Node* node) {
  if (!node->isVisible()) return;
  if (auto* sprite = dynamic_cast<Sprite*>(node)) {
    if (Texture2D* t = sprite->getTexture()) t->prefetchPixels();
  }
  for (Node* child : node->getChildren()) prefetchShownTextures(child);
}
}  // namespace

void Director::drawScene() {
  if (!view_ || !view_->getRenderer()) return;
  Renderer* renderer = view_->getRenderer();
  // Sheets shown for the first time decode side by side instead of one after the other as the
  // drawing reaches them.
  if (runningScene_) prefetchShownTextures(runningScene_);
  renderer->beginFrame(clearColor_);
  if (runningScene_) runningScene_->visit(renderer, AffineTransform::IDENTITY, false);
  renderer->endFrame();
  frameDrawn_ = true;
  // Changes made while drawing (a label laying its text out) are in this frame already.
  frameChanged.store(false, std::memory_order_relaxed);
  if (!view_->isHeadless()) ++presentedFrames_;
  view_->swapBuffers();
}

bool Director::isIdle() const {
  if (frameChanged.load(std::memory_order_relaxed) || nextScene_ || !frameKeepers_.empty()) return false;
  if (scheduler_->pendingMainThreadTasks() > 0) return false;
  return paused_ || !actionManager_->hasActiveActions();
}

void Director::keepFramesRunning(const void* owner, bool keep) {
  auto it = std::find(frameKeepers_.begin(), frameKeepers_.end(), owner);
  if (keep && it == frameKeepers_.end()) frameKeepers_.push_back(owner);
  if (!keep && it != frameKeepers_.end()) frameKeepers_.erase(it);
}

namespace {
// Frame pacing.
void pauseFor(std::chrono::duration<double> span) {
  std::this_thread::sleep_for(span);
}
}  // namespace

void Director::sleepUntilWoken(double seconds) {
  if (seconds <= 0) return;
  if (view_ && !view_->isHeadless()) {
    view_->waitEvents(seconds);
  } else {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
}

int Director::run() {
  lastTime_ = std::chrono::steady_clock::now();
  nextDeltaTimeZero_ = true;
  drawOnlyChanges_ = true;
  markFrameChanged();
#ifdef __EMSCRIPTEN__
  // The page never blocks: the browser calls one step a display frame and shows what it drew, and
  // input arrives between steps. With nothing to do the steps stop until input, handed-over work or
  // the next timer wakes them (web_platform.cpp). This call does not return; the program's objects
  // stay as they are.
  scheduler_->setTaskQueuedHook([] { wakeWebLoop(); });
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* d = static_cast<Director*>(self);
        if (d->ending_ || (d->view_ && d->view_->windowShouldClose())) {
          emscripten_cancel_main_loop();
          return;
        }
        const bool waiting =
            SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || d->scheduler_->pendingMainThreadTasks() > 0;
        if (!d->animating_) {
          if (!waiting) return sleepWebLoop(kMaxIdleSleep);
          if (d->view_) d->view_->pollEvents();
          d->scheduler_->runMainThreadTasks();
          PoolManager::getInstance()->getCurrentPool()->clear();
          return;
        }
        if (d->isIdle()) {
          const double sinceLast =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - d->lastTime_).count();
          const double untilTimer =
              d->paused_ ? kMaxIdleSleep : d->scheduler_->secondsUntilNextTimer() - sinceLast;
          const double wait = std::min(untilTimer, kMaxIdleSleep - sinceLast);
          if (!waiting && wait > 0) return sleepWebLoop(wait);
          d->sleptBeforeFrame_ = true;
        }
        d->mainLoop();
      },
      this, 0, 1);
  return 0;
#endif
  // Work handed over by other threads (HTTP replies, loaded textures) wakes a sleeping loop.
  scheduler_->setTaskQueuedHook([] { View::wakeEventWait(); });
  while (!ending_ && !(view_ && view_->windowShouldClose())) {
    auto start = std::chrono::steady_clock::now();
    if (!animating_) {
      // Stopped (in the background): only window events and handed-over work are looked at.
      sleepUntilWoken(kMaxIdleSleep);
      if (view_) view_->pollEvents();
      scheduler_->runMainThreadTasks();
      PoolManager::getInstance()->getCurrentPool()->clear();
      continue;
    }
    if (isIdle()) {
      const double sinceLast = std::chrono::duration<double>(start - lastTime_).count();
      const double untilTimer = paused_ ? kMaxIdleSleep : scheduler_->secondsUntilNextTimer() - sinceLast;
      sleepUntilWoken(std::min(untilTimer, kMaxIdleSleep));
      sleptBeforeFrame_ = true;
      mainLoop();
      continue;
    }
    mainLoop();
    auto target = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<float>(animationInterval_));
    auto now = std::chrono::steady_clock::now();
    // Even a late frame pauses (for no time), so that the browser shows it.
    pauseFor(now < target ? std::chrono::duration<double>(target - now) : std::chrono::duration<double>(0));
  }
  scheduler_->setTaskQueuedHook(nullptr);
  drawOnlyChanges_ = false;
  return 0;
}

Image* Director::captureFrame() {
  if (!view_ || !view_->getRenderer()) return nullptr;
  Renderer* renderer = view_->getRenderer();
  // Redraw the current state whole (time does not advance) and read it before presenting.
  if (runningScene_) prefetchShownTextures(runningScene_);
  renderer->beginFrame(clearColor_, true);
  if (runningScene_) runningScene_->visit(renderer, AffineTransform::IDENTITY, false);
  renderer->flush();
  Image* image = renderer->readPixels();
  renderer->endFrame();
  return image;
}

bool Director::saveScreenshot(const std::string& path) {
  Image* image = captureFrame();
  if (!image) {
    logMessage("screenshot: there is no view to capture");
    return false;
  }
  bool ok = image->saveToFile(path);
  if (!ok) logMessage("screenshot: could not write " + path);
  // Drops the reference that captureFrame() handed over; other callers of captureFrame() must do
  // the same.
  image->release();
  return ok;
}

// --- scripted input -------------------------------------------------------------------------------

void Director::injectTouch(EventTouch::EventCode phase, int id, const Vec2& location) {
  // Goes through dispatchTouch() rather than dispatchEvent(), because that is where ids are
  // matched to Touch objects across phases.
  eventDispatcher_->dispatchTouch(phase, id, location);
}

void Director::injectKey(EventKeyboard::KeyCode code, bool pressed) {
  // Lives on the stack, so a listener must not keep the pointer after its callback.
  EventKeyboard event(code, pressed);
  eventDispatcher_->dispatchEvent(&event);
}

void Director::injectScroll(const Vec2& location, float scrollX, float scrollY) {
  EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
  event.setLocation(location);
  event.setScrollData(scrollX, scrollY);
  eventDispatcher_->dispatchEvent(&event);
}

void Director::applicationDidEnterBackground() {
  if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void Director::applicationWillEnterForeground() {
  if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
  // Time spent in the background is not passed to the next measured frame.
  nextDeltaTimeZero_ = true;
}

}  // namespace eng
