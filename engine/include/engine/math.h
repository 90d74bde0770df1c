// Plain geometry and colour types. Points are in the node's own space: origin bottom left, y up.
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

// Supplies the small value types used for positions, extents, boxes, colours, affine maps and
// blend settings. They hold plain numbers with no ownership or hidden state, so copies are
// independent, and much of the arithmetic is constexpr. Rect is built from a Vec2 and a Size,
// Color4B widens a Color3B with alpha, and Color4F is made from a Color4B. AffineTransform maps
// points and rectangles, and its product chains maps with the right-hand one applied first.
// Comparisons through == are exact, so computed floats need a tolerance test instead.
constexpr float kPi = 3.14159265358979323846f;

inline float degreesToRadians(float degrees) {
  return degrees * kPi / 180.0f;
}
inline float radiansToDegrees(float radians) {
  return radians * 180.0f / kPi;
}

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

  void set(float xx, float yy) { x = xx, y = yy; }
  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked: zero gives infinities or NaN, so callers rule it out first, as
  // getNormalized does.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) { return x += o.x, y += o.y, *this; }
  Vec2& operator-=(const Vec2& o) { return x -= o.x, y -= o.y, *this; }
  Vec2& operator*=(float s) { return x *= s, y *= s, *this; }
  // The divisor arrives by value, so v /= v.x divides both components by the original x even
  // though x changes first.
  Vec2& operator/=(float s) { return x /= s, y /= s, *this; }
  // Exact float comparison: a result that went through rounding may differ in the last bit, and a
  // NaN component makes a vector unequal to itself. Use fuzzyEquals for computed positions.
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root, which is enough for comparing lengths as long as the limit is squared
  // too: (3, 4) gives 25, to be tested against 5 * 5.
  constexpr float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  constexpr float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
  constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // Signed area spanned by the two vectors: positive when `o` lies counter-clockwise from this
  // one, 0 when they are parallel. (1, 0) with (0, 1) gives 1, and swapping them gives -1.
  constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
  Vec2 getNormalized() const {
    float l = length();
    // The zero vector has no direction and stays (0, 0) instead of dividing by zero; (3, 4)
    // becomes (0.6, 0.8).
    return l > 0 ? Vec2(x / l, y / l) : Vec2();
  }
  void normalize() { *this = getNormalized(); }
  // Angle of the vector in radians, counter-clockwise from +x.
  float getAngle() const { return std::atan2(y, x); }
  // `t` is not clamped: from (0, 10) to (10, 20), 0.25 gives (2.5, 12.5) and 1.5 overshoots to
  // (15, 25).
  constexpr Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }
  // True when both coordinates differ by at most `tolerance`.
  bool fuzzyEquals(const Vec2& o, float tolerance) const {
    // Each axis is tested separately, so the accepted region is a square: with tolerance 0.5, (0,
    // 0) matches (0.5, 0.5) although they are about 0.71 apart.
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
  }

  // Only declared here because Vec2 is still incomplete inside its own body; each constant needs
  // one definition in a source file.
  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
  static const Vec2 ANCHOR_TOP_LEFT;
  static const Vec2 ANCHOR_BOTTOM_RIGHT;
  static const Vec2 ANCHOR_TOP_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_LEFT;
  static const Vec2 ANCHOR_MIDDLE_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_TOP;
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

constexpr Vec2 operator*(float s, const Vec2& v) {
  return v * s;
}

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  // Explicit in both directions, so a point cannot silently be passed where an extent is expected.
  constexpr explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

  void setSize(float w, float h) { width = w, height = h; }
  constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
  // May go negative; nothing clamps the result.
  constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr Size operator/(float s) const { return {width / s, height / s}; }
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }
  constexpr bool equals(const Size& o) const { return *this == o; }
  constexpr explicit operator Vec2() const { return {width, height}; }

  static const Size ZERO;
};

