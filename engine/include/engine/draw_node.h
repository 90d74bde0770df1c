// Flat shapes in node space: rectangles, polygons, lines and dots, drawn as untextured triangles.
#pragma once

#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace eng {

class DrawNode : public Node {
 public:
  static DrawNode* create();
  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  // Outline of width 1 point.
  void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawSolidPoly(const std::vector<Vec2>& convexPolygon, const Color4F& color);
  void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width = 1);
  void drawDot(const Vec2& centre, float radius, const Color4F& color);
  void drawSolidCircle(const Vec2& centre, float radius, unsigned int segments, const Color4F& color);
  void clear();
  void setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    markFrameChanged();
  }

  void draw(Renderer* renderer, const AffineTransform& transform) override;

 private:
  std::vector<Vertex> triangles_;
  BlendFunc blendFunc_;
};

}  // namespace eng
