/*
 * Defines the shared geometry, colour and blend constants and the larger operations on rectangles
 * and affine transforms. Transforms map x to a*x + c*y + tx and y to b*x + d*y + ty; inverse and
 * makeRotation both depend on that layout.
 */
#include "engine/math.h"

#include <algorithm>

namespace eng {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ONE{1, 1};
// Anchors are fractions of a node's size with y up, so a top edge is at 1.
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1, 0};
const Vec2 Vec2::ANCHOR_TOP_RIGHT{1, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::MAGENTA{255, 0, 255};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::TRANSPARENT{0, 0, 0, 0};
const Color4B Color4B::MAGENTA{255, 0, 255, 255};

const AffineTransform AffineTransform::IDENTITY{};

const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SRC_ALPHA, BlendFactor::ONE};
const BlendFunc BlendFunc::DISABLE{BlendFactor::ONE, BlendFactor::ZERO};

// Covers the gap between the two as well: (0, 0, 10, 10) with (20, 5, 5, 5) gives (0, 0, 25, 10).
// An empty rectangle still counts by its position.
Rect Rect::unionWithRect(const Rect& r) const {
  float minX = std::min(getMinX(), r.getMinX());
  float minY = std::min(getMinY(), r.getMinY());
  float maxX = std::max(getMaxX(), r.getMaxX());
  float maxY = std::max(getMaxY(), r.getMaxY());
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Gives the upright box around the four moved corners, so a rotated rectangle can grow. Turned by
// 90 degrees, (0, 0, 10, 4) becomes about (0, -10, 4, 10).
Rect AffineTransform::apply(const Rect& r) const {
  Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
               apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::inverse() const {
  // Inverted in double precision so that node/world conversions round-trip closely.
  double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
  // A transform that flattens an axis, such as scale 0, has no inverse; identity avoids dividing
  // by zero.
  if (det == 0) return IDENTITY;
  double inv = 1.0 / det;
  AffineTransform r;
  r.a = static_cast<float>(d * inv);
  r.b = static_cast<float>(-b * inv);
  r.c = static_cast<float>(-c * inv);
  r.d = static_cast<float>(a * inv);
  // Moves the old translation back to the origin: scale 2 with tx 10 gives scale 0.5 with tx -5.
  r.tx = static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * inv);
  r.ty = static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * inv);
  return r;
}

AffineTransform AffineTransform::makeRotation(float degrees) {
  // Clockwise for positive angles, with y up.
  float rad = degreesToRadians(degrees);
  // At 90 degrees, (1, 0) lands on (0, -1).
  float cs = std::cos(rad), sn = std::sin(rad);
  return {cs, -sn, sn, cs, 0, 0};
}

}  // namespace eng
