// Right after the deal of the Royal Parade, Osmosis, Zilch, Gaps, Clock, Castle, Bisley and Aces Up
// games, in landscape and portrait and with the mirrored layout on or off: every shown card lies on the
// screen, below its top edge and above the menu bar, and no two piles cover each other. (In portrait the
// game layer is a band in the middle of the screen; the lowest row may reach below it, down to the bar.)

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/variant_fixture.h"

namespace {

// Rounding of the layout figures may push a card edge this far out.
constexpr float kEdgeSlack = 1.0f;

// How far two piles may reach into each other (rounding of the layout figures).
constexpr float kOverlapSlack = 4.0f;
// Clock Patience lays its twelve hour places out as a rosette whose inner corners meet.
constexpr float kRosetteSlack = 20.0f;

// The four corners of a card on the screen, in the table layer's space (cards on the clock are turned).
using Corners = std::array<eng::Vec2, 4>;

// A card, or an empty pile's outline (one card in size, turned as the pile is).
Corners onScreen(eng::Node* table, eng::Node* node) {
  const eng::Size s = node->getContentSize();
  const eng::Vec2 local[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
  Corners corners;
  for (size_t i = 0; i < 4; ++i) corners[i] = table->convertToNodeSpace(node->convertToWorldSpace(local[i]));
  return corners;
}

std::string describe(const Corners& c) {
  std::string text;
  for (const eng::Vec2& p : c)
    text += "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ") ";
  return text;
}

// On the screen and clear of the menu bar along its bottom edge.
bool inside(const Corners& c, const eng::Size& s) {
  const float bar = TarrowSolitaire::barHeight();
  for (const eng::Vec2& p : c) {
    if (p.x < -kEdgeSlack || p.y < bar - kEdgeSlack || p.x > s.width + kEdgeSlack ||
        p.y > s.height + kEdgeSlack)
      return false;
  }
  return true;
}

// Two convex quadrilaterals overlap by more than the slack unless some edge direction separates them.
bool overlap(const Corners& a, const Corners& b, float slack) {
  for (const Corners* shape : {&a, &b}) {
    for (size_t i = 0; i < 4; ++i) {
      const eng::Vec2 edge = (*shape)[(i + 1) % 4] - (*shape)[i];
      const eng::Vec2 axis = eng::Vec2(-edge.y, edge.x).getNormalized();
      float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
      for (const eng::Vec2& p : a) minA = std::min(minA, p.dot(axis)), maxA = std::max(maxA, p.dot(axis));
      for (const eng::Vec2& p : b) minB = std::min(minB, p.dot(axis)), maxB = std::max(maxB, p.dot(axis));
      if (maxA - slack <= minB || maxB - slack <= minA) return false;
    }
  }
  return true;
}

struct Screen {
  float width;
  float height;
  bool mirrored;
};

class ParadeToAcesLayout : public VariantFixture, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    TarrowSolitaire::pref_setPreference(prefMirrored, false);
    VariantFixture::TearDown();
  }
};

TEST_P(ParadeToAcesLayout, ShownCardsLieOnTheLayerAndPilesApart) {
  for (const Screen& screen : {Screen{1280, 800, false}, Screen{800, 1280, false}, Screen{1280, 800, true},
                               Screen{800, 1280, true}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.width)) + "x" +
                 std::to_string(static_cast<int>(screen.height)) + (screen.mirrored ? " mirrored" : ""));
    TarrowSolitaire::pref_setPreference(prefMirrored, screen.mirrored);
    setScreenSize(screen.width, screen.height);
    ASSERT_NE(startGame(GetParam()), nullptr);
    settle();
    eng::Node* tableLayer = table();
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    // Each placed pile's shown card; every card of a fan.
    std::vector<std::pair<int, Corners>> piles;
    // Clock Patience's hour places (foundations) meet at their inner corners.
    auto slackFor = [&](int a, int b) {
      const bool hours = holder(a)->getTag() == role::kFoundation && holder(b)->getTag() == role::kFoundation;
      return GetParam() == kClockPatience && hours ? kRosetteSlack : kOverlapSlack;
    };
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      BitHolder* h = holder(i);
      if (!h->getParent() || !h->isVisible()) continue;
      if (auto* stack = dynamic_cast<Stack*>(h)) {
        for (Bit* card : stack->cards()) {
          const Corners c = onScreen(tableLayer, card);
          EXPECT_TRUE(inside(c, size)) << "a card of fan " << i << " runs off the screen: " << describe(c);
        }
      } else if (auto* deck = dynamic_cast<Deck*>(h)) {
        Card* top = deck->topCard();
        const Corners r = top && top->getParent() ? onScreen(tableLayer, top) : onScreen(tableLayer, deck);
        EXPECT_TRUE(inside(r, size)) << "pile " << i << " runs off the screen: " << describe(r) << " on "
                                     << size.width << " x " << size.height;
        piles.emplace_back(i, r);
      }
    }
    for (size_t a = 0; a < piles.size(); ++a) {
      for (size_t b = a + 1; b < piles.size(); ++b) {
        EXPECT_FALSE(overlap(piles[a].second, piles[b].second, slackFor(piles[a].first, piles[b].first)))
            << "piles " << piles[a].first << " and " << piles[b].first
            << " cover each other: " << describe(piles[a].second) << " and " << describe(piles[b].second);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Games, ParadeToAcesLayout,
                         ::testing::Values(kRoyalParade, kRoyalParadeSuited, kOsmosis, kOsmosisByTheBook,
                                           kZilch, kGaps, kMontana, kClockPatience, kGermanClock,
                                           kBeleagueredCastle, kFortress, kBisley, kAcesUp));

}  // namespace
