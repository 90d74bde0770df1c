// The renderer: wraps one SDL_Renderer (a window's or an off-screen software one) and draws textured
// triangles through SDL_RenderGeometry. Nodes call it from draw(); consecutive quads with the same
// texture and blend function are submitted in one batch.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Image;
class Texture2D;

struct Vertex {
  Vec2 position;  // in target points, y up
  Color4B color;
  Vec2 texCoord;  // 0..1, v down
};

class Renderer {
 public:
  // Wraps `renderer` (not owned unless `owns`); `surface` is the off-screen surface of a software
  // renderer (owned), or nullptr for a window.
  Renderer(SDL_Renderer* renderer, SDL_Surface* surface, bool owns);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* getSDLRenderer() const { return renderer_; }
  bool isSoftware() const { return software_; }
  // The size of the default target in points, and the pixels-per-point scale of the output.
  void setViewport(const Size& points, float pixelScale);
  const Size& getViewportSize() const { return viewport_; }

  void beginFrame(const Color4B& clearColor);
  void endFrame();

  // Appends one textured quad (corners bottom-left, bottom-right, top-left, top-right). A null
  // texture draws the colour alone.
  void drawQuad(Texture2D* texture, const Vertex quad[4], const BlendFunc& blend);
  void drawTriangles(Texture2D* texture, const Vertex* vertices, std::size_t count, const BlendFunc& blend);
  // A solid quad through the given four corners (same order as drawQuad).
  void drawSolidQuad(const Vec2 corners[4], const Color4B& color, const BlendFunc& blend = BlendFunc());
  // Submits what is batched.
  void flush();

  // Render targets: draws go to `target` (a render-target texture) until popTarget. The target's
  // coordinate space is its pixel size, y up.
  void pushTarget(Texture2D* target);
  void popTarget();
  void clearTarget(const Color4B& color);
  // Clipping in current-target points (axis aligned); nested clips intersect.
  void pushClip(const Rect& rect);
  void popClip();

  // Pixels of the current target (the default target when none is pushed).
  Image* readPixels();

  // Counters of the last frame, for benchmarks.
  std::size_t getDrawCalls() const { return drawCalls_; }
  std::size_t getQuadCount() const { return quads_; }

 private:
  struct Target;
  void submit();
  void applyClip();
  void convertVertices(const Vertex* vertices, std::size_t count);

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  bool owns_;
  bool software_ = false;
  Size viewport_;
  float pixelScale_ = 1;
  std::vector<Target> targets_;
  std::vector<Rect> clips_;
  // Pending batch.
  Texture2D* batchTexture_ = nullptr;
  BlendFunc batchBlend_;
  std::vector<Vertex> batch_;
  std::vector<int> batchIndices_;
  std::vector<float> scratch_;
  std::size_t drawCalls_ = 0;
  std::size_t quads_ = 0;
};

}  // namespace eng
