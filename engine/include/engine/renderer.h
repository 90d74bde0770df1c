// The renderer: wraps one SDL_Renderer (a window's or an off-screen software one) and draws textured
// triangles through SDL_RenderGeometry. Nodes call it from draw(); consecutive quads with the same
// texture and blend function are submitted in one batch.
//
// Retained frames (on for windows whose renderer has render targets): the picture of the default
// target is kept in a canvas texture between frames. A frame records what it draws there (each quad or
// triangle list with its texture and that texture's content version, blend function, clip and vertices
// in output pixels) instead of drawing it, compares the record with the previous frame's, and redraws
// into the canvas only the rectangles where the two differ: the bounds of what was drawn only before,
// only now, or in another order relative to the rest; for a draw that only swapped its texture for one
// it tells differs in a few rectangles (RegionChange), where those land. The canvas is then copied to
// the output. A pixel outside those rectangles is covered by the same draws in the same order in both
// frames (or by a swapped texture at texels it holds the same as the other), so it keeps its value. A frame that changes nearly everything (the first, a new output size, clear colour or view
// transform, a full-screen picture that moves) is drawn straight to the output instead, and the canvas
// is drawn whole at the next smaller change (unless smaller changes came in the last few frames). Draws into
// render textures are made at once, as without retained frames; one drawn into after the frame drew it shows
// its final content.
//
// Kept output (a window drawn in software into its own surface): the output itself keeps its pixels
// between frames, so retained frames redraw the damaged rectangles straight into it, with no canvas, and
// hand them out for the window to push to the screen. A scaled textured rectangle is drawn there through
// a kept copy of the picture stretched to its size, then copied unscaled: a part of it clipped to a
// rectangle then gets the same pixels as the whole.
#pragma once

#include <array>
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

// How the part of a texture a draw shows compares with the same part of another texture of the same
// size: the two hold the same picture except inside `rects`. A retained frame whose draw differs from the
// last frame's only in taking its texels from the texture where the last one took them from
// `previousTexture` redraws only the output pixels that sample inside those rectangles. (The same texture
// coordinates in textures of one size sample alike on every renderer; other places need not.)
struct RegionChange {
  Rect region;  // of the drawn texture, in texture pixels, y down from its top
  Texture2D* previousTexture = nullptr;
  // In pixels of the region, from its top-left, y down.
  const Rect* rects = nullptr;
  std::size_t rectCount = 0;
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

  // `redrawAll` draws this frame straight to the output as without retained frames (captures), and
  // leaves the kept canvas and record as they are.
  void beginFrame(const Color4B& clearColor, bool redrawAll = false);
  void endFrame();

  // Retained frames (see above); off by default. Switching them off frees the canvas.
  void setRetainedFrames(bool retained);
  bool hasRetainedFrames() const { return retained_; }
  // The next retained frame redraws the whole canvas.
  void invalidateCanvas() { canvasValid_ = false; }
  // Output pixels the last frame redrew (its damaged rectangles; the whole output for a full redraw),
  // and how many rectangles that was.
  std::size_t getRedrawnPixels() const { return redrawnPixels_; }
  std::size_t getRedrawnRects() const { return redrawnRects_; }
  // The pixels of the kept canvas (what the last retained frame showed); nullptr without one. The
  // caller owns the returned reference.
  Image* readCanvas();

  // Kept output (see above); off by default. The next frame redraws and hands out everything.
  void setOutputKept(bool kept);
  bool isOutputKept() const { return outputKept_; }
  // The rectangles (x, y, w, h in output pixels) redrawn in the output since the last call; true when
  // that is the whole output (then `rects` is left empty).
  bool takeChangedRects(std::vector<std::array<int, 4>>& rects);

