// The view: an SDL2 window (resizable, vsync, high-DPI aware, accelerated renderer with a software
// fallback) or a headless off-screen target.
//
// Where the window's OpenGL is itself a software rasterizer (no GPU), a GL frame costs as much CPU as a
// software one and every present copies the whole window. Such a window draws in software into its own
// surface instead, which keeps the last frame: a frame redraws only what changed in it and pushes only
// those rectangles to the screen. TARROW_WINDOW_RENDER=gl or =surface chooses either way without asking
// the GL driver. Both draw through the same Renderer. The frame size is
// in points (window coordinates); the design resolution maps it to the game's points, which this
// game sets equal to the frame size.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/ref.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class Renderer;

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

// Requested framebuffer attributes. Stored; applied as SDL GL attributes where the renderer uses GL.
struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
  int multisamplingCount = 0;
};

class View : public Ref {
 public:
  // A window of `rect.size` points. nullptr when there is no display (DISPLAY, WAYLAND_DISPLAY and
  // SDL_VIDEODRIVER unset: silently, the caller reports it) or when SDL video cannot start (with one
  // message giving SDL's reason).
  static View* createWithRect(const std::string& title, const Rect& rect, float frameZoomFactor = 1.0f,
                              bool resizable = true);
  // An off-screen target of `size` points (one pixel per point).
  static View* createHeadless(const Size& size);
  ~View() override;

  // Whether an OpenGL GL_RENDERER string names a rasterizer that runs on the CPU.
  static bool isSoftwareRasterizer(const std::string& glRenderer);

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();
  static void setContextAttributes(const GLContextAttrs& attrs) { setGLContextAttrs(attrs); }

  bool isHeadless() const { return window_ == nullptr; }
  bool isOpenGLReady() const { return renderer_ != nullptr; }
  Renderer* getRenderer() const { return renderer_.get(); }
  SDL_Window* getSDLWindow() const { return window_; }
  // Whether the window draws in software into its own surface (see above).
  bool drawsIntoWindowSurface() const { return surfaceWindow_; }
  // Pixels the last swapBuffers pushed to a window drawn into its surface.
  std::size_t getPushedPixels() const { return pushedPixels_; }

  const Size& getFrameSize() const { return frameSize_; }
  // Resizes the window (or the off-screen target), re-applies the design resolution and sends
  // "event_renderer_recreated".
  void setFrameSize(float width, float height);
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Window points (origin top left, y down) to design points (origin bottom left, y up), and back.
  Vec2 convertFromWindow(const Vec2& windowPoint) const;
  Vec2 convertToWindow(const Vec2& designPoint) const;
  void setViewName(const std::string& name);
  const std::string& getViewName() const { return viewName_; }

  // Reads SDL events and turns them into touches, keys and window events. False once the window was
  // asked to close.
  bool pollEvents();
  // Sleeps until an SDL event arrives or `seconds` pass, then handles what arrived as pollEvents
  // does. Without a window it only sleeps.
  void waitEvents(double seconds);
  // Wakes a waitEvents() in progress; safe from any thread, nothing happens without a window.
  static void wakeEventWait();
  bool windowShouldClose() const { return shouldClose_; }
  void setWindowShouldClose() { shouldClose_ = true; }
  void end();
  // Presents the frame drawn.
  void swapBuffers();
  // Called by the director whenever the window size changed.
  void handleResize(float width, float height);

 private:
  View();
  void updateDesignResolution();
  void updateRendererViewport();
  bool recreateHeadlessTarget(int width, int height);
  void handleEvent(const SDL_Event& e);

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::string viewName_;
  Size frameSize_;
  Size designSize_;
  ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
  float scaleX_ = 1, scaleY_ = 1;
  Rect viewport_;
  bool shouldClose_ = false;
  bool mouseDown_ = false;
  bool minimized_ = false;
  bool surfaceWindow_ = false;
  // The window lost what it showed: the next swap pushes the whole surface.
  bool pushWhole_ = true;
  std::size_t pushedPixels_ = 0;
};

// Kept for callers that use the older name of the view.
using GLView = View;

}  // namespace eng
