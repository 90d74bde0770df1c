#include <cmath>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/state_builder.h"
#include "tests/variants/variant_fixture.h"
#include "variants/klondike.h"

namespace {

constexpr int kStock = KlondikeGame::kStockNumber;
constexpr int kWaste = KlondikeGame::kWasteNumber;
constexpr int kFoundation0 = KlondikeGame::kFirstFoundationNumber;
constexpr int kColumn0 = KlondikeGame::kFirstColumnNumber;

std::string feltOf(BitHolder* holder) {
  auto* deck = dynamic_cast<Deck*>(holder);
  return deck && deck->getContentsSprite() ? deck->getContentsSprite()->getName() : std::string();
}

class KlondikeRulesTest : public PositionFixture {};

TEST_F(KlondikeRulesTest, DropRulesOnColumnsAndFoundations) {
  startGame(kKlondike1Card);
  auto* g = game<KlondikeGame>();
  loadPosition(StateBuilder(-1)
                   .card(kColumn0, 40, false)
                   .card(kColumn0, 13, true)  // king of suit 0
                   .card(kColumn0 + 1, 41, false)
                   .card(kColumn0 + 1, 25, true)        // queen of suit 1
                   .cards(kColumn0 + 2, {27, 2}, true)  // ace of suit 2 under a two of suit 0
                   .str());
  EXPECT_TRUE(g->canBitMoveFromTo(topOf(kColumn0), holder(kColumn0), holder(kColumn0 + 3)))
      << "king to empty";
  EXPECT_FALSE(g->canBitMoveFromTo(topOf(kColumn0 + 1), holder(kColumn0 + 1), holder(kColumn0 + 3)))
      << "queen to empty";
  EXPECT_TRUE(g->canBitMoveFromTo(topOf(kColumn0 + 1), holder(kColumn0 + 1), holder(kColumn0)))
      << "red queen on black king";
  EXPECT_FALSE(g->canBitMoveFromTo(topOf(kColumn0), holder(kColumn0), holder(kStock)));
  EXPECT_FALSE(g->canBitMoveFromTo(topOf(kColumn0), holder(kColumn0), holder(kWaste)));
  // A run of two whose first card is an ace is still refused by a foundation.
  auto* column = g->getColumn(2);
  Bit* run = column->canDragBit(column->cards().at(0));
  ASSERT_NE(dynamic_cast<DraggedStack*>(run), nullptr);
  EXPECT_TRUE(g->canBitMoveFrom(run, column));
  EXPECT_FALSE(g->canBitMoveFromTo(run, column, holder(kFoundation0)));
  column->cancelDragBit(run);
  EXPECT_TRUE(drag(topOf(kColumn0), holder(kColumn0 + 4)));
  EXPECT_EQ(serialsOf(kColumn0 + 4), std::vector<int>{13});
  EXPECT_EQ(serialsOf(kColumn0), std::vector<int>{40}) << "the uncovered card is turned up";
  EXPECT_FALSE(drag(topOf(kColumn0 + 1), holder(kColumn0 + 5)));
  EXPECT_EQ(serialsOf(kColumn0 + 1), (std::vector<int>{-41, 25})) << "a refused drop goes back";
}

TEST_F(KlondikeRulesTest, TapTargets) {
  startGame(kKlondike1Card);
  auto* g = game<KlondikeGame>();
  loadPosition(StateBuilder(-1)
                   .card(kFoundation0, 14, true)  // foundation 0 holds the ace of suit 1
                   .card(kColumn0, 27, true)      // an ace: the lowest empty foundation is 1
                   .card(kColumn0 + 1, 45, true)  // six of suit 3
                   .card(kColumn0 + 2, 20, true)  // seven of suit 1
                   .card(kColumn0 + 4, 33, true)  // seven of suit 2 (the same colour as suit 1)
                   .card(kColumn0 + 5, 12, true)  // queen of suit 0 fits nowhere
                   .str());
  EXPECT_TRUE(tap(topOf(kColumn0)));
  EXPECT_EQ(serialsOf(kFoundation0 + 1), std::vector<int>{27});
  EXPECT_TRUE(tap(topOf(kColumn0 + 1)));
  EXPECT_EQ(serialsOf(kColumn0 + 2), (std::vector<int>{20, 45})) << "lowest column that takes it";
  const std::string before = state();
  EXPECT_FALSE(tap(topOf(kColumn0 + 5)));
  EXPECT_EQ(state(), before);
  EXPECT_EQ(g->getTurnCount(), 2);
  // A face-down card does nothing when tapped (a fresh deal: the position above left the ace out).
  startGame(kKlondike1Card);
  loadPosition(StateBuilder(-1).card(kColumn0, 1, false).str());
  ASSERT_NE(topOf(kColumn0), nullptr);
  EXPECT_FALSE(tap(topOf(kColumn0)));
}

TEST_F(KlondikeRulesTest, TappingARunMovesItToTheFirstColumnThatTakesIt) {
  startGame(kKlondike1Card);
  loadPosition(StateBuilder(-1)
                   .card(kColumn0, 5, false)
                   .cards(kColumn0, {25, 11}, true)  // queen of suit 1, jack of suit 0
                   .card(kColumn0 + 3, 39, true)     // king of suit 2: same colour as the queen
                   .card(kColumn0 + 5, 52, true)     // king of suit 3 takes the red queen
                   .str());
  auto* column = game<KlondikeGame>()->getColumn(0);
  ASSERT_TRUE(tap(column->cards().at(1)));
  EXPECT_EQ(serialsOf(kColumn0 + 5), (std::vector<int>{52, 25, 11}));
  EXPECT_EQ(serialsOf(kColumn0), std::vector<int>{5});
}

TEST_F(KlondikeRulesTest, ThreeCardStockTurnsWhatIsLeftAndRedealsWithoutLimit) {
  startGame(kKlondike3Card);
  auto* g = game<KlondikeGame>();
  loadPosition(StateBuilder(-1).cards(kStock, {30, 31}, false).card(kColumn0, 45, true).str());
  EXPECT_EQ(feltOf(holder(kStock)), "felt_03.png");
  ASSERT_TRUE(tap(topOf(kStock)));
  EXPECT_EQ(serialsOf(kWaste), (std::vector<int>{31, 30}));
  EXPECT_TRUE(g->getStock()->empty());
  for (int pass = 0; pass < 3; ++pass) {
    ASSERT_TRUE(tapEmpty(holder(kStock))) << pass;
    EXPECT_EQ(serialsOf(kStock), (std::vector<int>{-30, -31}));
    EXPECT_EQ(g->getRedealsLeft(), -1);
    EXPECT_EQ(feltOf(holder(kStock)), "felt_03.png");
    ASSERT_TRUE(tap(topOf(kStock)));
  }
  EXPECT_FALSE(tapEmpty(holder(kColumn0 + 3))) << "only the stock redeals";
}

// With eight cards in the waste and three turned per tap, the coming pass shows positions 2 and 5.
TEST_F(KlondikeRulesTest, ThreeCardDeadEndTestLooksAtTheCardsThatWillShow) {
  struct Row {
    int playablePosition;
    bool dead;
  };
  for (const Row& r : {Row{2, false}, Row{5, false}, Row{3, true}, Row{7, true}, Row{-1, true}}) {
    SCOPED_TRACE(r.playablePosition);
    startGame(kKlondike3Card);
    auto* g = game<KlondikeGame>();
    // Fillers that fit nowhere: no aces, and nothing one rank below the column's nine of suit 3.
    std::vector<int> waste = {3, 4, 5, 6, 16, 17, 18, 19};
    if (r.playablePosition >= 0) waste[static_cast<size_t>(r.playablePosition)] = 1;  // an ace
    StateBuilder position(-1);
    for (int serial : waste) position.card(kWaste, serial, true);
    position.card(kColumn0, 48, true);
    loadPosition(position.str());
    ASSERT_TRUE(tapEmpty(holder(kStock)));
    EXPECT_EQ(g->deckIsDead(), r.dead);
    EXPECT_EQ(serialsOf(kStock).size(), 8u);
  }
}

TEST_F(KlondikeRulesTest, VegasHasNoRedeal) {
  StatTracking::setStat(statCash, 1000);
  startGame(kVegasSolitaire);
  auto* g = game<KlondikeGame>();
  EXPECT_EQ(g->getScore(), 948);
  EXPECT_EQ(feltOf(holder(kStock)), "felt_0.png");
  loadPosition(StateBuilder(0).card(kWaste, 30, true).card(kColumn0, 45, true).str());
  EXPECT_FALSE(tapEmpty(holder(kStock)));
  EXPECT_FALSE(g->canStillRedeal());
  EXPECT_EQ(serialsOf(kWaste), std::vector<int>{30});
  EXPECT_EQ(feltOf(holder(kStock)), "felt_0.png") << "undo's repair keeps the mark";
}

TEST_F(KlondikeRulesTest, MirroredLayoutPutsTheStockOverTheLastColumn) {
  struct Row {
    bool mirrored;
    int stockColumn;
    int firstFoundationColumn;
  };
  // The table reads its preferences when it is made, so make it before changing one.
  startGame(kKlondike1Card);
  for (const Row& r : {Row{false, 0, 3}, Row{true, 6, 0}}) {
    TarrowSolitaire::pref_setPreference(prefMirrored, r.mirrored);
    startGame(kKlondike1Card);
    auto* g = game<KlondikeGame>();
    EXPECT_EQ(g->isMirrored(), r.mirrored);
    EXPECT_FLOAT_EQ(g->getStock()->getPositionX(), g->getColumn(r.stockColumn)->getPositionX());
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(g->getFoundation(i)->getPositionX(),
                      g->getColumn(r.firstFoundationColumn + i)->getPositionX());
    EXPECT_FLOAT_EQ(g->getWaste()->getPositionX(), g->getColumn(r.mirrored ? 5 : 1)->getPositionX());
  }
  TarrowSolitaire::pref_setPreference(prefMirrored, true);
}

TEST_F(KlondikeRulesTest, LayoutFiguresFollowTheGameLayer) {
  startGame(kKlondike1Card);
  TarrowSolitaire::pref_setPreference(prefMirrored, false);
  startGame(kKlondike1Card);
  TarrowSolitaire::pref_setPreference(prefMirrored, true);
  auto* g = game<KlondikeGame>();
  const eng::Size layer = g->getGameLayer()->getContentSize();
  ASSERT_GT(layer.width, 0);
  // Seven column pitches across; cards nine tenths of a pitch wide and one and a half times as tall.
  const float pitch = std::floor(layer.width / 7);
  const float width = std::round(0.9f * pitch);
  const float height = std::round(1.5f * width);
  const float gap = pitch - width;
  EXPECT_FLOAT_EQ(Card::cardSize().width, width);
  EXPECT_FLOAT_EQ(Card::cardSize().height, height);
  EXPECT_FLOAT_EQ(g->getStock()->getPositionY(), std::floor(layer.height - height / 2 - gap));
  for (int i = 1; i < 7; ++i)
    EXPECT_FLOAT_EQ(g->getColumn(i)->getPositionX() - g->getColumn(i - 1)->getPositionX(), pitch);
  EXPECT_FLOAT_EQ(g->getColumn(0)->getFrame().origin.x, std::floor(gap / 2));
  const Stack* column = g->getColumn(0);
  EXPECT_EQ(column->getSpacing().height, std::floor((column->getFrame().size.height - height) / 9));
  // The frame reaches down to the lowest card row of the table.
  EXPECT_FLOAT_EQ(column->getFrame().getMinY(), g->cardAtBottom() - height / 2);
}

}  // namespace
