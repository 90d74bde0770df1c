#include "engine/view.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "internal.h"

namespace eng {

namespace {
GLContextAttrs contextAttrs;

bool videoStarted = false;
// The SDL event type that only wakes a waiting loop (0 until video starts).
std::atomic<Uint32> wakeEventType{0};

// Maps an SDL key to the engine's code, or to KEY_NONE, which makes pollEvents drop the event.
// Letters, digits and F keys are mapped by offset, so both enums must keep these runs unbroken:
// SDLK_c is 2 past SDLK_a and gives KEY_A + 2.
EventKeyboard::KeyCode keyCodeFor(SDL_Keycode key) {
  using K = EventKeyboard::KeyCode;
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<K>(static_cast<int>(K::KEY_A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<K>(static_cast<int>(K::KEY_0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<K>(static_cast<int>(K::KEY_F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return K::KEY_BACK;
    case SDLK_HOME:
    case SDLK_AC_HOME:
      return K::KEY_HOME;
    case SDLK_MENU:
      return K::KEY_MENU;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return K::KEY_ENTER;
    case SDLK_SPACE:
      return K::KEY_SPACE;
    case SDLK_TAB:
      return K::KEY_TAB;
    case SDLK_BACKSPACE:
      return K::KEY_BACKSPACE;
    case SDLK_DELETE:
      return K::KEY_DELETE;
    case SDLK_LCTRL:
      return K::KEY_LEFT_CTRL;
    case SDLK_RCTRL:
      return K::KEY_RIGHT_CTRL;
    case SDLK_LSHIFT:
      return K::KEY_LEFT_SHIFT;
    case SDLK_RSHIFT:
      return K::KEY_RIGHT_SHIFT;
    case SDLK_LALT:
      return K::KEY_LEFT_ALT;
    case SDLK_RALT:
      return K::KEY_RIGHT_ALT;
    case SDLK_LEFT:
      return K::KEY_LEFT_ARROW;
    case SDLK_RIGHT:
      return K::KEY_RIGHT_ARROW;
    case SDLK_UP:
      return K::KEY_UP_ARROW;
    case SDLK_DOWN:
      return K::KEY_DOWN_ARROW;
    case SDLK_PAGEUP:
      return K::KEY_PG_UP;
    case SDLK_PAGEDOWN:
      return K::KEY_PG_DOWN;
    case SDLK_END:
      return K::KEY_END;
    default:
      return K::KEY_NONE;
  }
}

// Whether the renderer SDL will pick for a window draws through OpenGL: the one asked for by
// SDL_RENDER_DRIVER, else the first accelerated driver of this SDL build.
bool windowWantsGL() {
  std::string name;
  if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER); hint && *hint) {
    name = hint;
  } else {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count && name.empty(); ++i) {
      SDL_RendererInfo info{};
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) && info.name)
        name = info.name;
    }
  }
  return name.rfind("opengl", 0) == 0;
}

enum class WindowRender { Choose, GL, Surface };

// TARROW_WINDOW_RENDER: "gl" keeps OpenGL whatever it is, "surface" draws into the window's surface
// without loading GL at all; unset (or "auto") asks the GL driver.
WindowRender windowRenderSetting() {
  const char* value = std::getenv("TARROW_WINDOW_RENDER");
  if (!value || !*value || std::strcmp(value, "auto") == 0) return WindowRender::Choose;
  if (std::strcmp(value, "gl") == 0) return WindowRender::GL;
  if (std::strcmp(value, "surface") == 0) return WindowRender::Surface;
  logMessage(std::string("TARROW_WINDOW_RENDER=") + value +
             " is neither gl, surface nor auto: choosing by the GL driver");
  return WindowRender::Choose;
}

// The GL_RENDERER string of the current GL context; empty without one.
std::string currentGLRendererName() {
  if (!SDL_GL_GetCurrentContext()) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return {};
  constexpr unsigned int kGLRenderer = 0x1F01;
  const unsigned char* name = getString(kGLRenderer);
  return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

// Whether this machine shows no device a GPU driver could draw with (Linux: no DRM node, no NVIDIA
// device), so that any GL there rasterizes on the CPU; answered without loading GL.
bool withoutGPUDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code error;
  if (std::filesystem::exists("/dev/nvidia0", error)) return false;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
  }
  return true;
#else
  return false;
#endif
}

bool drawsThroughGL(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strncmp(info.name, "opengl", 6) == 0;
}

// SDL's software renderer on the window's own surface, a plain client-side picture (not a texture of
// another renderer).
SDL_Renderer* createSurfaceRenderer(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

// SDL finger ids are large; the mouse is touch 0 and fingers count from 1.
int touchIdFor(SDL_FingerID finger) {
  // The mask keeps 30 bits, so the sum fits an int: id 0 gives 1 and the largest result is
  // 1073741824. Fingers that differ only in higher bits share a number.
  return static_cast<int>(finger & 0x3fffffff) + 1;
}
}  // namespace

bool View::isSoftwareRasterizer(const std::string& glRenderer) {
  std::string name = glRenderer;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const kSoftware[] = {"llvmpipe",
                                          "softpipe",
                                          "swrast",
                                          "software rasterizer",
                                          "swiftshader",
                                          "gdi generic",
                                          "apple software renderer",
                                          "microsoft basic render"};
  for (const char* known : kSoftware)
    if (name.find(known) != std::string::npos) return true;
  return false;
}

void View::setGLContextAttrs(const GLContextAttrs& attrs) {
  contextAttrs = attrs;
}
GLContextAttrs View::getGLContextAttrs() {
  return contextAttrs;
}

View::View() = default;

View::~View() {
  // The renderer draws into the window, so it has to go before the window is destroyed.
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
}

View* View::createWithRect(const std::string& title, const Rect& rect, float frameZoomFactor,
                           bool resizable) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // No display at all: the caller says so and runs headless.
  if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver)) return nullptr;
  if (!videoStarted) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      logMessage(std::string("no window: SDL video could not start: ") + SDL_GetError());
      return nullptr;
    }
    videoStarted = true;
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) wakeEventType.store(type);
  }
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, contextAttrs.redBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, contextAttrs.greenBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, contextAttrs.blueBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, contextAttrs.alphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, contextAttrs.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, contextAttrs.stencilBits);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, contextAttrs.multisamplingCount > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, contextAttrs.multisamplingCount);
  const int w = static_cast<int>(rect.size.width * frameZoomFactor);
  const int h = static_cast<int>(rect.size.height * frameZoomFactor);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
  WindowRender setting = windowRenderSetting();
  if (setting == WindowRender::Choose && withoutGPUDevice()) setting = WindowRender::Surface;
  // A GL renderer given a window made without GL throws the window away and makes it again; make it
  // for the renderer it will get in the first place.
  if (setting != WindowRender::Surface && windowWantsGL()) flags |= SDL_WINDOW_OPENGL;
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    logMessage(std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  constexpr Uint32 kAccelerated =
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
  SDL_Renderer* renderer = setting == WindowRender::Surface ? createSurfaceRenderer(window) : nullptr;
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, kAccelerated);
  if (renderer && setting == WindowRender::Choose && drawsThroughGL(renderer) &&
      View::isSoftwareRasterizer(currentGLRendererName())) {
    // GL that rasterizes on the CPU: the window's own surface costs less. The GL renderer made to ask is
    // given up (the window stays the same).
    SDL_DestroyRenderer(renderer);
    renderer = createSurfaceRenderer(window);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, kAccelerated);
  }
  if (!renderer) {
    // Attribute requests the driver cannot meet are dropped before falling back to software.
    SDL_GL_ResetAttributes();
    renderer = createSurfaceRenderer(window);
  }
  if (!renderer) {
    logMessage(std::string("no renderer for the window: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  auto* view = new View();
  view->window_ = window;
  view->renderer_ = std::make_unique<Renderer>(renderer, nullptr, true);
  if (view->renderer_->isSoftware()) {
    // The window's surface keeps the last frame: only what changes is redrawn and pushed.
    view->surfaceWindow_ = true;
    view->renderer_->setOutputKept(true);
    view->renderer_->setRetainedFrames(true);
  }
#ifndef __EMSCRIPTEN__
  // A frame redraws only what changed, into a kept canvas, where the renderer can draw into textures.
  // Not on the software renderer: its clipped copies of scaled pictures sample a level apart from
  // whole ones, and it is only the fallback.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) &&
      !view->renderer_->isSoftware())
    view->renderer_->setRetainedFrames(true);
#endif
  view->viewName_ = title;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  view->frameSize_ = Size(static_cast<float>(ww), static_cast<float>(wh));
  view->designSize_ = view->frameSize_;
  view->updateDesignResolution();
  view->autorelease();
  return view;
}

View* View::createHeadless(const Size& size) {
  auto* view = new View();
  view->frameSize_ = size;
  view->designSize_ = size;
  if (!view->recreateHeadlessTarget(static_cast<int>(size.width), static_cast<int>(size.height))) {
    delete view;
    return nullptr;
  }
  view->updateDesignResolution();
  view->autorelease();
  return view;
}

// Builds the new surface and renderer before touching renderer_, so a failure returns false and
// leaves the current target in place. Sizes below 1 are raised to 1: 0 x 480 becomes 1 x 480.
bool View::recreateHeadlessTarget(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    logMessage(std::string("off-screen target: ") + SDL_GetError());
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    logMessage(std::string("off-screen renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return false;
  }
  renderer_.reset();
  renderer_ = std::make_unique<Renderer>(renderer, surface, true);
  return true;
}

// Ignores sizes that are not positive. The off-screen target is rebuilt only when the whole-number
// size changes, so going from 800 to 800.4 keeps it; the layout is recomputed either way.
void View::setFrameSize(float width, float height) {
  if (width <= 0 || height <= 0) return;
  if (window_) {
    SDL_SetWindowSize(window_, static_cast<int>(width), static_cast<int>(height));
  } else if (static_cast<int>(width) != static_cast<int>(frameSize_.width) ||
             static_cast<int>(height) != static_cast<int>(frameSize_.height)) {
    recreateHeadlessTarget(static_cast<int>(width), static_cast<int>(height));
  }
  handleResize(width, height);
}

void View::handleResize(float width, float height) {
  const bool designFollowsFrame = designSize_ == frameSize_;
  frameSize_ = Size(width, height);
  if (surfaceWindow_) {
    // SDL makes the window's surface again at a new size: nothing of the last frame is in it.
    renderer_->invalidateCanvas();
    pushWhole_ = true;
  }
  // The game runs with design resolution = frame size; keep it so through resizes.
  if (designFollowsFrame) designSize_ = frameSize_;
  updateDesignResolution();
  if (Director::getInstance()->getView() == this) {
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_renderer_recreated");
  }
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0 || height <= 0) return;
  designSize_ = Size(width, height);
  policy_ = policy;
  updateDesignResolution();
}

// Derives scale and viewport. With a 1920 x 1080 frame and a 960 x 640 design, sx is 2 and sy is
// 1.6875. SHOW_ALL takes 1.6875, so the viewport is 1620 wide with 150 free on each side.
// NO_BORDER takes 2, so it is 1280 high, starts at y = -100 and loses 100 at top and bottom.
void View::updateDesignResolution() {
  float sx = frameSize_.width / designSize_.width;
  float sy = frameSize_.height / designSize_.height;
  switch (policy_) {
    case ResolutionPolicy::EXACT_FIT:
      break;
    case ResolutionPolicy::NO_BORDER:
      sx = sy = std::max(sx, sy);
      break;
    case ResolutionPolicy::SHOW_ALL:
      sx = sy = std::min(sx, sy);
      break;
    // The fixed policies keep one design side and rewrite the other so the viewport fills the
    // frame: the same sizes give a design width of about 1137.8 here and a height of 540 under
    // FIXED_WIDTH.
    case ResolutionPolicy::FIXED_HEIGHT:
      sx = sy;
      designSize_.width = frameSize_.width / sx;
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      sy = sx;
      designSize_.height = frameSize_.height / sy;
      break;
  }
  scaleX_ = sx;
  scaleY_ = sy;
  const float vw = designSize_.width * sx, vh = designSize_.height * sy;
  viewport_ = Rect((frameSize_.width - vw) / 2, (frameSize_.height - vh) / 2, vw, vh);
  updateRendererViewport();
}

void View::updateRendererViewport() {
  if (!renderer_) return;
  int pw = 0, ph = 0;
  renderer_->getOutputSize(&pw, &ph);
  // High-density displays have more output pixels than frame points: 3840 pixels over 1920 points
  // gives 2. The ratio comes from the width and serves both axes.
  const float pixelsPerPoint = frameSize_.width > 0 ? pw / frameSize_.width : 1;
  // Design point (y up) -> frame point (y up) -> output pixel (y down).
  AffineTransform t{scaleX_ * pixelsPerPoint,
                    0,
                    0,
                    -scaleY_ * pixelsPerPoint,
                    viewport_.origin.x * pixelsPerPoint,
                    (frameSize_.height - viewport_.origin.y) * pixelsPerPoint};
  renderer_->setDefaultTransform(designSize_, t);
}

// Only NO_BORDER can hide part of the design area: a 1920 x 1080 frame at scale 2 shows 960 x 540
// of a 960 x 640 design, and getVisibleOrigin then returns (0, 50).
Size View::getVisibleSize() const {
  if (policy_ == ResolutionPolicy::NO_BORDER)
    return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
  return designSize_;
}

Vec2 View::getVisibleOrigin() const {
  if (policy_ == ResolutionPolicy::NO_BORDER) {
    Size v = getVisibleSize();
    return Vec2((designSize_.width - v.width) / 2, (designSize_.height - v.height) / 2);
  }
  return Vec2::ZERO;
}

// Flips y, removes the viewport offset, then divides by the scale. In the SHOW_ALL case of
// updateDesignResolution, window point (960, 540) becomes (810 / 1.6875, 540 / 1.6875) = (480,
// 320). Points in the free borders land outside the design area.
Vec2 View::convertFromWindow(const Vec2& p) const {
  float fx = p.x - viewport_.origin.x;
  float fy = (frameSize_.height - p.y) - viewport_.origin.y;
  return Vec2(fx / scaleX_, fy / scaleY_);
}

Vec2 View::convertToWindow(const Vec2& p) const {
  float fx = p.x * scaleX_ + viewport_.origin.x;
  float fy = p.y * scaleY_ + viewport_.origin.y;
  return Vec2(fx, frameSize_.height - fy);
}

void View::setViewName(const std::string& name) {
  viewName_ = name;
  if (window_) SDL_SetWindowTitle(window_, name.c_str());
}

bool View::pollEvents() {
  if (!window_) return !shouldClose_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  return !shouldClose_;
}

void View::waitEvents(double seconds) {
  if (!window_) return;
  SDL_Event e;
  const int ms = static_cast<int>(std::ceil(seconds * 1000));
  if (SDL_WaitEventTimeout(&e, ms < 1 ? 1 : ms)) {
    handleEvent(e);
    pollEvents();
  }
}

void View::wakeEventWait() {
  const Uint32 type = wakeEventType.load();
  if (type == 0) return;
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

void View::handleEvent(const SDL_Event& e) {
  Director* director = Director::getInstance();
  EventDispatcher* events = director->getEventDispatcher();
  {
    switch (e.type) {
      case SDL_QUIT:
        shouldClose_ = true;
        break;
      case SDL_WINDOWEVENT:
        // Exposed, shown, restored, resized: the window may have lost what it showed. Focus and the
        // pointer crossing the window change nothing on it.
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_ENTER:
          case SDL_WINDOWEVENT_LEAVE:
          case SDL_WINDOWEVENT_TAKE_FOCUS:
          case SDL_WINDOWEVENT_MOVED:
            break;
          default:
            markFrameChanged();
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // setFrameSize has handled a size it asked for already.
          const Size size(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
          if (size != frameSize_) {
            handleResize(size.width, size.height);
          } else if (surfaceWindow_) {
            // The size asked for has arrived: the surface is new, and its pixels per point may differ.
            renderer_->invalidateCanvas();
            pushWhole_ = true;
            updateRendererViewport();
          }
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          // What the screen showed of the window is gone; the surface still holds it.
          pushWhole_ = true;
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          minimized_ = true;
          director->applicationDidEnterBackground();
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimized_) {
          minimized_ = false;
          director->applicationWillEnterForeground();
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          shouldClose_ = true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        events->dispatchTouch(
            EventTouch::EventCode::BEGAN, 0,
            convertFromWindow(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        events->dispatchTouch(
            EventTouch::EventCode::MOVED, 0,
            convertFromWindow(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        events->dispatchTouch(
            EventTouch::EventCode::ENDED, 0,
            convertFromWindow(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        float dy = static_cast<float>(e.wheel.y), dx = static_cast<float>(e.wheel.x);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy, dx = -dx;
        director->injectScroll(convertFromWindow(Vec2(static_cast<float>(mx), static_cast<float>(my))), dx,
                               dy);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        auto phase = e.type == SDL_FINGERDOWN ? EventTouch::EventCode::BEGAN
                     : e.type == SDL_FINGERUP ? EventTouch::EventCode::ENDED
                                              : EventTouch::EventCode::MOVED;
        Vec2 windowPoint(e.tfinger.x * frameSize_.width, e.tfinger.y * frameSize_.height);
        events->dispatchTouch(phase, touchIdFor(e.tfinger.fingerId), convertFromWindow(windowPoint));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        auto code = keyCodeFor(e.key.keysym.sym);
        if (code == EventKeyboard::KeyCode::KEY_NONE) break;
        director->injectKey(code, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_DROPFILE:
      case SDL_DROPTEXT:
        // Event watchers (the image picker) have seen it already; the name is ours to free.
        SDL_free(e.drop.file);
        break;
      default:
        break;
    }
  }
}

void View::end() {
  shouldClose_ = true;
}

void View::swapBuffers() {
  if (!window_ || !renderer_) return;
  if (!surfaceWindow_) {
    SDL_RenderPresent(renderer_->getSDLRenderer());
    return;
  }
  // Draws are queued: they reach the surface first, then only the rectangles they changed are pushed.
  SDL_RenderFlush(renderer_->getSDLRenderer());
  std::vector<std::array<int, 4>> rects;
  const bool whole = renderer_->takeChangedRects(rects) || pushWhole_;
  pushWhole_ = false;
  pushedPixels_ = 0;
  if (whole) {
    int w = 0, h = 0;
    renderer_->getOutputSize(&w, &h);
    // A surface that SDL has not made again yet after a resize is pushed whole once it has been.
    if (SDL_UpdateWindowSurface(window_) != 0) pushWhole_ = true;
    pushedPixels_ = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    return;
  }
  if (rects.empty()) return;
  std::vector<SDL_Rect> pushed;
  pushed.reserve(rects.size());
  for (const auto& r : rects) {
    pushed.push_back(SDL_Rect{r[0], r[1], r[2], r[3]});
    pushedPixels_ += static_cast<std::size_t>(r[2]) * static_cast<std::size_t>(r[3]);
  }
  if (SDL_UpdateWindowSurfaceRects(window_, pushed.data(), static_cast<int>(pushed.size())) != 0)
    pushWhole_ = true;
}

}  // namespace eng
