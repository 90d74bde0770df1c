/*
 * Draws textured and plain triangles through SDL, to the output or to a stack of render targets,
 * and can limit a frame to the parts that changed. Draws collect in a batch until the texture,
 * blend, target, clip or transform changes; submit() then turns points into pixels and draws them.
 * With retained frames, draws to the output are recorded between beginFrame() and endFrame()
 * instead. At the end the record is compared with the previous one, and the differing rectangles
 * are replayed into a canvas texture or straight into an output that keeps its contents. In the
 * latter case scaled pictures go through cached stretched copies.
 */
#include "engine/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/image.h"
#include "engine/texture.h"
#include "internal.h"

namespace eng {

namespace {

SDL_BlendFactor toSDL(BlendFactor f) {
  switch (f) {
    case BlendFactor::ZERO:
      return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::ONE:
      return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SRC_COLOR:
      return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::ONE_MINUS_SRC_COLOR:
      return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SRC_ALPHA:
      return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::ONE_MINUS_SRC_ALPHA:
      return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DST_COLOR:
      return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::ONE_MINUS_DST_COLOR:
      return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    case BlendFactor::DST_ALPHA:
      return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::ONE_MINUS_DST_ALPHA:
      return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
  }
  // A factor not listed above counts as ONE, as it does in factor() on the CPU path.
  return SDL_BLENDFACTOR_ONE;
}

// The three common blends map to SDL's built-in modes. Others are composed with the same factors
// for colour and alpha, and a backend may refuse such a mode; drawGeometryNow() checks for that.
SDL_BlendMode blendModeFor(const BlendFunc& b) {
  if (b == BlendFunc::ALPHA_NON_PREMULTIPLIED) return SDL_BLENDMODE_BLEND;
  if (b == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
  if (b == BlendFunc::ADDITIVE) return SDL_BLENDMODE_ADD;
  return SDL_ComposeCustomBlendMode(toSDL(b.src), toSDL(b.dst), SDL_BLENDOPERATION_ADD, toSDL(b.src),
                                    toSDL(b.dst), SDL_BLENDOPERATION_ADD);
}

// Has to name the same blends that blendModeFor() maps to built-in modes: drawGeometryNow() uses
// it to decide whether a refused mode is blended on the CPU.
bool isStandardMode(const BlendFunc& b) {
  return b == BlendFunc::ALPHA_NON_PREMULTIPLIED || b == BlendFunc::DISABLE || b == BlendFunc::ADDITIVE;
}

// One blend factor applied on the CPU; channels in [0, 1].
float factor(BlendFactor f, int channel, const float* src, const float* dst) {
  switch (f) {
    case BlendFactor::ZERO:
      return 0;
    case BlendFactor::ONE:
      return 1;
    case BlendFactor::SRC_COLOR:
      // Colour factors use the channel being blended, while the alpha factors below use index 3
      // for all four channels.
      return src[channel];
    case BlendFactor::ONE_MINUS_SRC_COLOR:
      return 1 - src[channel];
    case BlendFactor::SRC_ALPHA:
      return src[3];
    case BlendFactor::ONE_MINUS_SRC_ALPHA:
      return 1 - src[3];
    case BlendFactor::DST_COLOR:
      return dst[channel];
    case BlendFactor::ONE_MINUS_DST_COLOR:
      return 1 - dst[channel];
    case BlendFactor::DST_ALPHA:
      return dst[3];
    case BlendFactor::ONE_MINUS_DST_ALPHA:
      return 1 - dst[3];
  }
  return 1;
}

// The w x h pixels of the renderer's current target as an image (null, with `failure` and SDL's reason
// on stderr, when they cannot be read).
Image* readTargetImage(SDL_Renderer* renderer, int w, int h, const char* failure) {
  // The sizes are widened before multiplying, so a large target does not overflow int. Rows are
  // packed without padding, which is why the pitch passed below is w * 4.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  const SDL_Rect all{0, 0, w, h};
  if (SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    logMessage(std::string(failure) + SDL_GetError());
    return nullptr;
  }
  // The caller owns the returned image and must release it.
  auto* image = new Image();
  if (!image->initWithRawData(pixels.data(), pixels.size(), w, h)) {
    image->release();
    return nullptr;
  }
  return image;
}

}  // namespace

// Starts with one point per output pixel until setViewport() is called. Drawing to a surface
// counts as software rendering whatever SDL reports, and software_ turns on the corner rounding in
// toTargetPixels().
Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, bool owns)
    : renderer_(renderer), surface_(surface), owns_(owns) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (surface_) software_ = true;
  int w = 0, h = 0;
  getOutputSize(&w, &h);
  setViewport(Size(static_cast<float>(w), static_cast<float>(h)), 1);
}