  // Appends one textured quad (corners bottom-left, bottom-right, top-left, top-right). A null
  // texture draws the colour alone.
  void drawQuad(Texture2D* texture, const Vertex quad[4], const BlendFunc& blend);
  // The same, telling how what it shows differs from another part of a texture (see RegionChange).
  void drawQuad(Texture2D* texture, const Vertex quad[4], const BlendFunc& blend, const RegionChange* change);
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
  // One draw of a retained frame: a quad or a triangle list, with everything its pixels depend on.
  struct DrawItem {
    Texture2D* texture;
    std::uint64_t textureVersion;
    BlendFunc blend;
    bool clipped;
    int clip[4];    // x, y, w, h in output pixels, when clipped
    int bounds[4];  // the pixels it can touch (inside the clip), x, y, w, h
    std::uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    std::size_t hash;
    // Index into the record's changes when the draw told how its picture differs from another's, else -1.
    std::int32_t change;
  };
  // A RegionChange kept with a recorded draw.
  struct RecordedChange {
    Rect region;
    Texture2D* previousTexture;
    std::uint32_t firstRect, rectCount;
  };
  struct FrameRecord {
    std::vector<DrawItem> items;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;  // relative to the item's first vertex
    std::vector<RecordedChange> changes;
    std::vector<Rect> changeRects;
    void clear();
  };
  void record(Texture2D* texture, const Vertex* vertices, std::size_t count, const int* indices,
              std::size_t indexCount, const BlendFunc& blend, const RegionChange* change = nullptr);
  static bool sameDraw(const FrameRecord& a, const DrawItem& x, const FrameRecord& b, const DrawItem& y);
  // Whether `x` of this frame draws what `y` of the last one did but with its texels from the texture
  // its change tells of.
  bool swappedPicture(const DrawItem& x, const DrawItem& y) const;
  // Appends the output rectangles where the pictures `x` swapped differ, as the draw samples them.
  void addSwapDamage(const DrawItem& x, std::vector<std::array<int, 4>>& rects) const;
  // The rectangles (x, y, w, h) where the recorded frame differs from the one before, merged.
  std::vector<std::array<int, 4>> damagedRects(int width, int height) const;
  // Replays the recorded draws that meet `rect` into the current SDL target, clipped to it.
  void replay(const std::array<int, 4>& rect);
  void finishRetainedFrame();
  // The end of a retained frame drawn through the canvas.
  void finishCanvasFrame(int w, int h, bool sameSetting, std::vector<std::array<int, 4>>& rects);
  bool ensureCanvas(int width, int height);
  void releaseCanvas();
  // Draws pixel-space geometry now, blending on the CPU when the renderer lacks the blend function.
  void drawGeometry(Texture2D* texture, const BlendFunc& blend, const SDL_Vertex* vertices, int count,
                    const int* indices, int indexCount);
  void drawGeometryNow(Texture2D* texture, const BlendFunc& blend, const SDL_Vertex* vertices, int count,
                       const int* indices, int indexCount);
  // Kept output: draws the scaled axis-aligned textured rectangles among the triangles through their
  // stretched copies and the rest as usual, in order.
  void drawGeometryKept(Texture2D* texture, const BlendFunc& blend, const SDL_Vertex* vertices, int count,
                        const int* indices, int indexCount);
  // The picture `source` (its part `src`, x, y, w, h in texels) stretched to w x h pixels with its own
  // filtering, made on first use; nullptr when it cannot be made.
  SDL_Texture* stretchedCopy(SDL_Texture* source, std::uint64_t version, const int src[4], int w, int h);
  // Forgets the stretched copies unused for a while, or beyond what a few outputs hold.
  void trimStretchedCopies();
  void releaseStretchedCopies();
  void noteChanged(const std::array<int, 4>& rect, int width, int height);
  void submit();
  void applyClip();
  bool blendOnCpu(Texture2D* texture, const BlendFunc& blend, const SDL_Vertex* vertices, const int* indices,
                  int indexCount);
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
  // Retained frames.
  bool retained_ = false;
  bool recording_ = false;
  bool canvasValid_ = false;
  SDL_Texture* canvas_ = nullptr;
  int canvasW_ = 0, canvasH_ = 0;
  Color4B frameClear_;
  // The output the previous record was drawn for.
  Color4B recordClear_;
  AffineTransform recordTransform_;
  int recordW_ = 0, recordH_ = 0;
  int framesSinceSmallChange_ = 1 << 20;
  FrameRecord current_, previous_;
  // The clip of the default target while recording (output pixels), when one is set.
  bool recordClipped_ = false;
  int recordClip_[4] = {0, 0, 0, 0};
  std::vector<SDL_Vertex> replayVertices_;
  std::vector<int> replayIndices_;
  std::size_t redrawnPixels_ = 0;
  std::size_t redrawnRects_ = 0;
  // Kept output.
  bool outputKept_ = false;
  bool changedWhole_ = true;
  std::vector<std::array<int, 4>> changedRects_;
  struct StretchedCopy {
    SDL_Texture* source;
    std::uint64_t version;
    int src[4];
    int w, h;
    int scaleMode;
    std::uint32_t format;
    SDL_Texture* texture;
    std::uint64_t lastUse;
  };
  std::vector<StretchedCopy> stretched_;
  std::uint64_t frameNumber_ = 0;
  std::vector<int> keptIndices_;
};

}  // namespace eng
