// The corner index of every face: whole inside the thinnest strip a fan leaves showing, by the generator's
// own geometry and in the generated pixels, top left and turned in the bottom-right corner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "resource_files.hpp"
#include "tools/artgen/card_geometry.hpp"

namespace arttest {
namespace {

using artgen::Box;

constexpr double kDownStrip = artgen::kThinnestDownStrip * artgen::kCardHeight;
constexpr double kSideStrip = artgen::kThinnestSideStrip * artgen::kCardWidth;
constexpr const char* kFacePrefixes[] = {"", "c", "i", "ii", "e"};

// A point lies on the card body, rounded corners included.
bool onBody(double x, double y) {
  const double left = artgen::kBodyX, top = artgen::kBodyY;
  const double right = left + artgen::kBodyWidth, bottom = top + artgen::kBodyHeight;
  if (x < left || x > right || y < top || y > bottom) return false;
  const double r = artgen::kCornerRadius;
  const double cx = x < left + r ? left + r : (x > right - r ? right - r : x);
  const double cy = y < top + r ? top + r : (y > bottom - r ? bottom - r : y);
  return std::hypot(x - cx, y - cy) <= r;
}

bool boxOnBody(const Box& b) {
  return onBody(b.x, b.y) && onBody(b.right(), b.y) && onBody(b.x, b.bottom()) &&
         onBody(b.right(), b.bottom());
}

TEST(CornerIndex, FitsTheThinnestStripsOnTheCardBody) {
  const artgen::CornerIndex& index = artgen::kCornerIndex;
  EXPECT_LE(index.rank.bottom(), index.suit.y) << "the rank stands above the suit";
  EXPECT_GT(index.rank.h, index.suit.h) << "the rank is the larger figure";
  struct Corner {
    const char* name;
    Box whole;
    bool turned;
  };
  const Corner corners[] = {{"top left", index.whole(), false},
                            {"bottom right", turned(index.whole()), true}};
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(boxOnBody(c.whole)) << "the index runs off the rounded card";
    if (!c.turned) {
      EXPECT_LE(c.whole.bottom(), kDownStrip) << "a card buried in a column hides part of the index";
      EXPECT_LE(c.whole.right(), kSideStrip) << "a card buried in a row hides part of the index";
    } else {
      EXPECT_GE(c.whole.y, artgen::kCardHeight - kDownStrip);
      EXPECT_GE(c.whole.x, artgen::kCardWidth - kSideStrip) << "a mirrored row hides part of the index";
    }
  }
}

// Printed ink, as against paper, edge lines and the shadow.
bool isInk(const uint8_t* p) {
  const int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
  return p[3] > 200 && lum < 190;
}

// The card's outline and what lies outside it: left out of the checks.
bool nearTheEdge(int x, int y) {
  constexpr double kEdgeBand = 7;
  const double left = artgen::kBodyX + kEdgeBand, top = artgen::kBodyY + kEdgeBand;
  const double right = artgen::kBodyX + artgen::kBodyWidth - kEdgeBand;
  const double bottom = artgen::kBodyY + artgen::kBodyHeight - kEdgeBand;
  if (x < left || x > right || y < top || y > bottom) return true;
  const double r = artgen::kCornerRadius - kEdgeBand;
  const double cx = x < left + r ? left + r : (x > right - r ? right - r : x);
  const double cy = y < top + r ? top + r : (y > bottom - r ? bottom - r : y);
  return std::hypot(x - cx, y - cy) > r;
}

bool inside(const Box& b, int x, int y, double slack) {
  return x >= b.x - slack && x <= b.right() + slack && y >= b.y - slack && y <= b.bottom() + slack;
}

// In the strips along the top and bottom edges nothing but the index is printed, so that a buried card
// shows its index alone; the rank's and the suit's boxes both carry ink.
TEST(CornerIndex, EveryFaceShowsOnlyItsIndexInTheStrips) {
  const artgen::CornerIndex& index = artgen::kCornerIndex;
  const Box boxes[2][2] = {{index.rank, index.suit}, {turned(index.rank), turned(index.suit)}};
  for (const char* prefix : kFacePrefixes) {
    for (int serial = 1; serial <= 52; ++serial) {
      const std::string name = prefix + std::to_string(serial) + ".png";
      FramePixels f(name);
      ASSERT_TRUE(f.ok()) << name;
      ASSERT_EQ(f.rect().w, artgen::kCardWidth) << name;
      ASSERT_EQ(f.rect().h, artgen::kCardHeight) << name;
      for (int corner = 0; corner < 2; ++corner) {
        const Box& rank = boxes[corner][0];
        const Box& suit = boxes[corner][1];
        const int y0 = corner == 0 ? 0 : static_cast<int>(std::ceil(artgen::kCardHeight - kDownStrip));
        const int y1 = corner == 0 ? static_cast<int>(kDownStrip) : artgen::kCardHeight;
        int inRank = 0, inSuit = 0, stray = 0;
        std::string firstStray;
        for (int y = y0; y < y1; ++y) {
          for (int x = 0; x < artgen::kCardWidth; ++x) {
            if (nearTheEdge(x, y) || !isInk(f.at(x, y))) continue;
            // Anti-aliased ink may spill a pixel past its box.
            if (inside(rank, x, y, 1.5)) {
              ++inRank;
            } else if (inside(suit, x, y, 1.5)) {
              ++inSuit;
            } else if (++stray == 1) {
              firstStray = std::to_string(x) + "," + std::to_string(y);
            }
          }
        }
        const char* where = corner == 0 ? "top" : "bottom";
        EXPECT_GT(inRank, 20) << name << ": no rank in the " << where << " index";
        EXPECT_GT(inSuit, 10) << name << ": no suit in the " << where << " index";
        EXPECT_EQ(stray, 0) << name << ": ink in the " << where << " strip outside the index, first at "
                            << firstStray;
      }
    }
  }
}

}  // namespace
}  // namespace arttest