Renderer::~Renderer() {
  // The copies and the canvas belong to the SDL renderer, so they are destroyed while it still
  // exists.
  releaseStretchedCopies();
  releaseCanvas();
  // SDL destroys its textures with the renderer: make ours forget them.
  for (Texture2D* t : textures_) {
    // A Texture2D can outlive this renderer; without the reset it would keep a handle that SDL has
    // freed.
    t->sdlTexture_ = nullptr;
    t->owner_ = nullptr;
  }
  textures_.clear();
  // A renderer that is not owned is left to whoever made it, but the surface is freed in either
  // case.
  if (owns_ && renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// Gives 0 x 0 when SDL cannot tell the size; readPixels() then returns null and ensureCanvas()
// makes no canvas.
void Renderer::getOutputSize(int* w, int* h) const {
  if (surface_) {
    *w = surface_->w;
    *h = surface_->h;
    return;
  }
  if (SDL_GetRendererOutputSize(renderer_, w, h) != 0) *w = *h = 0;
}

// For 100 x 50 points at scale 2 the transform is x * 2 and 100 - y * 2, so the top left point (0,
// 50) goes to pixel (0, 0) and the origin to (0, 100).
void Renderer::setViewport(const Size& points, float pixelScale) {
  // y up in points to y down in pixels.
  setDefaultTransform(points, AffineTransform{pixelScale, 0, 0, -pixelScale, 0, points.height * pixelScale});
}

void Renderer::setDefaultTransform(const Size& points, const AffineTransform& pointsToPixels) {
  // Batched vertices are still in points and are converted in submit(), so they must go out under
  // the old transform.
  flush();
  viewport_ = points;
  toPixels_ = pointsToPixels;
}

// On the software renderer an edge at 10.4 shared by two quads becomes 10 for both. The rounding
// also applies to recorded vertices, so a replay draws the same corners.
Vec2 Renderer::toTargetPixels(const AffineTransform& t, const Vec2& point) const {
  const Vec2 p = t.apply(point);
  if (!software_) return p;
  // The software renderer draws an axis-aligned textured quad as a rectangle copy and truncates its
  // corner and its size to whole pixels separately, so quads that share a fractional edge (the
  // slices of a nine-slice, tiles) can leave a pixel between them. Rounded corners meet exactly.
  return Vec2(std::round(p.x), std::round(p.y));
}

// The innermost render target decides. In a target 64 pixels high, y 0 goes to pixel row 64 and y
// 64 to row 0; the viewport and its scale play no part there.
AffineTransform Renderer::currentTransform() const {
  if (targets_.empty()) return toPixels_;
  // Render targets: one point per pixel, y up.
  return AffineTransform{1, 0, 0, -1, 0, static_cast<float>(targets_.back()->getPixelsHigh())};
}

void Renderer::beginFrame(const Color4B& clearColor, bool redrawAll) {
  // Targets and clips left over from the last frame are dropped too, so an unmatched push does not
  // leak into this one.
  batch_.clear();
  batchIndices_.clear();
  batchTexture_ = nullptr;
  targets_.clear();
  clips_.clear();
  drawCalls_ = 0;
  quads_ = 0;
  recordClipped_ = false;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // A recorded frame leaves the output alone until endFrame(), so the clear colour is only
  // remembered here for replay().
  recording_ = retained_ && !redrawAll;
  if (recording_) {
    current_.clear();
    frameClear_ = clearColor;
    return;
  }
  SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_RenderClear(renderer_);
  // Only a kept output loses its picture here. A separate canvas still matches previous_, since
  // this frame is neither recorded nor drawn into it.
  if (outputKept_) {
    // The kept picture is drawn over: the next retained frame starts again from nothing.
    changedWhole_ = true;
    canvasValid_ = false;
  }
  int w = 0, h = 0;
  getOutputSize(&w, &h);
  // A frame drawn directly counts as one redraw of the whole output.
  redrawnPixels_ = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  redrawnRects_ = 1;
}

// The frame number goes up after the drawing, so copies used in this frame carry the number just
// before the current one when trimStretchedCopies() looks at them.
void Renderer::endFrame() {
  flush();
  if (recording_) finishRetainedFrame();
  if (outputKept_) {
    ++frameNumber_;
    trimStretchedCopies();
  }
}

void Renderer::drawQuad(Texture2D* texture, const Vertex quad[4], const BlendFunc& blend) {
  drawQuad(texture, quad, blend, nullptr);
}

// Corners come as bottom left, bottom right, top left, top right. drawGeometryKept() recognises
// quads by this index pattern, two triangles sharing the edge 1-2, so the two must change
// together.
void Renderer::drawQuad(Texture2D* texture, const Vertex quad[4], const BlendFunc& blend,
                        const RegionChange* change) {
  // Only draws to the output are recorded. Draws into a render target run even during a recorded
  // frame, so its content version is up to date when the target is itself drawn to the output.
  if (recording_ && targets_.empty()) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    record(texture, quad, 4, kQuadIndices, 6, blend, change);
    ++quads_;
    return;
  }
  // One SDL call takes a single texture and blend, so a change of either sends out what has been
  // collected.
  if (texture != batchTexture_ || blend != batchBlend_) submit();
  batchTexture_ = texture;
  batchBlend_ = blend;
  const int base = static_cast<int>(batch_.size());
  batch_.insert(batch_.end(), quad, quad + 4);
  // Indices count from the start of the batch: after two quads base is 8 and this one gets 8, 9,
  // 10, 10, 9, 11.
  const int indices[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
  batchIndices_.insert(batchIndices_.end(), indices, indices + 6);
  ++quads_;
}

// Takes separate triangles, three vertices each. Left-over vertices are not drawn: with 7 vertices
// 6 are used, and fewer than 3 draw nothing.
void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, std::size_t count,
                             const BlendFunc& blend) {
  if (count < 3) return;
  if (recording_ && targets_.empty()) {
    // Null indices make record() use the vertices in their given order.
    record(texture, vertices, count, nullptr, count - count % 3, blend);
    return;
  }
  if (texture != batchTexture_ || blend != batchBlend_) submit();
  batchTexture_ = texture;
  batchBlend_ = blend;
  const int base = static_cast<int>(batch_.size());
  batch_.insert(batch_.end(), vertices, vertices + count);
  // Whole triangles only.
  const std::size_t used = count - count % 3;
  for (std::size_t i = 0; i < used; ++i) batchIndices_.push_back(base + static_cast<int>(i));
}

// The corners must be in drawQuad()'s order; a null texture means plain colour.
void Renderer::drawSolidQuad(const Vec2 corners[4], const Color4B& color, const BlendFunc& blend) {
  Vertex quad[4];
  for (int i = 0; i < 4; ++i) quad[i] = Vertex{corners[i], color, Vec2()};
  drawQuad(nullptr, quad, blend);
}

// Has to run before the target, the clip or the transform changes, because batched vertices are
// converted and drawn with whatever is current when they go out.
void Renderer::flush() {
  submit();
}

void Renderer::submit() {
  if (batch_.empty()) return;
  // The batch is taken out first: blending on the CPU reads the target, which flushes.
  std::vector<Vertex> batch;
  std::vector<int> indices;
  batch.swap(batch_);
  indices.swap(batchIndices_);
  const AffineTransform t = currentTransform();
  std::vector<SDL_Vertex>& out = sdlVertices_;
  out.resize(batch.size());
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const Vertex& v = batch[i];
    const Vec2 p = toTargetPixels(t, v.position);
    out[i].position = SDL_FPoint{p.x, p.y};
    out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
    out[i].tex_coord = SDL_FPoint{v.texCoord.x, v.texCoord.y};
  }
  std::vector<SDL_Vertex> converted;
  // The scratch vector moves into a local for the length of the draw and comes back afterwards, so
  // its memory serves the next batch.
  converted.swap(out);
  drawGeometry(batchTexture_, batchBlend_, converted.data(), static_cast<int>(converted.size()),
               indices.data(), static_cast<int>(indices.size()));
  // What a render texture shows changes with every draw into it.
  if (!targets_.empty()) targets_.back()->markContentChanged();
  converted.swap(out);
  // The emptied vectors are handed back for their capacity, which saves allocating again for each
  // batch.
  batch.clear();
  indices.clear();
  batch.swap(batch_);
  indices.swap(batchIndices_);
}

// Stretched copies matter only where parts of a picture may be redrawn later, which is the kept
// output. Render targets, plain colour and custom blends take the direct way, which also has the
// CPU fallback.
void Renderer::drawGeometry(Texture2D* texture, const BlendFunc& blend, const SDL_Vertex* vertices, int count,
                            const int* indices, int indexCount) {
  if (outputKept_ && texture && targets_.empty() && isStandardMode(blend)) {
    drawGeometryKept(texture, blend, vertices, count, indices, indexCount);
    return;
  }
  drawGeometryNow(texture, blend, vertices, count, indices, indexCount);
}

void Renderer::drawGeometryNow(Texture2D* texture, const BlendFunc& blend, const SDL_Vertex* vertices,
                               int count, const int* indices, int indexCount) {
  SDL_Texture* sdlTexture = nullptr;
  if (texture) {
    // A texture that SDL cannot provide draws nothing.
    sdlTexture = texture->getSDLTexture(this);
    if (!sdlTexture) return;
  }
  const SDL_BlendMode mode = blendModeFor(blend);
  // Textured geometry uses the blend mode of its texture and plain geometry that of the renderer.
  // Setting the mode is also the test of whether the backend supports it.
  const int status =
      sdlTexture ? SDL_SetTextureBlendMode(sdlTexture, mode) : SDL_SetRenderDrawBlendMode(renderer_, mode);
  if (status != 0 && !isStandardMode(blend)) {
    // The software renderer knows only the standard modes: blend these triangles on the CPU.
    blendOnCpu(texture, blend, vertices, indices, indexCount);
    return;
  }
  SDL_RenderGeometry(renderer_, sdlTexture, vertices, count, indices, indexCount);
  ++drawCalls_;
}

