// The renderer: wraps one SDL_Renderer (a window's or an off-screen software one) and draws textured
// triangles through SDL_RenderGeometry. Nodes call it from draw(); consecutive quads with the same
// texture and blend function are submitted in one batch.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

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
  // The default target shows `points` (y up) scaled by `pixelScale` into output pixels (y down).
  void setViewport(const Size& points, float pixelScale);
  // The general form: design points (y up) to output pixels (y down), for letterboxed policies.
  void setDefaultTransform(const Size& points, const AffineTransform& pointsToPixels);
  const Size& getViewportSize() const { return viewport_; }
  // Output size in pixels of the default target.
  void getOutputSize(int* w, int* h) const;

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

  // Pixels of the current target (the default target when none is pushed); the caller owns the
  // returned reference.
  Image* readPixels();
  // Pixels of any texture (drawn into a scratch target); the caller owns the returned reference.
  Image* readTexture(Texture2D* texture);

  // Counters of the last frame, for benchmarks.
  std::size_t getDrawCalls() const { return drawCalls_; }
  std::size_t getQuadCount() const { return quads_; }

  // Textures uploaded to this renderer; they forget their SDL copy when the renderer goes away.
  void registerTexture(Texture2D* texture) { textures_.insert(texture); }
  void unregisterTexture(Texture2D* texture) { textures_.erase(texture); }

 private:
  void submit();
  void applyClip();
  bool blendOnCpu(const std::vector<Vertex>& batch, const std::vector<int>& batchIndices);
  AffineTransform currentTransform() const;
  // A point in current-target points to the pixel position submitted for it.
  Vec2 toTargetPixels(const AffineTransform& t, const Vec2& point) const;

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  bool owns_;
  bool software_ = false;
  Size viewport_;
  AffineTransform toPixels_;
  std::vector<Texture2D*> targets_;
  std::vector<Rect> clips_;
  // Pending batch.
  Texture2D* batchTexture_ = nullptr;
  BlendFunc batchBlend_;
  std::vector<Vertex> batch_;
  std::vector<int> batchIndices_;
  std::vector<SDL_Vertex> sdlVertices_;  // reused conversion buffer
  std::unordered_set<Texture2D*> textures_;
  std::size_t drawCalls_ = 0;
  std::size_t quads_ = 0;
};

}  // namespace eng
