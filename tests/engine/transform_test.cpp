/*
 * Checks the engine's 2D geometry: node transforms, the affine matrix behind them, and rectangles.
 * A table of hand-computed cases runs through one parameterized test that compares a node's matrix
 * with the point conversions in both directions; further tests nest nodes, box a rotated node and
 * change one property at a time. The y axis points up and positive rotation is clockwise, so a
 * turn by 90 takes (1, 0) to (0, -1).
 */
#include <gtest/gtest.h>

#include "engine/engine.h"

using eng::Vec2;

namespace {

void expectNear(const Vec2& a, const Vec2& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

// One node setup and one point traced through it. The anchor is a fraction of the size, so for
// "anchor centre" 0.5 of 10 x 20 is (5, 10), and local (0, 0) lands at (5 - 5, 7 - 10) = (0, -3).
struct TransformCase {
  const char* name;
  Vec2 position;
  Vec2 anchor;
  eng::Size size;
  float rotation;
  float skewX, skewY;
  float scaleX, scaleY;
  Vec2 local;     // a point in the node's content space
  Vec2 expected;  // where it lands in the parent's space
};

// Expected values worked out by hand from translate x rotate (clockwise) x skew x scale x -anchor.
const TransformCase kCases[] = {
    {"identity", {0, 0}, {0, 0}, {10, 10}, 0, 0, 0, 1, 1, {3, 4}, {3, 4}},
    {"translate", {5, 7}, {0, 0}, {10, 10}, 0, 0, 0, 1, 1, {3, 4}, {8, 11}},
    {"anchor centre", {5, 7}, {0.5f, 0.5f}, {10, 20}, 0, 0, 0, 1, 1, {0, 0}, {0, -3}},
    {"scale about anchor", {0, 0}, {0.5f, 0.5f}, {10, 10}, 0, 0, 0, 2, 3, {10, 10}, {10, 15}},
    {"rotate 90 clockwise", {0, 0}, {0, 0}, {10, 10}, 90, 0, 0, 1, 1, {1, 0}, {0, -1}},
    {"rotate 90 around centre", {50, 50}, {0.5f, 0.5f}, {10, 10}, 90, 0, 0, 1, 1, {10, 5}, {50, 45}},
    {"rotate -45", {0, 0}, {0, 0}, {10, 10}, -45, 0, 0, 1, 1, {1, 0}, {0.70710678f, 0.70710678f}},
    {"skew x 45 leans up the y axis", {0, 0}, {0, 0}, {10, 10}, 0, 45, 0, 1, 1, {0, 2}, {2, 2}},
    {"skew y 45", {0, 0}, {0, 0}, {10, 10}, 0, 0, 45, 1, 1, {2, 0}, {2, 2}},
    {"scale then skew", {1, 1}, {0, 0}, {10, 10}, 0, 45, 0, 2, 1, {1, 1}, {4, 2}},
    {"rotate and scale", {0, 0}, {0, 0}, {10, 10}, 90, 0, 0, 2, 3, {1, 1}, {3, -2}},
};

class TransformTable : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformTable, MapsContentPointsIntoTheParentAndBack) {
  const TransformCase& c = GetParam();
  eng::AutoreleasePool pool;
  eng::Node* parent = eng::Node::create();
  eng::Node* node = eng::Node::create();
  parent->addChild(node);
  node->setContentSize(c.size);
  node->setAnchorPoint(c.anchor);
  node->setPosition(c.position);
  node->setRotation(c.rotation);
  node->setSkewX(c.skewX);
  node->setSkewY(c.skewY);
  node->setScale(c.scaleX, c.scaleY);
  expectNear(node->getNodeToParentTransform().apply(c.local), c.expected);
  // The parent keeps its defaults and has no parent of its own, so world space and parent space
  // coincide and one expected value serves both checks.
  expectNear(node->convertToWorldSpace(c.local), c.expected);
  expectNear(node->convertToNodeSpace(c.expected), c.local);
}

// googletest wants unique names made of letters, digits and underscores, so "rotate -45" becomes
// "rotate__45". Names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Cases, TransformTable, ::testing::ValuesIn(kCases), [](const auto& testInfo) {
  std::string n = testInfo.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(Transform, NestedScaleAndRotationConvertBothWays) {
  eng::AutoreleasePool pool;
  eng::Node* root = eng::Node::create();
  eng::Node* a = eng::Node::create();
  eng::Node* b = eng::Node::create();
  root->addChild(a);
  a->addChild(b);
  a->setPosition(100, 50);
  a->setScale(2);
  a->setRotation(30);
  b->setContentSize(eng::Size(20, 10));
  b->setAnchorPoint(Vec2(0.5f, 0.5f));
  b->setPosition(10, 0);
  b->setScale(0.5f, 1.5f);
  b->setSkewX(10);
  const Vec2 points[] = {{0, 0}, {20, 10}, {-7.5f, 3.25f}, {1000, -400}};
  for (const Vec2& p : points) {
    Vec2 world = b->convertToWorldSpace(p);
    expectNear(b->convertToNodeSpace(world), p, 2e-3f);
    expectNear(b->convertToWorldSpaceAR(b->convertToNodeSpaceAR(world)), world, 2e-3f);
  }
  // The anchor of b sits at its position in a, which a scales by 2 and turns 30 degrees clockwise.
  Vec2 anchorWorld = b->convertToWorldSpaceAR(Vec2::ZERO);
  const float r = eng::degreesToRadians(30);
  // Position (10, 0) doubles to (20, 0), and the clockwise turn gives (17.32, -10), so the anchor
  // ends near (117.32, 40). The scale and skew of b do not enter, since they act around that
  // anchor.
  expectNear(anchorWorld, Vec2(100 + 20 * std::cos(r), 50 - 20 * std::sin(r)));
}

TEST(Transform, BoundingBoxCoversTheRotatedContent) {
  eng::AutoreleasePool pool;
  eng::Node* n = eng::Node::create();
  n->setContentSize(eng::Size(10, 20));
  n->setAnchorPoint(Vec2(0.5f, 0.5f));
  n->setPosition(100, 100);
  n->setRotation(90);
  eng::Rect box = n->getBoundingBox();
  EXPECT_NEAR(box.getMinX(), 90, 1e-3);
  EXPECT_NEAR(box.getMaxX(), 110, 1e-3);
  EXPECT_NEAR(box.getMinY(), 95, 1e-3);
  EXPECT_NEAR(box.getMaxY(), 105, 1e-3);
}

TEST(Transform, CachedTransformFollowsEveryChange) {
  eng::AutoreleasePool pool;
  eng::Node* n = eng::Node::create();
  n->setContentSize(eng::Size(10, 10));
  // Reading the matrix between setters matters: a setter that left a stored matrix in place would
  // return the previous result at the next check.
  expectNear(n->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(1, 1));
  n->setPosition(5, 0);
  expectNear(n->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(6, 1));
  n->setAnchorPoint(Vec2(1, 0));
  expectNear(n->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(-4, 1));
  n->setContentSize(eng::Size(20, 10));
  // The anchor (1, 0) is relative, so widening the node from 10 to 20 moves its origin further
  // left: 5 - 20 + 1 = -14, where it was 5 - 10 + 1 = -4.
  expectNear(n->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(-14, 1));
  n->setScaleY(2);
  expectNear(n->getNodeToParentTransform().apply(Vec2(1, 1)), Vec2(-14, 2));
}

TEST(AffineTransform, InverseUndoesTheMap) {
  eng::AffineTransform t = eng::AffineTransform::makeTranslation(3, -2) *
                           eng::AffineTransform::makeRotation(33) * eng::AffineTransform::makeScale(2, 0.5f);
  eng::AffineTransform inv = t.inverse();
  Vec2 p(7, 11);
  expectNear(inv.apply(t.apply(p)), p);
  // A singular map has no inverse: the identity stands in.
  eng::AffineTransform flat = eng::AffineTransform::makeScale(0, 1);
  EXPECT_TRUE(flat.inverse() == eng::AffineTransform::IDENTITY);
}

TEST(Rect, ContainsAndIntersects) {
  eng::Rect r(0, 0, 10, 10);
  // The far corner counts as inside for points, whereas rectangles that merely share an edge do
  // not intersect.
  EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
  EXPECT_FALSE(r.containsPoint(Vec2(10.01f, 5)));
  EXPECT_TRUE(r.intersectsRect(eng::Rect(9, 9, 5, 5)));
  EXPECT_FALSE(r.intersectsRect(eng::Rect(10, 0, 5, 5)));  // touching edges only
  eng::Rect u = r.unionWithRect(eng::Rect(-5, 2, 1, 20));
  EXPECT_EQ(u, eng::Rect(-5, 0, 15, 22));
}

}  // namespace