// Reads the whole target back, blends each triangle into that image and copies the result over the
// target. Returns false, with nothing drawn, when the target's or the texture's pixels cannot be
// had. The cost grows with the target's size, not just with the triangles.
bool Renderer::blendOnCpu(Texture2D* texture, const BlendFunc& blend, const SDL_Vertex* vertices,
                          const int* indices, int indexCount) {
  Image* target = readPixels();
  if (!target) return false;
  const std::vector<unsigned char>* texels = texture ? texture->getPixels() : nullptr;
  if (texture && !texels) {
    target->release();
    return false;
  }
  const int tw = texture ? texture->getPixelsWide() : 0;
  const int th = texture ? texture->getPixelsHigh() : 0;
  const int w = target->getWidth(), h = target->getHeight();
  for (int tri = 0; tri + 2 < indexCount; tri += 3) {
    const SDL_Vertex* v[3] = {&vertices[indices[tri]], &vertices[indices[tri + 1]],
                              &vertices[indices[tri + 2]]};
    Vec2 p[3] = {Vec2(v[0]->position.x, v[0]->position.y), Vec2(v[1]->position.x, v[1]->position.y),
                 Vec2(v[2]->position.x, v[2]->position.y)};
    // Twice the signed area. The weights below are divided by it, sign included, so both windings
    // work; at zero the triangle covers nothing and the division would fail.
    float area = (p[1] - p[0]).cross(p[2] - p[0]);
    if (area == 0) continue;
    // The box is cut to the target, which keeps getPixel() and setPixel() inside the image.
    int minX = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    int maxX = std::min(w - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    int minY = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    int maxY = std::min(h - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = minY; y <= maxY; ++y) {
      for (int x = minX; x <= maxX; ++x) {
        Vec2 c(x + 0.5f, y + 0.5f);
        // Each weight is the share of the triangle opposite its corner. For (0,0), (4,0), (0,4)
        // the area is 16, and the centre of the first pixel, (0.5, 0.5), gets w0 = 12/16 = 0.75,
        // w1 = 2/16 = 0.125 and w2 = 0.125. A negative weight means the centre lies outside.
        float w0 = (p[2] - p[1]).cross(c - p[1]) / area;
        float w1 = (p[0] - p[2]).cross(c - p[2]) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float src[4];
        const SDL_Color* col[3] = {&v[0]->color, &v[1]->color, &v[2]->color};
        float modulate[4] = {
            (w0 * col[0]->r + w1 * col[1]->r + w2 * col[2]->r) / 255.f,
            (w0 * col[0]->g + w1 * col[1]->g + w2 * col[2]->g) / 255.f,
            (w0 * col[0]->b + w1 * col[1]->b + w2 * col[2]->b) / 255.f,
            (w0 * col[0]->a + w1 * col[1]->a + w2 * col[2]->a) / 255.f,
        };
        if (texels) {
          float u = w0 * v[0]->tex_coord.x + w1 * v[1]->tex_coord.x + w2 * v[2]->tex_coord.x;
          float vv = w0 * v[0]->tex_coord.y + w1 * v[1]->tex_coord.y + w2 * v[2]->tex_coord.y;
          // Takes the nearest texel without filtering. The clamp matters at the far edge, where u
          // = 1 would give tw, one past the last column.
          int sx = std::clamp(static_cast<int>(u * tw), 0, tw - 1);
          int sy = std::clamp(static_cast<int>(vv * th), 0, th - 1);
          const unsigned char* s = texels->data() + (static_cast<std::size_t>(sy) * tw + sx) * 4;
          for (int k = 0; k < 4; ++k) src[k] = s[k] / 255.f * modulate[k];
        } else {
          for (int k = 0; k < 4; ++k) src[k] = modulate[k];
        }
        // Read from the image being changed, so a later triangle blends over the earlier ones of
        // the same call.
        Color4B d = target->getPixel(x, y);
        float dst[4] = {d.r / 255.f, d.g / 255.f, d.b / 255.f, d.a / 255.f};
        float result[4];
        for (int k = 0; k < 4; ++k) {
          float r = src[k] * factor(blend.src, k, src, dst) + dst[k] * factor(blend.dst, k, src, dst);
          // Sums can pass 1: with both factors ONE, 0.75 over 0.5 gives 1.25, which is cut to 1
          // before the conversion to bytes.
          result[k] = std::clamp(r, 0.0f, 1.0f);
        }
        target->setPixel(x, y,
                         Color4B(static_cast<std::uint8_t>(std::lround(result[0] * 255)),
                                 static_cast<std::uint8_t>(std::lround(result[1] * 255)),
                                 static_cast<std::uint8_t>(std::lround(result[2] * 255)),
                                 static_cast<std::uint8_t>(std::lround(result[3] * 255))));
      }
    }
  }
  // Write the blended pixels back over the whole target.
  SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (copy) {
    SDL_UpdateTexture(copy, nullptr, target->getData(), w * 4);
    // These pixels are already blended, so they must replace the target's; blending them once more
    // would apply their alpha twice.
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
    SDL_Rect clip;
    SDL_bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, copy, nullptr, nullptr);
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    SDL_DestroyTexture(copy);
    ++drawCalls_;
  }
  target->release();
  return true;
}

// The caller must keep the texture alive until the matching popTarget(), as the stack takes no
// reference. A null target pushes nothing and so must not be matched by a pop.
void Renderer::pushTarget(Texture2D* target) {
  if (!target) return;
  flush();
  targets_.push_back(target);
  SDL_SetRenderTarget(renderer_, target->getSDLTexture(this));
  // The clip stack is shared by all targets, but its pixels depend on the target's transform, so
  // the clip is worked out again on each switch.
  applyClip();
}

void Renderer::popTarget() {
  if (targets_.empty()) return;
  // Flushed while the target is still on the stack: submit() needs its transform and marks its
  // content as changed. Popping an empty stack does nothing.
  flush();
  targets_.pop_back();
  SDL_SetRenderTarget(renderer_, targets_.empty() ? nullptr : targets_.back()->getSDLTexture(this));
  applyClip();
}

void Renderer::clearTarget(const Color4B& color) {
  // Draws made before the clear must reach the target first, or they would show up on top of it.
  flush();
  if (recording_ && targets_.empty()) {
    // Clearing the output in the middle of a recorded frame: the same pixels as an unclipped copy.
    int w = 0, h = 0;
    getOutputSize(&w, &h);
    // The output's corners are taken back from pixels to points because drawSolidQuad() goes
    // through the normal transform again. Pixel row fh is the bottom, so the order is bottom left,
    // bottom right, top left, top right.
    const AffineTransform inverse = currentTransform().inverse();
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const Vec2 corners[4] = {inverse.apply(Vec2(0, fh)), inverse.apply(Vec2(fw, fh)),
                             inverse.apply(Vec2(0, 0)), inverse.apply(Vec2(fw, 0))};
    const bool clipped = recordClipped_;
    // SDL_RenderClear ignores the clip, so the quad standing in for it is recorded without one;
    // the clip state is put back afterwards.
    recordClipped_ = false;
    drawSolidQuad(corners, color, BlendFunc::DISABLE);
    recordClipped_ = clipped;
    return;
  }
  if (!targets_.empty()) targets_.back()->markContentChanged();
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderClear(renderer_);
}

// A nested clip can only shrink the area: 80 to 150 inside 0 to 100 leaves 80 to 100. Clips that
// do not meet get size zero and hide what is drawn until the pop. The flush sends out earlier
// draws under the old clip.
void Renderer::pushClip(const Rect& rect) {
  flush();
  Rect r = rect;
  if (!clips_.empty()) {
    const Rect& top = clips_.back();
    float minX = std::max(top.getMinX(), r.getMinX()), minY = std::max(top.getMinY(), r.getMinY());
    float maxX = std::min(top.getMaxX(), r.getMaxX()), maxY = std::min(top.getMaxY(), r.getMaxY());
    r = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
  }
  clips_.push_back(r);
  applyClip();
}

// A pop without a push is ignored. Pending draws go out first, since they belong to the clip being
// removed.
void Renderer::popClip() {
  if (clips_.empty()) return;
  flush();
  clips_.pop_back();
  applyClip();
}

void Renderer::applyClip() {
  if (recording_ && targets_.empty()) {
    // Kept with each recorded draw and applied when the frame is replayed.
    recordClipped_ = !clips_.empty();
    if (recordClipped_) {
      const Rect pixels = currentTransform().apply(clips_.back());
      recordClip_[0] = static_cast<int>(std::floor(pixels.getMinX()));
      recordClip_[1] = static_cast<int>(std::floor(pixels.getMinY()));
      recordClip_[2] = static_cast<int>(std::ceil(pixels.size.width));
      recordClip_[3] = static_cast<int>(std::ceil(pixels.size.height));
      // An empty clip is stored as four zeros, and record() drops the draws made under it.
      if (recordClip_[2] <= 0 || recordClip_[3] <= 0)
        recordClip_[0] = recordClip_[1] = recordClip_[2] = recordClip_[3] = 0;
    }
    return;
  }
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  Rect pixels = currentTransform().apply(clips_.back());
  SDL_Rect r{static_cast<int>(std::floor(pixels.getMinX())), static_cast<int>(std::floor(pixels.getMinY())),
             static_cast<int>(std::ceil(pixels.size.width)), static_cast<int>(std::ceil(pixels.size.height))};
  if (r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, 0, 0};
  SDL_RenderSetClipRect(renderer_, &r);
}

// Reads the innermost render target, or the output when there is none, after sending out the
// pending batch. Null when the size is zero or SDL fails; otherwise the caller releases the image.
Image* Renderer::readPixels() {
  flush();
  int w = 0, h = 0;
  if (!targets_.empty()) {
    w = targets_.back()->getPixelsWide();
    h = targets_.back()->getPixelsHigh();
  } else {
    getOutputSize(&w, &h);
  }
  if (w <= 0 || h <= 0) return nullptr;
  return readTargetImage(renderer_, w, h, "reading pixels failed: ");
}

