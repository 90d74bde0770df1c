#include "variants/yukon.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "tests/variants/holder_cards.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = Yukon::kStockNumber;
constexpr int kFoundation0 = Yukon::kFirstFoundationNumber;
constexpr int kColumn0 = Yukon::kFirstColumnNumber;

class YukonTest : public PositionFixture {};

TEST_F(YukonTest, DealsTheWholePackWithFiveFaceUpCardsOnEachColumn) {
  for (int g : {kYukon, kRussianSolitaire}) {
    SCOPED_TRACE(g);
    startGame(g);
    ASSERT_EQ(BitHolder::getNumberBits(), 12);
    EXPECT_TRUE(serialsOf(kStock).empty());
    EXPECT_EQ(holder(kStock)->getParent(), nullptr) << "the stock is not on the table";
    const std::string s = state();
    ASSERT_EQ(s.size(), 2u + 9u * 52u);
    for (std::size_t r = 2; r < s.size(); r += 9) EXPECT_NE(s.substr(r, 3), "-00");
    for (int c = 0; c < Yukon::kColumns; ++c) {
      const std::vector<int> cards = serialsOf(kColumn0 + c);
      const int down = c, up = c == 0 ? 1 : 5;
      ASSERT_EQ(static_cast<int>(cards.size()), down + up);
      for (int k = 0; k < down + up; ++k) EXPECT_EQ(cards[static_cast<std::size_t>(k)] > 0, k >= down);
    }
  }
}

// Column 0: a six of suit 0; column 1: a face-down card, a five of suit 1 and a jumble on it; column 2:
// a six of suit 1; column 3: a six of suit 3 (same colour as suit 0).
std::string jumblePosition() {
  StateBuilder position(-1);
  position.card(kColumn0, cardOf(0, 6), true)
      .card(kColumn0 + 1, cardOf(2, 9), false)
      .cards(kColumn0 + 1, {cardOf(1, 5), cardOf(2, 13), cardOf(0, 2), cardOf(3, 10)}, true)
      .card(kColumn0 + 2, cardOf(1, 6), true)
      .card(kColumn0 + 3, cardOf(3, 6), true);
  return position.str();
}

TEST_F(YukonTest, AnyFaceUpCardMovesWithItsJumbleByTheColumnRule) {
  struct Row {
    int game;
    int target;
    bool moved;
  };
  const Row rows[] = {
      {kYukon, kColumn0, true},                  // other colour, one higher
      {kYukon, kColumn0 + 2, false},             // same suit: not in Yukon
      {kRussianSolitaire, kColumn0, false},      // other suit
      {kRussianSolitaire, kColumn0 + 2, true},   // same suit, one higher
      {kRussianSolitaire, kColumn0 + 3, false},  // same colour, other suit
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.game) + " to " + std::to_string(row.target));
    startGame(row.game);
    loadPosition(jumblePosition());
    EXPECT_EQ(drag(cardAt(holder(kColumn0 + 1), 1), holder(row.target)), row.moved);
    if (row.moved) {
      EXPECT_EQ(serialsOf(row.target).size(), 5u);
      EXPECT_EQ(serialsOf(kColumn0 + 1), std::vector<int>{cardOf(2, 9)}) << "the uncovered card turns up";
    } else {
      EXPECT_EQ(state(), jumblePosition());
    }
  }
}

TEST_F(YukonTest, KingsAloneFillEmptyColumnsAndOnlyTopCardsGoUp) {
  startGame(kYukon);
  StateBuilder position(-1);
  position.cards(kColumn0, {cardOf(0, 4), cardOf(1, 1), cardOf(2, 2)}, true)
      .cards(kColumn0 + 1, {cardOf(0, 5), cardOf(3, 12), cardOf(2, 3)}, true)
      .cards(kColumn0 + 3, {cardOf(0, 6), cardOf(2, 13), cardOf(1, 7)}, true);
  loadPosition(position.str());
  // The move search asks about the head of a run: an ace under another card cannot go up.
  EXPECT_FALSE(game_->canBitMoveFromTo(cardAt(holder(kColumn0), 1), holder(kColumn0), holder(kFoundation0)));
  EXPECT_FALSE(drag(cardAt(holder(kColumn0 + 1), 1), holder(kColumn0 + 2))) << "a queen into an empty column";
  EXPECT_TRUE(drag(cardAt(holder(kColumn0 + 3), 1), holder(kColumn0 + 2))) << "a king with a card on it";
  EXPECT_EQ(serialsOf(kColumn0 + 2), (std::vector<int>{cardOf(2, 13), cardOf(1, 7)}));
}

TEST_F(YukonTest, TapsThatFindNothingDoNothing) {
  startGame(kYukon);
  StateBuilder position(-1);
  position.card(kColumn0, cardOf(0, 7), true).card(kColumn0 + 1, cardOf(3, 8), true);
  loadPosition(position.str());
  EXPECT_FALSE(tap(topOf(kColumn0)));
  EXPECT_FALSE(tapEmpty(holder(kStock)));
  EXPECT_FALSE(tapEmpty(holder(kColumn0 + 2)));
  EXPECT_EQ(state(), position.str());
  EXPECT_EQ(game_->getTurnCount(), 0);
}

// Russian Solitaire's move search offers a run onto a card of the same rank as the one under it;
// Yukon's leaves out such a move when the two cards also share the colour.
TEST_F(YukonTest, MoveSearchOffersRussianRunsOntoAnEqualRank) {
  struct Row {
    int game;
    int under;
    int target;
    int verdict;
  };
  const Row rows[] = {
      {kRussianSolitaire, cardOf(1, 6), cardOf(2, 6), 1},
      {kYukon, cardOf(3, 6), cardOf(0, 6), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.game);
    startGame(row.game);
    // The run headed by a five of suit 2 (Russian) or suit 1 (Yukon) fits the target six.
    const int five = row.game == kRussianSolitaire ? cardOf(2, 5) : cardOf(1, 5);
    StateBuilder position(-1);
    position.cards(kColumn0, {row.under, five, cardOf(3, 3)}, true).card(kColumn0 + 1, row.target, true);
    loadPosition(position.str());
    int verdict = -1;
    game_->isThereAMove(&verdict);
    EXPECT_EQ(verdict, row.verdict);
  }
}

TEST_F(YukonTest, LastKingsWinTheGame) {
  for (int g : {kYukon, kRussianSolitaire}) {
    SCOPED_TRACE(g);
    startGame(g);
    StateBuilder position(-1);
    for (int f = 0; f < Yukon::kFoundations; ++f) foundationUpTo(position, kFoundation0 + f, f, 12);
    for (int s = 0; s < 4; ++s) position.card(kColumn0 + s, cardOf(s, 13), true);
    loadPosition(position.str());
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(game_->checkForWinner(), nullptr);
      ASSERT_TRUE(tap(topOf(kColumn0 + s)));
    }
    EXPECT_NE(game_->checkForWinner(), nullptr);
  }
}

}  // namespace
