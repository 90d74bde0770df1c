/*
 * Queues quads and triangles as vertices in points and turns them into SDL geometry as late as
 * possible. One batch holds one texture and one blend function, so a change of either submits what
 * is queued. The point-to-pixel transform, the render target and the clip are applied only at
 * submission, which is why the methods that change them flush first. Where SDL refuses a composed
 * blend mode, the batch is blended on the CPU: the target is read back, changed pixel by pixel and
 * copied over itself.
 */
#include "engine/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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
  return SDL_BLENDFACTOR_ONE;
}

// The composed mode uses the same two factors for colour and alpha, as blendOnCpu() does when it
// runs one formula over all four channels. Keep the two in step, or a batch will look different
// depending on the path it takes.
SDL_BlendMode blendModeFor(const BlendFunc& b) {
  if (b == BlendFunc::ALPHA_NON_PREMULTIPLIED) return SDL_BLENDMODE_BLEND;
  if (b == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
  if (b == BlendFunc::ADDITIVE) return SDL_BLENDMODE_ADD;
  return SDL_ComposeCustomBlendMode(toSDL(b.src), toSDL(b.dst), SDL_BLENDOPERATION_ADD, toSDL(b.src),
                                    toSDL(b.dst), SDL_BLENDOPERATION_ADD);
}

// Must name the same functions that blendModeFor() maps to SDL's built-in modes. submit() uses it
// to decide whether a refused mode goes to the CPU path or is drawn through SDL anyway.
bool isStandardMode(const BlendFunc& b) {
  return b == BlendFunc::ALPHA_NON_PREMULTIPLIED || b == BlendFunc::DISABLE || b == BlendFunc::ADDITIVE;
}

// One blend factor applied on the CPU; channels in [0, 1].
float factor(BlendFactor f, int channel, const float* src, const float* dst) {
  // Index 3 is alpha in both arrays. The colour factors follow the channel while the alpha factors
  // give one number for all four: with a source alpha of 0.25, ONE_MINUS_SRC_ALPHA yields 0.75 for
  // red, green, blue and alpha alike.
  switch (f) {
    case BlendFactor::ZERO:
      return 0;
    case BlendFactor::ONE:
      return 1;
    case BlendFactor::SRC_COLOR:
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

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, bool owns)
    : renderer_(renderer), surface_(surface), owns_(owns) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // A surface means software drawing even if the info query above failed, and toTargetPixels()
  // depends on this flag for its rounding.
  if (surface_) software_ = true;
  int w = 0, h = 0;
  getOutputSize(&w, &h);
  setViewport(Size(static_cast<float>(w), static_cast<float>(h)), 1);
}

Renderer::~Renderer() {
  // SDL destroys its textures with the renderer: make ours forget them.
  for (Texture2D* t : textures_) {
    // With both pointers null, a texture that outlives the renderer keeps no handle to memory SDL
    // has already freed.
    t->sdlTexture_ = nullptr;
    t->owner_ = nullptr;
  }
  textures_.clear();
  // owns_ governs only the SDL renderer. A surface passed to the constructor is freed in either
  // case, so the caller hands it over.
  if (owns_ && renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// Size in pixels, taken from the surface when there is one. A failed query gives 0 x 0, which
// readPixels() treats as nothing to read.
void Renderer::getOutputSize(int* w, int* h) const {
  if (surface_) {
    *w = surface_->w;
    *h = surface_->h;
    return;
  }
  if (SDL_GetRendererOutputSize(renderer_, w, h) != 0) *w = *h = 0;
}

// With a height of 320 points and a scale of 2 the vertical offset is 640, so point (10, 20) lands
// on pixel (20, 600) and the point origin on the bottom edge.
void Renderer::setViewport(const Size& points, float pixelScale) {
  // y up in points to y down in pixels.
  setDefaultTransform(points, AffineTransform{pixelScale, 0, 0, -pixelScale, 0, points.height * pixelScale});
}

void Renderer::setDefaultTransform(const Size& points, const AffineTransform& pointsToPixels) {
  // Queued vertices are still in points. Without this they would be placed by the new transform
  // instead of the one they were drawn under.
  flush();
  viewport_ = points;
  toPixels_ = pointsToPixels;
}

// Both the SDL path and blendOnCpu() convert corners here, so they cover the same pixels. In
// software, two slices sharing the edge x = 10.4 both get 10.
Vec2 Renderer::toTargetPixels(const AffineTransform& t, const Vec2& point) const {
  const Vec2 p = t.apply(point);
  if (!software_) return p;
  // The software renderer draws an axis-aligned textured quad as a rectangle copy and truncates its
  // corner and its size to whole pixels separately, so quads that share a fractional edge (the
  // slices of a nine-slice, tiles) can leave a pixel between them. Rounded corners meet exactly.
  return Vec2(std::round(p.x), std::round(p.y));
}

// While a target is pushed, toPixels_ plays no part: the innermost target's own height supplies
// the flip. For a target 64 pixels high, y = 0 maps to 64, its bottom edge.
AffineTransform Renderer::currentTransform() const {
  if (targets_.empty()) return toPixels_;
  // Render targets: one point per pixel, y up.
  return AffineTransform{1, 0, 0, -1, 0, static_cast<float>(targets_.back()->getPixelsHigh())};
}

// Whatever the last frame left queued is dropped, not drawn, and both stacks are emptied, so a
// push without its pop cannot leak into this frame.
void Renderer::beginFrame(const Color4B& clearColor) {
  batch_.clear();
  batchIndices_.clear();
  batchTexture_ = nullptr;
  targets_.clear();
  clips_.clear();
  drawCalls_ = 0;
  quads_ = 0;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_RenderClear(renderer_);
}

// Draws what is still queued. Presenting the frame is not done here.
void Renderer::endFrame() {
  flush();
}

void Renderer::drawQuad(Texture2D* texture, const Vertex quad[4], const BlendFunc& blend) {
  // This has to run before the two assignments below, because submit() reads batchTexture_ and
  // batchBlend_ to draw the old batch.
  if (texture != batchTexture_ || blend != batchBlend_) submit();
  batchTexture_ = texture;
  batchBlend_ = blend;
  const int base = static_cast<int>(batch_.size());
  batch_.insert(batch_.end(), quad, quad + 4);
  // Corners come as bottom-left, bottom-right, top-left, top-right, and the two triangles share
  // the diagonal between the middle two. With four vertices already queued, base is 4 and the
  // indices are 4, 5, 6 and 6, 5, 7.
  const int indices[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
  batchIndices_.insert(batchIndices_.end(), indices, indices + 6);
  ++quads_;
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, std::size_t count,
                             const BlendFunc& blend) {
  if (count < 3) return;
  if (texture != batchTexture_ || blend != batchBlend_) submit();
  batchTexture_ = texture;
  batchBlend_ = blend;
  const int base = static_cast<int>(batch_.size());
  batch_.insert(batch_.end(), vertices, vertices + count);
  // Whole triangles only.
  const std::size_t used = count - count % 3;
  for (std::size_t i = 0; i < used; ++i) batchIndices_.push_back(base + static_cast<int>(i));
}

// A null texture marks the batch as untextured, so the texture coordinates are left at their
// default. Mixing solid and textured quads splits the batch at each switch.
void Renderer::drawSolidQuad(const Vec2 corners[4], const Color4B& color, const BlendFunc& blend) {
  Vertex quad[4];
  for (int i = 0; i < 4; ++i) quad[i] = Vertex{corners[i], color, Vec2()};
  drawQuad(nullptr, quad, blend);
}

void Renderer::flush() {
  submit();
}

void Renderer::submit() {
  // Makes flush() cheap when nothing is queued, and ends the nested call that blendOnCpu() causes
  // through readPixels().
  if (batch_.empty()) return;
  SDL_Texture* texture = nullptr;
  if (batchTexture_) {
    texture = batchTexture_->getSDLTexture(this);
    if (!texture) {
      // Without an SDL texture the batch cannot be drawn. It is dropped here, since vertices left
      // behind would be drawn later with another texture.
      batch_.clear();
      batchIndices_.clear();
      return;
    }
  }
  SDL_BlendMode mode = blendModeFor(batchBlend_);
  // SDL_RenderGeometry takes its blend mode from the texture if there is one and otherwise from
  // the renderer's draw state, so the mode must be set on the matching object.
  int status = texture ? SDL_SetTextureBlendMode(texture, mode) : SDL_SetRenderDrawBlendMode(renderer_, mode);
  if (status != 0 && !isStandardMode(batchBlend_)) {
    // The software renderer knows only the standard modes: blend this batch on the CPU. The batch
    // is taken out first, since reading the target flushes.
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.swap(batch_);
    indices.swap(batchIndices_);
    // batchTexture_ and batchBlend_ stay as they are, because blendOnCpu() reads them. Only the
    // vertices and indices have moved out; had they stayed, the flush inside would enter this
    // branch again without end.
    blendOnCpu(vertices, indices);
  } else {
    const AffineTransform t = currentTransform();
    // A member rather than a local, so its storage is reused from one batch to the next.
    std::vector<SDL_Vertex>& out = sdlVertices_;
    out.resize(batch_.size());
    for (std::size_t i = 0; i < batch_.size(); ++i) {
      const Vertex& v = batch_[i];
      const Vec2 p = toTargetPixels(t, v.position);
      out[i].position = SDL_FPoint{p.x, p.y};
      out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
      out[i].tex_coord = SDL_FPoint{v.texCoord.x, v.texCoord.y};
    }
    SDL_RenderGeometry(renderer_, texture, out.data(), static_cast<int>(out.size()), batchIndices_.data(),
                       static_cast<int>(batchIndices_.size()));
    ++drawCalls_;
  }
  batch_.clear();
  batchIndices_.clear();
}

// Rasterises the triangles into a copy of the current target and then puts the copy back. It
// returns false, with nothing drawn, when the target cannot be read or the texture has no pixels
// in main memory.
bool Renderer::blendOnCpu(const std::vector<Vertex>& batch, const std::vector<int>& batchIndices) {
  Image* target = readPixels();
  if (!target) return false;
  const std::vector<unsigned char>* texels = batchTexture_ ? batchTexture_->getPixels() : nullptr;
  if (batchTexture_ && !texels) {
    target->release();
    return false;
  }
  const int tw = batchTexture_ ? batchTexture_->getPixelsWide() : 0;
  const int th = batchTexture_ ? batchTexture_->getPixelsHigh() : 0;
  const int w = target->getWidth(), h = target->getHeight();
  const AffineTransform t = currentTransform();
  for (std::size_t tri = 0; tri + 2 < batchIndices.size(); tri += 3) {
    const Vertex* v[3] = {&batch[static_cast<std::size_t>(batchIndices[tri])],
                          &batch[static_cast<std::size_t>(batchIndices[tri + 1])],
                          &batch[static_cast<std::size_t>(batchIndices[tri + 2])]};
    Vec2 p[3] = {toTargetPixels(t, v[0]->position), toTargetPixels(t, v[1]->position),
                 toTargetPixels(t, v[2]->position)};
    // Twice the signed area. The weights below are divided by it, so the sign cancels and either
    // winding works; a triangle with no area is skipped because that division would be by zero.
    float area = (p[1] - p[0]).cross(p[2] - p[0]);
    if (area == 0) continue;
    // The bounding box is cut to the target. A triangle wholly to the right, say x from 120 to 130
    // on a target 100 wide, gives minX 120 and maxX 99, and the loops do nothing.
    int minX = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    int maxX = std::min(w - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    int minY = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    int maxY = std::min(h - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = minY; y <= maxY; ++y) {
      for (int x = minX; x <= maxX; ++x) {
        Vec2 c(x + 0.5f, y + 0.5f);
        // Each weight says how near the pixel centre is to one corner. For corners (0, 0), (4, 0)
        // and (0, 4), pixel (0, 0) has its centre at (0.5, 0.5) and gets 0.75, 0.125 and 0.125. A
        // negative weight means the centre lies outside.
        float w0 = (p[2] - p[1]).cross(c - p[1]) / area;
        float w1 = (p[0] - p[2]).cross(c - p[2]) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float src[4];
        const Color4B* col[3] = {&v[0]->color, &v[1]->color, &v[2]->color};
        float modulate[4] = {
            (w0 * col[0]->r + w1 * col[1]->r + w2 * col[2]->r) / 255.f,
            (w0 * col[0]->g + w1 * col[1]->g + w2 * col[2]->g) / 255.f,
            (w0 * col[0]->b + w1 * col[1]->b + w2 * col[2]->b) / 255.f,
            (w0 * col[0]->a + w1 * col[1]->a + w2 * col[2]->a) / 255.f,
        };
        if (texels) {
          float u = w0 * v[0]->texCoord.x + w1 * v[1]->texCoord.x + w2 * v[2]->texCoord.x;
          float vv = w0 * v[0]->texCoord.y + w1 * v[1]->texCoord.y + w2 * v[2]->texCoord.y;
          // Picks the nearest texel without filtering. A coordinate of exactly 1 on a texture 64
          // wide gives 64, which the clamp brings back to 63, the last column.
          int sx = std::clamp(static_cast<int>(u * tw), 0, tw - 1);
          int sy = std::clamp(static_cast<int>(vv * th), 0, th - 1);
          const unsigned char* s = texels->data() + (static_cast<std::size_t>(sy) * tw + sx) * 4;
          for (int k = 0; k < 4; ++k) src[k] = s[k] / 255.f * modulate[k];
        } else {
          for (int k = 0; k < 4; ++k) src[k] = modulate[k];
        }
        Color4B d = target->getPixel(x, y);
        float dst[4] = {d.r / 255.f, d.g / 255.f, d.b / 255.f, d.a / 255.f};
        float result[4];
        for (int k = 0; k < 4; ++k) {
          // For example, a source of 0.5 with factor DST_COLOR over a destination of 0.8 with
          // factor ZERO gives 0.4, stored as 102.
          float r =
              src[k] * factor(batchBlend_.src, k, src, dst) + dst[k] * factor(batchBlend_.dst, k, src, dst);
          // A sum can leave the range. Without the clamp 1.2 would become 306 and wrap to 50 in a
          // byte, turning a bright pixel dark.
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
    // The copy already holds the finished blend, so it must replace the target's pixels; blending
    // it again would apply the alpha twice.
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

// The target is not retained here, so it must stay alive until the matching popTarget(). The clip
// is applied again because its pixel rectangle depends on the transform, which changes with the
// target.
void Renderer::pushTarget(Texture2D* target) {
  if (!target) return;
  flush();
  targets_.push_back(target);
  SDL_SetRenderTarget(renderer_, target->getSDLTexture(this));
  applyClip();
}

void Renderer::popTarget() {
  if (targets_.empty()) return;
  flush();
  targets_.pop_back();
  SDL_SetRenderTarget(renderer_, targets_.empty() ? nullptr : targets_.back()->getSDLTexture(this));
  applyClip();
}

void Renderer::clearTarget(const Color4B& color) {
  // Queued quads were drawn before the clear. Submitted after it, they would reappear on top.
  flush();
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderClear(renderer_);
}

// Clips nest by intersection, so an inner clip can never widen an outer one. With 0 to 100 on the
// stack, pushing 80 to 150 leaves 80 to 100; ranges that don't meet give a size of 0 rather than a
// negative one.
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

void Renderer::popClip() {
  if (clips_.empty()) return;
  flush();
  clips_.pop_back();
  applyClip();
}

void Renderer::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  Rect pixels = currentTransform().apply(clips_.back());
  SDL_Rect r{static_cast<int>(std::floor(pixels.getMinX())), static_cast<int>(std::floor(pixels.getMinY())),
             static_cast<int>(std::ceil(pixels.size.width)), static_cast<int>(std::ceil(pixels.size.height))};
  // An empty clip still has to be passed as a rectangle, which hides everything. A null pointer
  // would switch clipping off and show everything.
  if (r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, 0, 0};
  SDL_RenderSetClipRect(renderer_, &r);
}

// The caller owns the returned image and must release it. The result is null when the size is zero
// or the pixels cannot be read.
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
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
  SDL_Rect all{0, 0, w, h};
  // RGBA32 means the bytes lie in the order red, green, blue, alpha on any platform, four to a
  // pixel, so a row takes w * 4 bytes.
  if (SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    logMessage(std::string("reading pixels failed: ") + SDL_GetError());
    return nullptr;
  }
  auto* image = new Image();
  if (!image->initWithRawData(pixels.data(), pixels.size(), w, h)) {
    image->release();
    return nullptr;
  }
  return image;
}

// SDL reads pixels only from the current target. A render target is therefore bound and read
// directly, while any other texture is first drawn into a scratch target of the same size. The
// caller releases the image.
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
  // Targets have y up while texture rows start at the top, so the bottom corners take v = 1. This
  // keeps the image upright.
  Vertex quad[4] = {{Vec2(0, 0), Color4B::WHITE, Vec2(0, 1)},
                    {Vec2(w, 0), Color4B::WHITE, Vec2(1, 1)},
                    {Vec2(0, h), Color4B::WHITE, Vec2(0, 0)},
                    {Vec2(w, h), Color4B::WHITE, Vec2(1, 0)}};
  // With blending disabled the texels are copied as they are, alpha included.
  drawQuad(texture, quad, BlendFunc::DISABLE);
  Image* image = readPixels();
  popTarget();
  // Released only after popTarget(), since until then targets_ still points to it.
  scratch->release();
  return image;
}

}  // namespace eng