// SDL reads pixels only from the current target. A render target is made current for the read; any
// other texture is first drawn one to one into a scratch target. The caller releases the image.
Image* Renderer::readTexture(Texture2D* texture) {
  if (!texture) return nullptr;
  if (texture->isRenderTarget()) {
    pushTarget(texture);
    Image* image = readPixels();
    popTarget();
    return image;
  }
  auto* scratch = new Texture2D();
  if (!scratch->initAsRenderTarget(this, texture->getPixelsWide(), texture->getPixelsHigh())) {
    scratch->release();
    return nullptr;
  }
  pushTarget(scratch);
  clearTarget(Color4B(0, 0, 0, 0));
  const float w = static_cast<float>(texture->getPixelsWide()),
              h = static_cast<float>(texture->getPixelsHigh());
  // Bottom corners take v = 1 and top corners v = 0, which keeps the picture upright with y
  // pointing up in the target.
  Vertex quad[4] = {{Vec2(0, 0), Color4B::WHITE, Vec2(0, 1)},
                    {Vec2(w, 0), Color4B::WHITE, Vec2(1, 1)},
                    {Vec2(0, h), Color4B::WHITE, Vec2(0, 0)},
                    {Vec2(w, h), Color4B::WHITE, Vec2(1, 0)}};
  // Without blending, the texels arrive with their alpha as it is, instead of being mixed with the
  // cleared background.
  drawQuad(texture, quad, BlendFunc::DISABLE);
  Image* image = readPixels();
  // Popped before the release, because the stack holds only a plain pointer to the scratch
  // texture.
  popTarget();
  scratch->release();
  return image;
}

}  // namespace eng

// --- retained frames ------------------------------------------------------------------------------

namespace eng {

namespace {

// Rectangles as x, y, w, h in output pixels.
using PixelRect = std::array<int, 4>;

// Widened before multiplying: 50000 x 50000 pixels no longer fit in an int.
long long area(const PixelRect& r) {
  return static_cast<long long>(r[2]) * r[3];
}

// The smallest rectangle around both: {0, 0, 10, 10} and {20, 0, 10, 10} give {0, 0, 30, 10}. An
// empty rectangle is not ignored, and one at the origin stretches the result to the origin, so
// empty ones are filtered out before merging.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a[0], b[0]), y0 = std::min(a[1], b[1]);
  const int x1 = std::max(a[0] + a[2], b[0] + b[2]), y1 = std::max(a[1] + a[3], b[1] + b[3]);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Empty (zero size) when they do not overlap.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a[0], b[0]), y0 = std::max(a[1], b[1]);
  const int x1 = std::min(a[0] + a[2], b[0] + b[2]), y1 = std::min(a[1] + a[3], b[1] + b[3]);
  // Rectangles that only touch count as apart. The all-zero result lets callers such as replay()
  // test the width alone.
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect boundsOf(const int r[4]) {
  return {r[0], r[1], r[2], r[3]};
}

// The result is passed in again as h to chain several fields into one hash.
std::size_t mixHash(std::size_t h, const void* data, std::size_t length) {
  // FNV-1a over the bytes.
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

// Two rectangles closer than this merge into their union even when that adds some pixels: one
// larger redraw is cheaper than two small ones with their draw calls.
constexpr long long kMergeSlack = 48 * 48;
// More damaged rectangles than this are redrawn as their union.
constexpr std::size_t kMaxDamagedRects = 12;
// Frames since the last small change for which a whole redraw still goes through the canvas.
constexpr int kSmallChangeStreak = 8;
// A damaged area above this share of the output redraws everything (the same cost, fewer calls).
constexpr double kFullRedrawShare = 0.7;
// More rectangles than this are not merged one by one but redrawn as their union.
constexpr std::size_t kMaxMergedRects = 96;
// Texels around a changed rectangle of a swapped picture that can still colour an output pixel through
// it: linear filtering reads one texel further, and the rest covers rounding.
constexpr float kSampleMargin = 2;

}  // namespace

// Clearing vectors keeps their capacity, so steady frames record without allocating.
void Renderer::FrameRecord::clear() {
  items.clear();
  vertices.clear();
  indices.clear();
  changes.clear();
  changeRects.clear();
}

// Best called between frames: a switch during a recorded frame discards the draws recorded so far.
// With the canvas marked invalid, the next retained frame is drawn whole instead of being compared
// with an emptied record.
void Renderer::setRetainedFrames(bool retained) {
  if (retained == retained_) return;
  flush();
  retained_ = retained;
  recording_ = false;
  current_.clear();
  previous_.clear();
  if (!retained) releaseCanvas();
  canvasValid_ = false;
}

void Renderer::releaseCanvas() {
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = nullptr;
  canvasW_ = canvasH_ = 0;
  canvasValid_ = false;
}

// A canvas of the right size is kept with its picture. A new one holds nothing useful, and
// releaseCanvas() has marked it invalid, so the caller must redraw it whole.
bool Renderer::ensureCanvas(int width, int height) {
  if (canvas_ && canvasW_ == width && canvasH_ == height) return true;
  releaseCanvas();
  if (width <= 0 || height <= 0) return false;
  canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!canvas_) {
    logMessage(std::string("no canvas for retained frames, drawing every frame whole: ") + SDL_GetError());
    // Turning retained frames off makes the next beginFrame() draw directly; the frame being
    // finished still goes to the output.
    retained_ = false;
    return false;
  }
  // The canvas replaces the output's pixels one to one, so neither blending nor filtering may
  // alter them.
  SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
  canvasW_ = width;
  canvasH_ = height;
  return true;
}

// The picture of the last finished retained frame, or null when there is no valid one. The render
// target is put back afterwards, and the caller releases the image.
Image* Renderer::readCanvas() {
  if ((!canvas_ && !outputKept_) || !canvasValid_) return nullptr;
  flush();
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  // A kept output is its own canvas.
  int w = canvasW_, h = canvasH_;
  if (outputKept_) getOutputSize(&w, &h);
  SDL_SetRenderTarget(renderer_, outputKept_ ? nullptr : canvas_);
  Image* image = readTargetImage(renderer_, w, h, "reading the canvas failed: ");
  SDL_SetRenderTarget(renderer_, before);
  return image;
}

// Stores one draw with its vertices already in output pixels, the area it can touch and a hash for
// finding it in the other frame's record. Draws that can touch nothing are left out.
void Renderer::record(Texture2D* texture, const Vertex* vertices, std::size_t count, const int* indices,
                      std::size_t indexCount, const BlendFunc& blend, const RegionChange* change) {
  // A texture that cannot be made draws nothing; it is looked at again next frame.
  if (texture && !texture->getSDLTexture(this)) return;
  if (recordClipped_ && (recordClip_[2] <= 0 || recordClip_[3] <= 0)) return;
  DrawItem item{};
  item.texture = texture;
  // A texture can change while its pointer and vertices stay the same, as a render target does
  // with each batch drawn into it; the version makes such a draw count as different.
  item.textureVersion = texture ? texture->getContentVersion() : 0;
  item.blend = blend;
  item.clipped = recordClipped_;
  // Unclipped draws store zeros, because the hash covers these fields and left-over values would
  // make equal draws look different.
  for (int i = 0; i < 4; ++i) item.clip[i] = recordClipped_ ? recordClip_[i] : 0;
  item.firstVertex = static_cast<std::uint32_t>(current_.vertices.size());
  item.vertexCount = static_cast<std::uint32_t>(count);
  item.firstIndex = static_cast<std::uint32_t>(current_.indices.size());
  item.indexCount = static_cast<std::uint32_t>(indexCount);
  const AffineTransform t = currentTransform();
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    const Vec2 p = toTargetPixels(t, v.position);
    SDL_Vertex out;
    out.position = SDL_FPoint{p.x, p.y};
    out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
    out.tex_coord = SDL_FPoint{v.texCoord.x, v.texCoord.y};
    current_.vertices.push_back(out);
    if (i == 0 || p.x < minX) minX = p.x;
    if (i == 0 || p.y < minY) minY = p.y;
    if (i == 0 || p.x > maxX) maxX = p.x;
    if (i == 0 || p.y > maxY) maxY = p.y;
  }
  for (std::size_t i = 0; i < indexCount; ++i)
    current_.indices.push_back(indices ? indices[i] : static_cast<int>(i));
  // One pixel of margin around what the triangles cover; clamp far-off geometry before converting.
  constexpr float kFar = 1 << 24;
  // With x from 10.2 to 20.5 the left edge is 10 - 1 = 9 and the width 21 - 10 + 2 = 13, so the
  // box spans 9 to 22, one pixel more on each side.
  const PixelRect box{
      static_cast<int>(std::floor(std::clamp(minX, -kFar, kFar))) - 1,
      static_cast<int>(std::floor(std::clamp(minY, -kFar, kFar))) - 1,
      static_cast<int>(std::ceil(std::clamp(maxX, -kFar, kFar)) - std::floor(std::clamp(minX, -kFar, kFar))) +
          2,
      static_cast<int>(std::ceil(std::clamp(maxY, -kFar, kFar)) - std::floor(std::clamp(minY, -kFar, kFar))) +
          2};
  const PixelRect bounds = item.clipped ? intersect(box, boundsOf(item.clip)) : box;
  for (int i = 0; i < 4; ++i) item.bounds[i] = bounds[i];
  if (bounds[2] <= 0 || bounds[3] <= 0) {
    // The draw lies wholly outside its clip, so the vertices and indices just added are taken off
    // again and the record stays as it was.
    current_.vertices.resize(item.firstVertex);
    current_.indices.resize(item.firstIndex);
    return;
  }
  std::size_t h = 14695981039346656037ull;
  h = mixHash(h, &item.texture, sizeof item.texture);
  h = mixHash(h, &item.textureVersion, sizeof item.textureVersion);
  h = mixHash(h, &item.blend, sizeof item.blend);
  h = mixHash(h, &item.clipped, sizeof item.clipped);
  h = mixHash(h, item.clip, sizeof item.clip);
  // Positions are hashed in pixels after the transform, so a draw that moves, even by a fraction
  // on a renderer without rounding, gets a new hash.
  h = mixHash(h, current_.vertices.data() + item.firstVertex, sizeof(SDL_Vertex) * count);
  h = mixHash(h, current_.indices.data() + item.firstIndex, sizeof(int) * indexCount);
  item.hash = h;
  item.change = -1;
  // Without a previous texture and at least one rectangle there is nothing to narrow the damage
  // with, and the draw is treated as an ordinary one, marked by -1.
  if (change && texture && change->previousTexture && change->rects && change->rectCount > 0) {
    item.change = static_cast<std::int32_t>(current_.changes.size());
    current_.changes.push_back({change->region, change->previousTexture,
                                static_cast<std::uint32_t>(current_.changeRects.size()),
                                static_cast<std::uint32_t>(change->rectCount)});
    // The rectangles are copied, so the caller's array only has to last for this call; the
    // previous texture is kept as a plain pointer.
    current_.changeRects.insert(current_.changeRects.end(), change->rects, change->rects + change->rectCount);
  }
  current_.items.push_back(item);
}

