/*
 * Collects coloured triangles in triangles_ and sends them to the renderer when the node is drawn.
 * The outline, circle, dot and rectangle helpers all end in drawSolidPoly, which alone appends
 * vertices. Shapes pile up in call order until clear, and draw works on a copy, so the stored
 * geometry can be drawn again each frame.
 */
#include "engine/draw_node.h"

#include <algorithm>
#include <cmath>

#include "internal.h"

namespace eng {

namespace {
// Clamps before scaling, so 1.5 gives 255 rather than wrapping, and 0.5 gives 127.5, rounded to
// 128.
Color4B toBytes(const Color4F& c) {
  auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return Color4B(b(c.r), b(c.g), b(c.b), b(c.a));
}
}  // namespace

DrawNode* DrawNode::create() {
  return finishCreate(new DrawNode());
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& polygon, const Color4F& color) {
  if (polygon.size() < 3) return;
  const Color4B c = toBytes(color);
  markFrameChanged();
  // Fans out from point 0, which fills convex outlines correctly. Four points give triangles 0,1,2
  // and 0,2,3, six vertices in all.
  for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
    triangles_.push_back(Vertex{polygon[0], c, Vec2()});
    triangles_.push_back(Vertex{polygon[i], c, Vec2()});
    triangles_.push_back(Vertex{polygon[i + 1], c, Vec2()});
  }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  drawSolidPoly({origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width) {
  Vec2 d = (to - from).getNormalized();
  // Half the width along the normal: from (0,0) to (10,0) with width 2, n is (0,1) and the quad
  // spans y from -1 to 1.
  Vec2 n(-d.y * width / 2, d.x * width / 2);
  drawSolidPoly({from + n, to + n, to - n, from - n}, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  Vec2 a = origin, b(destination.x, origin.y), c = destination, d(origin.x, destination.y);
  drawLine(a, b, color);
  drawLine(b, c, color);
  drawLine(c, d, color);
  drawLine(d, a, color);
}

void DrawNode::drawSolidCircle(const Vec2& centre, float radius, unsigned int segments,
                               const Color4F& color) {
  // Fewer than three points would make drawSolidPoly draw nothing.
  segments = std::max(segments, 3u);
  std::vector<Vec2> points;
  for (unsigned int i = 0; i < segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
  }
  drawSolidPoly(points, color);
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
  constexpr unsigned int kDotSegments = 24;
  drawSolidCircle(centre, radius, kDotSegments, color);
}

void DrawNode::clear() {
  if (!triangles_.empty()) markFrameChanged();
  triangles_.clear();
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& transform) {
  if (triangles_.empty() || displayedOpacity_ == 0) return;
  // The copy keeps triangles_ in local coordinates and untinted; tinting in place would darken the
  // shape further on each draw.
  std::vector<Vertex> out(triangles_);
  for (Vertex& v : out) {
    v.position = transform.apply(v.position);
    v.color.r = static_cast<std::uint8_t>(v.color.r * displayedColor_.r / 255);
    v.color.g = static_cast<std::uint8_t>(v.color.g * displayedColor_.g / 255);
    v.color.b = static_cast<std::uint8_t>(v.color.b * displayedColor_.b / 255);
    v.color.a = static_cast<std::uint8_t>(v.color.a * displayedOpacity_ / 255);
  }
  renderer->drawTriangles(nullptr, out.data(), out.size(), blendFunc_);
}

}  // namespace eng
