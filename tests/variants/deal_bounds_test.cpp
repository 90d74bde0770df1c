// The tables of the Double Klondike, Yukon, Texas, Chinese, Scorpion, Thieves, Demons and Thieves and Red
// and Black games right after the deal: every card lies on the screen, below the top of the game's layer
// and clear of the menu bar, in both orientations and with the mirrored layout on or off, and the count
// badges follow the player's choice.

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/variant_fixture.h"

namespace {

const std::vector<int> kGames = {kThievesOfEgypt,      kFortyThieves,
                                 kRedAndBlack,         kScorpion,
                                 kScorpion2,           kWasp,
                                 kThreeBlindMice,      kYukon,
                                 kRussianSolitaire,    kChineseSolitaire,
                                 kAustralianPatience,  kDoubleKlondike,
                                 kDoubleKlondike1Card, kTexasPatience,
                                 kTexasFury,           kDemonsAndThieves,
                                 kThirtyThieves};

// How far a card may stick out of the layer (rounding of the layout figures).
constexpr float kSlack = 1.0f;

class DealBoundsTest : public VariantFixture, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    TarrowSolitaire::pref_setPreference(prefMirrored, false);
    TarrowSolitaire::pref_setPreference(prefShowCounts, false);
    VariantFixture::TearDown();
  }

  // The first card of `holder` found off the screen, under the menu bar or above the game's layer,
  // described; empty when all lie where the player can see them.
  std::string strayCard(BitHolder* h) const {
    eng::Node* layer = game_->getGameLayer();
    const eng::Size screen = table_->getContentSize();
    const float layerTop = layer->convertToWorldSpace(eng::Vec2(0, layer->getContentSize().height)).y;
    const float barTop = TarrowSolitaire::barHeight();
    std::vector<Bit*> cards;
    if (auto* stack = dynamic_cast<Stack*>(h)) {
      for (Bit* bit : stack->cards()) cards.push_back(bit);
    } else if (auto* deck = dynamic_cast<Deck*>(h)) {
      if (Card* top = deck->topCard()) cards.push_back(top);
    }
    for (Bit* card : cards) {
      if (!card->getParent()) continue;
      const eng::Rect box = card->getBoundingBox();
      const eng::Vec2 low = card->getParent()->convertToWorldSpace(box.origin);
      const eng::Vec2 high =
          card->getParent()->convertToWorldSpace(box.origin + eng::Vec2(box.size.width, box.size.height));
      if (low.x < -kSlack || high.x > screen.width + kSlack || low.y < barTop - kSlack ||
          high.y > layerTop + kSlack)
        return "holder " + std::to_string(h->getHolderNumber()) + ": card " +
               std::to_string(static_cast<Card*>(card)->getSerialNumber()) + " spans (" +
               std::to_string(low.x) + ", " + std::to_string(low.y) + ") to (" + std::to_string(high.x) +
               ", " + std::to_string(high.y) + ") on a screen of " + std::to_string(screen.width) + " x " +
               std::to_string(screen.height) + " with the menu bar up to " + std::to_string(barTop) +
               " and the layer's top at " + std::to_string(layerTop);
    }
    return {};
  }
};

TEST_P(DealBoundsTest, EveryCardLiesInSight) {
  // The table reads the stored preferences when it is built; the choices below are made after that.
  ASSERT_NE(startGame(GetParam()), nullptr);
  struct Screen {
    float width, height;
    bool mirrored;
  };
  for (const Screen& screen : {Screen{1280, 800, false}, Screen{800, 1280, false}, Screen{1280, 800, true},
                               Screen{800, 1280, true}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                 (screen.mirrored ? " mirrored" : ""));
    TarrowSolitaire::pref_setPreference(prefMirrored, screen.mirrored);
    setScreenSize(screen.width, screen.height);
    ASSERT_NE(startGame(GetParam()), nullptr);
    ASSERT_EQ(game_->isMirrored(), screen.mirrored);
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      BitHolder* h = holder(i);
      if (!h->getParent()) continue;
      EXPECT_EQ(strayCard(h), "");
    }
  }
}

// The stock shows its count when the player asks for counts; wastes and foundations never do.
TEST_P(DealBoundsTest, CountBadgesFollowThePreference) {
  ASSERT_NE(startGame(GetParam()), nullptr);
  for (bool counts : {false, true}) {
    SCOPED_TRACE(counts ? "counts shown" : "counts hidden");
    TarrowSolitaire::pref_setPreference(prefShowCounts, counts);
    ASSERT_NE(startGame(GetParam()), nullptr);
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      auto* deck = dynamic_cast<Deck*>(holder(i));
      if (!deck || !deck->getParent()) continue;
      const bool stock = deck->getTag() == 1;
      EXPECT_EQ(deck->getCountBadge() != nullptr, stock && counts) << "holder " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(IssueSevenGames, DealBoundsTest, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::to_string(param.param);
                         });

}  // namespace