// The hash only rules out different draws quickly. A full comparison follows, since two draws with
// colliding hashes would otherwise leave old pixels on the screen.
bool Renderer::sameDraw(const FrameRecord& a, const DrawItem& x, const FrameRecord& b, const DrawItem& y) {
  if (x.hash != y.hash || x.texture != y.texture || x.textureVersion != y.textureVersion ||
      !(x.blend == y.blend) || x.clipped != y.clipped || x.vertexCount != y.vertexCount ||
      x.indexCount != y.indexCount)
    return false;
  if (x.clipped && !std::equal(x.clip, x.clip + 4, y.clip)) return false;
  if (std::memcmp(a.vertices.data() + x.firstVertex, b.vertices.data() + y.firstVertex,
                  sizeof(SDL_Vertex) * x.vertexCount) != 0)
    return false;
  return std::equal(a.indices.begin() + x.firstIndex, a.indices.begin() + x.firstIndex + x.indexCount,
                    b.indices.begin() + y.firstIndex);
}

// True when x, a draw of this frame that has a recorded change, shows its new picture exactly
// where y showed the previous one. The old texture must still have the version y was drawn with,
// or the listed differences would not describe what is on the screen. x.change must not be
// negative, as it is used as an index.
bool Renderer::swappedPicture(const DrawItem& x, const DrawItem& y) const {
  const RecordedChange& c = current_.changes[static_cast<std::size_t>(x.change)];
  Texture2D* was = c.previousTexture;
  if (!x.texture || y.texture != was || y.textureVersion != was->getContentVersion() ||
      was->getPixelsWide() != x.texture->getPixelsWide() ||
      was->getPixelsHigh() != x.texture->getPixelsHigh() || !(x.blend == y.blend) || x.clipped != y.clipped ||
      x.vertexCount != y.vertexCount || x.indexCount != y.indexCount)
    return false;
  if (x.clipped && !std::equal(x.clip, x.clip + 4, y.clip)) return false;
  // The same vertices, texture coordinates included: every output pixel samples the same place.
  if (std::memcmp(current_.vertices.data() + x.firstVertex, previous_.vertices.data() + y.firstVertex,
                  sizeof(SDL_Vertex) * x.vertexCount) != 0)
    return false;
  return std::equal(current_.indices.begin() + x.firstIndex,
                    current_.indices.begin() + x.firstIndex + x.indexCount,
                    previous_.indices.begin() + y.firstIndex);
}

// Turns the changed texels of a swapped picture into output rectangles. For a 100 x 100 texture
// drawn over 200 x 200 pixels at the origin, a change at (10, 10) of size 20 x 20 widens to texels
// 8 to 32, lands on pixels 16 to 64, and with the margin becomes 15 to 65.
void Renderer::addSwapDamage(const DrawItem& x, std::vector<std::array<int, 4>>& rects) const {
  const RecordedChange& c = current_.changes[static_cast<std::size_t>(x.change)];
  const float tw = static_cast<float>(x.texture->getPixelsWide()),
              th = static_cast<float>(x.texture->getPixelsHigh());
  constexpr float kFar = 1 << 24;
  for (std::uint32_t r = 0; r < c.rectCount; ++r) {
    const Rect& changed = current_.changeRects[c.firstRect + r];
    // The texels whose change can reach an output pixel, in texels of the whole texture.
    const float u0 = c.region.origin.x + changed.origin.x - kSampleMargin;
    // Changed rectangles are relative to the region, so its origin is added to get texels of the
    // whole texture.
    const float v0 = c.region.origin.y + changed.origin.y - kSampleMargin;
    const float u1 = u0 + changed.size.width + 2 * kSampleMargin;
    const float v1 = v0 + changed.size.height + 2 * kSampleMargin;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::uint32_t i = 0; i + 2 < x.indexCount; i += 3) {
      Vec2 t[3], p[3];
      for (int k = 0; k < 3; ++k) {
        const SDL_Vertex& v = current_.vertices[x.firstVertex + current_.indices[x.firstIndex + i + k]];
        t[k] = Vec2(v.tex_coord.x * tw, v.tex_coord.y * th);
        p[k] = Vec2(v.position.x, v.position.y);
      }
      // A triangle samples only inside its texels' hull.
      if (std::max({t[0].x, t[1].x, t[2].x}) < u0 || std::min({t[0].x, t[1].x, t[2].x}) > u1 ||
          std::max({t[0].y, t[1].y, t[2].y}) < v0 || std::min({t[0].y, t[1].y, t[2].y}) > v1)
        continue;
      const float px0 = std::min({p[0].x, p[1].x, p[2].x}), px1 = std::max({p[0].x, p[1].x, p[2].x});
      const float py0 = std::min({p[0].y, p[1].y, p[2].y}), py1 = std::max({p[0].y, p[1].y, p[2].y});
      // Starts as the triangle's whole box, which stays the answer when its texels lie on a line
      // and the mapping cannot be inverted.
      float qx0 = px0, qx1 = px1, qy0 = py0, qy1 = py1;
      const Vec2 e1 = t[1] - t[0], e2 = t[2] - t[0];
      const float det = e1.cross(e2);
      if (std::abs(det) > 1e-6f) {
        // Where the rectangle's corners land: texels to barycentric weights to output pixels.
        qx0 = qy0 = kFar;
        qx1 = qy1 = -kFar;
        for (const Vec2& corner : {Vec2(u0, v0), Vec2(u1, v0), Vec2(u0, v1), Vec2(u1, v1)}) {
          const Vec2 d = corner - t[0];
          // Solves d = a * e1 + b * e2; the same a and b applied to the triangle's output edges
          // give the pixel position. The mapping is affine, so the four corners bound the whole
          // rectangle.
          const float a = d.cross(e2) / det, b = e1.cross(d) / det;
          const Vec2 q = p[0] + (p[1] - p[0]) * a + (p[2] - p[0]) * b;
          qx0 = std::min(qx0, q.x);
          qx1 = std::max(qx1, q.x);
          qy0 = std::min(qy0, q.y);
          qy1 = std::max(qy1, q.y);
        }
        // The mapping reaches beyond the triangle, which paints nothing there, so the result is
        // cut to its box; if nothing is left, this triangle adds no damage.
        qx0 = std::max(qx0, px0);
        qx1 = std::min(qx1, px1);
        qy0 = std::max(qy0, py0);
        qy1 = std::min(qy1, py1);
        if (qx0 > qx1 || qy0 > qy1) continue;
      }
      minX = any ? std::min(minX, qx0) : qx0;
      minY = any ? std::min(minY, qy0) : qy0;
      maxX = any ? std::max(maxX, qx1) : qx1;
      maxY = any ? std::max(maxY, qy1) : qy1;
      any = true;
    }
    if (!any) continue;
    minX = std::floor(std::clamp(minX, -kFar, kFar));
    minY = std::floor(std::clamp(minY, -kFar, kFar));
    maxX = std::ceil(std::clamp(maxX, -kFar, kFar));
    maxY = std::ceil(std::clamp(maxY, -kFar, kFar));
    // One pixel of margin, as for a draw's bounds.
    const PixelRect box{static_cast<int>(minX) - 1, static_cast<int>(minY) - 1,
                        static_cast<int>(maxX - minX) + 2, static_cast<int>(maxY - minY) + 2};
    // The draw's bounds already include its clip, so damage does not spread to pixels the draw
    // cannot reach.
    const PixelRect hit = intersect(box, boundsOf(x.bounds));
    if (hit[2] > 0 && hit[3] > 0) rects.push_back(hit);
  }
}