// The origin is the minimum corner only while the size is non-negative. Nothing normalises a
// negative width or height, and such a rectangle contains no point.
struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  void setRect(float x, float y, float w, float h) { *this = Rect(x, y, w, h); }
  constexpr float getMinX() const { return origin.x; }
  constexpr float getMidX() const { return origin.x + size.width / 2; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMidY() const { return origin.y + size.height / 2; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  // Edges count as inside.
  constexpr bool containsPoint(const Vec2& p) const {
    // A point on an edge shared by two neighbours is inside both, so hit tests over adjacent boxes
    // need their own tie-break.
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Rectangles that only touch along an edge do not intersect.
  constexpr bool intersectsRect(const Rect& r) const {
    // Looks for a gap on either axis. Spans 0..10 and 10..20 give 10 <= 10, hence no overlap,
    // although containsPoint accepts x = 10 in both.
    return !(getMaxX() <= r.getMinX() || r.getMaxX() <= getMinX() || getMaxY() <= r.getMinY() ||
             r.getMaxY() <= getMinY());
  }
  Rect unionWithRect(const Rect& r) const;
  constexpr bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
  constexpr bool operator==(const Rect& r) const { return equals(r); }
  constexpr bool operator!=(const Rect& r) const { return !equals(r); }

  static const Rect ZERO;
};

struct Color3B {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;

  constexpr Color3B() = default;
  constexpr Color3B(std::uint8_t rr, std::uint8_t gg, std::uint8_t bb) : r(rr), g(gg), b(bb) {}
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

  static const Color3B WHITE;
  static const Color3B BLACK;
  static const Color3B RED;
  static const Color3B GREEN;
  static const Color3B BLUE;
  static const Color3B YELLOW;
  static const Color3B MAGENTA;
  static const Color3B ORANGE;
  static const Color3B GRAY;
};

struct Color4B {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  // Opaque by default; transparency has to be asked for.
  std::uint8_t a = 255;

  constexpr Color4B() = default;
  constexpr Color4B(std::uint8_t rr, std::uint8_t gg, std::uint8_t bb, std::uint8_t aa)
      : r(rr), g(gg), b(bb), a(aa) {}
  constexpr Color4B(const Color3B& c, std::uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
  constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

  static const Color4B WHITE;
  static const Color4B BLACK;
  static const Color4B TRANSPARENT;
  static const Color4B MAGENTA;
};

// Colour with float channels in [0, 1].
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color4F() = default;
  constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
  // The float divisor keeps this from being integer division, which would turn every channel below
  // 255 into 0; 51 becomes 0.2.
  constexpr explicit Color4F(const Color4B& c)
      : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
};

// The 2D affine map  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct AffineTransform {
  // Starts as the identity. (a, b) is where the x axis lands and (c, d) where the y axis lands.
  // The braced lists below fill the fields by position, so their order must not change.
  float a = 1, b = 0, c = 0, d = 1;
  float tx = 0, ty = 0;

  constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The axis-aligned bounding box of the mapped rectangle.
  Rect apply(const Rect& r) const;
  // Linear part only (no translation): for directions and sizes.
  constexpr Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // Area scale factor: scaling by 2 and 3 gives 6. Negative means the map mirrors, and 0 means it
  // is singular.
  constexpr float determinant() const { return a * d - b * c; }
  // Inverse map; the identity when the map is singular.
  AffineTransform inverse() const;
  // (*this) x other: apply `other` first, then this.
  constexpr AffineTransform operator*(const AffineTransform& o) const {
    // The other map's translation passes through this linear part before tx and ty are added, so
    // order matters: translation by 10 times scale 2 sends x = 3 to 16, the reverse product sends
    // it to 26.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr bool operator==(const AffineTransform& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
  }

  static constexpr AffineTransform makeTranslation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  // A factor of 0 makes the map singular; a negative one mirrors that axis.
  static constexpr AffineTransform makeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Rotation by `degrees` clockwise (the node convention).
  static AffineTransform makeRotation(float degrees);

  static const AffineTransform IDENTITY;
};

// Blend factors of a blend function: result = src * srcFactor + dst * dstFactor.
enum class BlendFactor : std::uint8_t {
  ZERO,
  ONE,
  SRC_COLOR,
  ONE_MINUS_SRC_COLOR,
  SRC_ALPHA,
  ONE_MINUS_SRC_ALPHA,
  DST_COLOR,
  ONE_MINUS_DST_COLOR,
  DST_ALPHA,
  ONE_MINUS_DST_ALPHA,
};

struct BlendFunc {
  // With source alpha 0.25, a channel of 200 drawn over 100 gives 50 + 75 = 125.
  BlendFactor src = BlendFactor::SRC_ALPHA;
  BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;

  constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

  // Ordinary "over" compositing of straight (non-premultiplied) alpha; the default of every sprite.
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;
  static const BlendFunc ADDITIVE;
  // Copies the source.
  static const BlendFunc DISABLE;
};

}  // namespace eng