// Finds the output rectangles where this frame may differ from the last. Draws are paired between
// the two records, paired draws that kept their order are taken as unchanged, and the areas of the
// rest are merged into a few rectangles. An empty result means nothing needs redrawing.
std::vector<std::array<int, 4>> Renderer::damagedRects(int width, int height) const {
  const std::vector<DrawItem>& now = current_.items;
  const std::vector<DrawItem>& before = previous_.items;
  // Pair every draw of this frame with the first unpaired identical draw of the last one.
  std::vector<std::pair<std::size_t, std::uint32_t>> byHash;
  byHash.reserve(before.size());
  for (std::uint32_t i = 0; i < before.size(); ++i) byHash.emplace_back(before[i].hash, i);
  std::sort(byHash.begin(), byHash.end());
  std::vector<bool> paired(before.size(), false);
  constexpr std::uint32_t kNone = ~0u;
  std::vector<std::uint32_t> pair(now.size(), kNone);
  for (std::size_t n = 0; n < now.size(); ++n) {
    // Index 0 places the search at the first entry with this hash. Entries with equal hashes are
    // sorted by position, so repeated identical draws pair up in their drawing order.
    auto it = std::lower_bound(byHash.begin(), byHash.end(), std::make_pair(now[n].hash, std::uint32_t{0}));
    for (; it != byHash.end() && it->first == now[n].hash; ++it) {
      // An earlier draw pairs only once: with three identical draws before and two now, the third
      // stays unpaired and its area is redrawn.
      if (paired[it->second] || !sameDraw(current_, now[n], previous_, before[it->second])) continue;
      paired[it->second] = true;
      pair[n] = it->second;
      break;
    }
  }
  // A draw that told how its picture differs from another pairs with the last frame's draw of that
  // picture in the same place: only the differences are damage.
  std::vector<bool> swapped(now.size(), false);
  for (std::size_t n = 0; n < now.size(); ++n) {
    // The slower search through all earlier draws is limited to unpaired draws that carry a
    // change.
    if (pair[n] != kNone || now[n].change < 0) continue;
    for (std::uint32_t b = 0; b < before.size(); ++b) {
      if (paired[b] || !swappedPicture(now[n], before[b])) continue;
      paired[b] = true;
      pair[n] = b;
      swapped[n] = true;
      break;
    }
  }
  // The paired draws that keep their order are the longest run of increasing earlier positions; the
  // others moved over or under something and are damage like new draws.
  std::vector<std::size_t> tails;  // index into `pair` of the smallest tail of each run length
  std::vector<std::size_t> previousInRun(now.size(), ~std::size_t{0});
  for (std::size_t n = 0; n < now.size(); ++n) {
    if (pair[n] == kNone) continue;
    // Earlier positions 0, 2, 1, 3 show the steps: 0 and 2 start a run, 1 replaces 2 as the
    // smaller tail of length two, and 3 extends it. The kept run is 0, 1, 3, and the draw from
    // position 2 becomes damage.
    auto it = std::lower_bound(tails.begin(), tails.end(), pair[n],
                               [&](std::size_t tail, std::uint32_t value) { return pair[tail] < value; });
    if (it != tails.begin()) previousInRun[n] = *(it - 1);
    if (it == tails.end()) {
      tails.push_back(n);
    } else {
      *it = n;
    }
  }
  std::vector<bool> kept(now.size(), false);
  // Walks the longest run backwards through previousInRun; the all-ones value ends it, at once
  // when no draw was paired.
  for (std::size_t n = tails.empty() ? ~std::size_t{0} : tails.back(); n != ~std::size_t{0};
       n = previousInRun[n])
    kept[n] = true;

  const PixelRect output{0, 0, width, height};
  std::vector<PixelRect> rects;
  auto add = [&](const DrawItem& item) {
    const PixelRect r = intersect(boundsOf(item.bounds), output);
    // Draws outside the output add no damage.
    if (r[2] > 0 && r[3] > 0) rects.push_back(r);
  };
  std::vector<PixelRect> swapDamage;
  for (std::size_t n = 0; n < now.size(); ++n) {
    if (!kept[n]) {
      // A draw that moved is damage twice: its new place is added here and its old place in the
      // loop over the earlier draws.
      add(now[n]);
    } else if (swapped[n]) {
      swapDamage.clear();
      addSwapDamage(now[n], swapDamage);
      for (const PixelRect& r : swapDamage) {
        const PixelRect hit = intersect(r, output);
        if (hit[2] > 0 && hit[3] > 0) rects.push_back(hit);
      }
    }
  }
  for (std::size_t b = 0; b < before.size(); ++b)
    if (!paired[b]) add(before[b]);
  // Draws that kept their place but stopped being paired in order count through `kept` above; their
  // old bounds are the same as their new ones.
  if (rects.size() > kMaxMergedRects) {
    // The merging below compares pairs again after each merge, which grows expensive for long
    // lists, so those become a single rectangle first.
    PixelRect all = rects.front();
    for (const PixelRect& r : rects) all = unite(all, r);
    rects.assign(1, all);
  }
  for (bool merged = true; merged && rects.size() > 1;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const PixelRect u = unite(rects[i], rects[j]);
        // Two 10 x 10 rectangles at x 0 and x 100 have a union of 1100 pixels, below 200 + 2304,
        // so they merge. The scan then starts over, since the larger rectangle may now be near
        // others.
        if (area(u) <= area(rects[i]) + area(rects[j]) + kMergeSlack) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  // Too many left: merge the two whose union adds the fewest pixels, until few enough.
  while (rects.size() > kMaxDamagedRects) {
    std::size_t bestI = 0, bestJ = 1;
    long long bestAdded = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const long long added = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (added < bestAdded) {
          bestAdded = added;
          bestI = i;
          bestJ = j;
        }
      }
    }
    // bestJ is greater than bestI, so erasing it leaves the merged rectangle in place; each pass
    // removes one, which ends the loop.
    rects[bestI] = unite(rects[bestI], rects[bestJ]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
  }
  long long total = 0;
  for (const PixelRect& r : rects) total += area(r);
  // In a 1000 x 1000 output more than 700000 damaged pixels redraw everything. Overlapping
  // rectangles count their shared pixels more than once.
  if (static_cast<double>(total) > kFullRedrawShare * area(output)) rects.assign(1, output);
  return rects;
}

// Redraws one rectangle of the recorded frame from the background up. Draws stay in their recorded
// order, as blending depends on what lies beneath, and the clip keeps pixels outside the rectangle
// untouched.
void Renderer::replay(const std::array<int, 4>& rect) {
  // Clear the rectangle as the frame would clear the output: a whole target with a plain clear (far
  // cheaper than a filled rectangle on a software rasterizer), a part with a rectangle.
  const SDL_Rect r{rect[0], rect[1], rect[2], rect[3]};
  int w = 0, h = 0;
  getOutputSize(&w, &h);
  SDL_SetRenderDrawColor(renderer_, frameClear_.r, frameClear_.g, frameClear_.b, frameClear_.a);
  if (r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
  } else {
    SDL_RenderSetClipRect(renderer_, &r);
    // The clear colour has to replace the old pixels even when it is translucent, as
    // SDL_RenderClear does.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &r);
  }
  ++drawCalls_;
  const std::vector<DrawItem>& items = current_.items;
  std::size_t i = 0;
  while (i < items.size()) {
    const DrawItem& first = items[i];
    // Shared by the whole run below, which is why a draw with another clip ends the run.
    const PixelRect clip = first.clipped ? intersect(rect, boundsOf(first.clip)) : rect;
    if (clip[2] <= 0 || clip[3] <= 0 || intersect(boundsOf(first.bounds), rect)[2] <= 0) {
      ++i;
      continue;
    }
    // Following draws with the same texture, blend and clip go in the same call; those outside the
    // rectangle are left out (they touch none of its pixels).
    replayVertices_.clear();
    replayIndices_.clear();
    std::size_t j = i;
    for (; j < items.size(); ++j) {
      const DrawItem& item = items[j];
      if (item.texture != first.texture || !(item.blend == first.blend) || item.clipped != first.clipped ||
          (item.clipped && !std::equal(item.clip, item.clip + 4, first.clip)))
        break;
      // A draw outside the area is passed over without ending the run, so its neighbours can still
      // share one call.
      if (intersect(boundsOf(item.bounds), clip)[2] <= 0) continue;
      // Recorded indices count from their own draw: for the second quad of a run base is 4, and 0,
      // 1, 2, 2, 1, 3 become 4, 5, 6, 6, 5, 7.
      const int base = static_cast<int>(replayVertices_.size());
      replayVertices_.insert(replayVertices_.end(), current_.vertices.begin() + item.firstVertex,
                             current_.vertices.begin() + item.firstVertex + item.vertexCount);
      for (std::uint32_t k = 0; k < item.indexCount; ++k)
        replayIndices_.push_back(base + current_.indices[item.firstIndex + k]);
    }
    const SDL_Rect c{clip[0], clip[1], clip[2], clip[3]};
    SDL_RenderSetClipRect(renderer_, &c);
    drawGeometry(first.texture, first.blend, replayVertices_.data(), static_cast<int>(replayVertices_.size()),
                 replayIndices_.data(), static_cast<int>(replayIndices_.size()));
    // The first draw matches itself, so j is at least i + 1 and the loop moves on.
    i = j;
  }
}

// Compares the recorded frame with the last one, redraws the damage and makes this record the one
// the next frame is compared with.
void Renderer::finishRetainedFrame() {
  recording_ = false;
  int w = 0, h = 0;
  getOutputSize(&w, &h);
  const PixelRect output{0, 0, w, h};
  // Another clear colour, transform or size can change pixels that no draw covers, so comparing
  // draws says nothing then and the frame is drawn whole.
  const bool sameSetting =
      recordClear_ == frameClear_ && recordTransform_ == toPixels_ && recordW_ == w && recordH_ == h;
  std::vector<PixelRect> rects;
  if (sameSetting) rects = damagedRects(w, h);
  if (outputKept_) {
    // The output keeps the last frame: redraw what changed in it, whole when it holds nothing yet.
    if (!sameSetting || !canvasValid_) rects.assign(1, output);
    SDL_SetRenderTarget(renderer_, nullptr);
    redrawnPixels_ = 0;
    redrawnRects_ = rects.size();
    for (const PixelRect& r : rects) {
      replay(r);
      redrawnPixels_ += static_cast<std::size_t>(area(r));
      // Collected until takeChangedRects() is called, so that only changed parts of the kept
      // output need passing on.
      noteChanged(r, w, h);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    canvasValid_ = true;
  } else {
    finishCanvasFrame(w, h, sameSetting, rects);
  }
  recordClear_ = frameClear_;
  recordTransform_ = toPixels_;
  recordW_ = w;
  recordH_ = h;
  // Swapping passes the record on without copying and reuses the memory of the one before it.
  std::swap(current_, previous_);
  current_.clear();
}

// Draws a retained frame when the output does not keep its contents. Damage is redrawn in the
// canvas, which does keep them, and the canvas is then copied whole to the output.
void Renderer::finishCanvasFrame(int w, int h, bool sameSetting, std::vector<std::array<int, 4>>& rects) {
  const PixelRect output{0, 0, w, h};
  const bool whole = !sameSetting || (rects.size() == 1 && rects.front() == output);
  // A frame that changes (nearly) everything goes straight to the output: through the canvas it would
  // cost one more copy of the whole frame, and the canvas is redrawn whole when a smaller change comes.
  // While small changes keep coming (a card dragged over a moving wallpaper) it goes through the canvas,
  // which the next small change then needs not redraw whole.
  const bool throughCanvas =
      (!whole || (canvasValid_ && framesSinceSmallChange_ <= kSmallChangeStreak)) && ensureCanvas(w, h);
  // Tested above before it is updated here: after a small change the count is 0, so up to nine
  // whole frames in a row still use a valid canvas, and the tenth finds 9 and goes straight to the
  // output.
  framesSinceSmallChange_ = whole ? framesSinceSmallChange_ + 1 : 0;
  // Must come after ensureCanvas(), which may just have made a new canvas and cleared
  // canvasValid_; partial damage would then be drawn over nothing.
  if (whole || !throughCanvas || !canvasValid_) rects.assign(1, output);
  SDL_SetRenderTarget(renderer_, throughCanvas ? canvas_ : nullptr);
  redrawnPixels_ = 0;
  redrawnRects_ = rects.size();
  for (const PixelRect& r : rects) {
    replay(r);
    redrawnPixels_ += static_cast<std::size_t>(area(r));
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (throughCanvas) {
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    ++drawCalls_;
  }
  // A frame drawn straight to the output leaves the canvas behind the record, so it may not serve
  // as the base for partial redraws.
  canvasValid_ = throughCanvas;
}

}  // namespace eng

// --- kept output ----------------------------------------------------------------------------------

namespace eng {

namespace {

// Stretched copies kept beyond the current frame: at most this many output areas of pixels, none
// unused for more frames than this.
constexpr long long kStretchedOutputs = 2;
constexpr std::uint64_t kStretchedFrames = 600;

// The quad of drawQuad (bottom-left, bottom-right, top-left, top-right) as an upright rectangle of one
// colour with its picture upright, in output pixels (y down); false for anything else.
bool uprightQuad(const SDL_Vertex& bl, const SDL_Vertex& br, const SDL_Vertex& tl, const SDL_Vertex& tr) {
  auto sameColour = [](const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  // The strict comparisons also turn away empty and mirrored quads, for which a plain rectangle
  // copy would give a different picture. One colour is needed because it is applied to the copy as
  // a whole.
  return bl.position.x == tl.position.x && br.position.x == tr.position.x && bl.position.y == br.position.y &&
         tl.position.y == tr.position.y && br.position.x > bl.position.x && bl.position.y > tl.position.y &&
         bl.tex_coord.x == tl.tex_coord.x && br.tex_coord.x == tr.tex_coord.x &&
         bl.tex_coord.y == br.tex_coord.y && tl.tex_coord.y == tr.tex_coord.y &&
         br.tex_coord.x > bl.tex_coord.x && bl.tex_coord.y > tl.tex_coord.y &&
         sameColour(bl.color, br.color) && sameColour(bl.color, tl.color) && sameColour(bl.color, tr.color);
}

}  // namespace

// A kept output is its own canvas, so the separate one is freed. Releasing it also marks the
// picture invalid, so the next retained frame is drawn whole, and the changed area is reported as
// the whole output.
void Renderer::setOutputKept(bool kept) {
  flush();
  outputKept_ = kept;
  releaseCanvas();
  if (!kept) releaseStretchedCopies();
  changedWhole_ = true;
  changedRects_.clear();
}

// Returns true when the whole output changed, with rects left empty. On false, rects holds what
// changed since the last call, and an empty list means nothing did. Either way the collection
// starts afresh.
bool Renderer::takeChangedRects(std::vector<std::array<int, 4>>& rects) {
  rects.clear();
  const bool whole = changedWhole_;
  if (!whole) rects.swap(changedRects_);
  changedRects_.clear();
  changedWhole_ = false;
  return whole;
}

void Renderer::noteChanged(const std::array<int, 4>& rect, int width, int height) {
  if (changedWhole_) return;
  // Once the whole output has changed, single rectangles add nothing and are dropped until the
  // next takeChangedRects().
  if (rect[0] <= 0 && rect[1] <= 0 && rect[0] + rect[2] >= width && rect[1] + rect[3] >= height) {
    changedWhole_ = true;
    changedRects_.clear();
    return;
  }
  // Frames drawn without being shown pile up; past a few dozen rectangles their union is pushed.
  constexpr std::size_t kMaxChangedRects = 64;
  if (changedRects_.size() >= kMaxChangedRects) {
    // With 64 rectangles held, the next one joins them all into one, and collecting goes on from
    // there.
    PixelRect all = rect;
    for (const PixelRect& r : changedRects_) all = unite(all, r);
    changedRects_.assign(1, all);
    return;
  }
  changedRects_.push_back(rect);
}

// Draws scaled upright quads from a copy stretched once in full, so that redrawing a part under a
// clip gives the same pixels as drawing the whole. Other triangles, and quads for which no copy
// can be made, take the normal way.
void Renderer::drawGeometryKept(Texture2D* texture, const BlendFunc& blend, const SDL_Vertex* vertices,
                                int count, const int* indices, int indexCount) {
  SDL_Texture* sdlTexture = texture->getSDLTexture(this);
  if (!sdlTexture) return;
  const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
  // Triangles that are not drawn through a stretched copy wait here and go out together, in order.
  std::vector<int>& pending = keptIndices_;
  pending.clear();
  auto drawPending = [&] {
    if (pending.empty()) return;
    drawGeometryNow(texture, blend, vertices, count, pending.data(), static_cast<int>(pending.size()));
    pending.clear();
  };
  int k = 0;
  while (k < indexCount) {
    // Matches the 0, 1, 2, 2, 1, 3 order that drawQuad() writes; the sixth index is then the top
    // right corner.
    if (k + 6 <= indexCount && indices[k + 3] == indices[k + 2] && indices[k + 4] == indices[k + 1]) {
      const SDL_Vertex& bl = vertices[indices[k]];
      const SDL_Vertex& br = vertices[indices[k + 1]];
      const SDL_Vertex& tl = vertices[indices[k + 2]];
      const SDL_Vertex& tr = vertices[indices[k + 5]];
      if (uprightQuad(bl, br, tl, tr)) {
        // Both edges are rounded and the size is their difference, so neighbouring quads still
        // meet: 10.4 to 20.6 becomes 10 to 21, 11 pixels wide.
        const int dx = static_cast<int>(std::lround(tl.position.x));
        const int dy = static_cast<int>(std::lround(tl.position.y));
        const int dw = static_cast<int>(std::lround(br.position.x)) - dx;
        const int dh = static_cast<int>(std::lround(br.position.y)) - dy;
        // Texture coordinates become whole texels: 0.25 to 0.5 of a 256 texel wide picture is 64
        // to 128, a width of 64.
        const int sx = static_cast<int>(std::lround(tl.tex_coord.x * static_cast<float>(tw)));
        const int sy = static_cast<int>(std::lround(tl.tex_coord.y * static_cast<float>(th)));
        const int src[4] = {sx, sy,
                            static_cast<int>(std::lround(br.tex_coord.x * static_cast<float>(tw))) - sx,
                            static_cast<int>(std::lround(br.tex_coord.y * static_cast<float>(th))) - sy};
        // An unscaled copy is already the same clipped or whole.
        const bool scaled = dw != src[2] || dh != src[3];
        if (scaled && dw > 0 && dh > 0 && src[2] > 0 && src[3] > 0) {
          if (SDL_Texture* copy = stretchedCopy(sdlTexture, texture->getContentVersion(), src, dw, dh)) {
            // Triangles waiting from before this quad go out first, or they would cover it where
            // they overlap.
            drawPending();
            SDL_SetTextureBlendMode(copy, blendModeFor(blend));
            // Set before each draw, since one copy may serve quads of different colours and
            // opacity.
            SDL_SetTextureColorMod(copy, bl.color.r, bl.color.g, bl.color.b);
            SDL_SetTextureAlphaMod(copy, bl.color.a);
            const SDL_Rect to{dx, dy, dw, dh};
            SDL_RenderCopy(renderer_, copy, nullptr, &to);
            ++drawCalls_;
            k += 6;
            continue;
          }
        }
        pending.insert(pending.end(), indices + k, indices + k + 6);
        k += 6;
        continue;
      }
    }
    // Other geometry moves on one triangle at a time, so a quad after an odd triangle is still
    // recognised; the minimum keeps a short tail within the indices.
    const int n = std::min(3, indexCount - k);
    pending.insert(pending.end(), indices + k, indices + k + n);
    k += n;
  }
  drawPending();
}

// Returns the given part of the source scaled to w x h, from the cache when the source, its
// version, the part, the size and the scale mode all match. Null on failure, and the caller then
// draws the quad the normal way. The cache owns the texture.
SDL_Texture* Renderer::stretchedCopy(SDL_Texture* source, std::uint64_t version, const int src[4], int w,
                                     int h) {
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(source, &mode);
  for (StretchedCopy& c : stretched_) {
    if (c.source == source && c.version == version && c.w == w && c.h == h && c.scaleMode == mode &&
        std::equal(src, src + 4, c.src)) {
      c.lastUse = frameNumber_;
      return c.texture;
    }
  }
  Uint32 format = SDL_PIXELFORMAT_RGBA32;
  SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
  // The least recently used copy of the same size not used in this frame is drawn over rather than a
  // new one made (a moving wallpaper stretches a new picture every frame: no memory is mapped and
  // unmapped for it).
  StretchedCopy* reused = nullptr;
  for (StretchedCopy& c : stretched_) {
    // Copies used in this frame are spared, because a later rectangle of the same frame may replay
    // the same draw and need them again.
    if (c.w == w && c.h == h && c.format == format && c.lastUse < frameNumber_ &&
        (!reused || c.lastUse < reused->lastUse))
      reused = &c;
  }
  SDL_Texture* copy =
      reused ? reused->texture : SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!copy) return nullptr;
  if (reused) {
    // Forgotten first: should the stretch fail it is not found again.
    reused->version = 0;
    reused->source = nullptr;
  }
  // The whole part stretched at once, as an unclipped draw of it would sample it.
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip{};
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  SDL_RenderGetClipRect(renderer_, &clip);
  SDL_SetRenderTarget(renderer_, copy);
  // The copy takes plain texels with their alpha; blend, colour and opacity are applied when it is
  // drawn, so they must not be applied here as well.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  const SDL_Rect from{src[0], src[1], src[2], src[3]};
  const int status = SDL_RenderCopy(renderer_, source, &from, nullptr);
  SDL_SetRenderTarget(renderer_, before);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  if (status != 0) {
    // A reused texture stays in the list without a source, ready for another try, while a new one
    // is not in the list yet and has to be destroyed here.
    if (!reused) SDL_DestroyTexture(copy);
    return nullptr;
  }
  ++drawCalls_;
  const StretchedCopy made{source, version,     {src[0], src[1], src[2], src[3]}, w, h, mode, format,
                           copy,   frameNumber_};
  if (reused) {
    *reused = made;
  } else {
    stretched_.push_back(made);
  }
  return copy;
}

// Runs after each frame on a kept output and frees old copies. For a 1920 x 1080 output the budget
// is 2 * 2073600 = 4147200 pixels.
void Renderer::trimStretchedCopies() {
  int w = 0, h = 0;
  getOutputSize(&w, &h);
  const long long budget = kStretchedOutputs * w * h;
  // Most recently used first; the ones of the frame just drawn always stay.
  std::stable_sort(stretched_.begin(), stretched_.end(),
                   [](const StretchedCopy& a, const StretchedCopy& b) { return a.lastUse > b.lastUse; });
  long long held = 0;
  std::size_t keep = 0;
  for (; keep < stretched_.size(); ++keep) {
    const StretchedCopy& c = stretched_[keep];
    // endFrame() has already moved the frame number on: copies drawn in frame 7 are checked when
    // it is 8, and 7 + 1 >= 8 keeps them, even over budget.
    const bool current = c.lastUse + 1 >= frameNumber_;
    // The list runs from newest to oldest, so the first copy over the budget or too old ends the
    // kept part, and those behind it go too. One last used in frame 100 is too old from frame 701
    // on.
    if (!current &&
        (held + static_cast<long long>(c.w) * c.h > budget || c.lastUse + kStretchedFrames < frameNumber_))
      break;
    held += static_cast<long long>(c.w) * c.h;
  }
  for (std::size_t i = keep; i < stretched_.size(); ++i) SDL_DestroyTexture(stretched_[i].texture);
  stretched_.resize(keep);
}

// Has to run while the SDL renderer exists, which is why the destructor calls it before destroying
// the renderer.
void Renderer::releaseStretchedCopies() {
  for (const StretchedCopy& c : stretched_) SDL_DestroyTexture(c.texture);
  stretched_.clear();
}

}  // namespace eng
