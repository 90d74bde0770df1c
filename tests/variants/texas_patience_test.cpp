/*
 * Plays Texas Patience and Texas Fury through the table and checks the deal, the moves each
 * accepts and the points they earn. A test starts a game first, then usually loads a position
 * built with StateBuilder over the fresh deal and taps or drags cards. Putting both games in the
 * same position shows where they part: Fury wants ordered runs and keeps reserve cards out of the
 * columns.
 */
#include "variants/texas_patience.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/stack.h"
#include "tests/variants/holder_cards.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = ExpertSolitaire::kStockNumber;
constexpr int kReserve = ExpertSolitaire::kReserveNumber;
constexpr int kFoundation0 = ExpertSolitaire::kFirstFoundationNumber;
constexpr int kColumn0 = ExpertSolitaire::kFirstColumnNumber;

class TexasPatienceTest : public PositionFixture {};

TEST_F(TexasPatienceTest, DealsAReserveRowOfSixAndTenColumns) {
  for (int g : {kTexasPatience, kTexasFury}) {
    SCOPED_TRACE(g);
    startGame(g);
    ASSERT_EQ(BitHolder::getNumberBits(), 20);
    EXPECT_EQ(holder(kReserve)->getTag(), 5);
    // Of the 104 cards in two packs, 43 stay in the stock and 6 form the reserve, which leaves 55
    // for the columns.
    EXPECT_EQ(serialsOf(kStock).size(), 43u);
    const std::vector<int> reserve = serialsOf(kReserve);
    ASSERT_EQ(reserve.size(), 6u);
    for (int serial : reserve) EXPECT_GT(serial, 0) << "reserve cards lie face up";
    for (int c = 0; c < ExpertSolitaire::kColumns; ++c) {
      const std::vector<int> cards = serialsOf(kColumn0 + c);
      ASSERT_EQ(static_cast<int>(cards.size()), ExpertSolitaire::kColumnCards[static_cast<std::size_t>(c)]);
      EXPECT_GT(cards.back(), 0);
      // In a one-card column the front card is also the face-up back card, so the face-down check
      // applies only to longer columns.
      if (cards.size() > 1) {
        EXPECT_LT(cards.front(), 0);
      }
    }
    EXPECT_EQ(state().substr(0, 2), "-0");
    EXPECT_EQ(contentsImageOf(holder(kStock)), "felt_0.png");
    // Only the last reserve card can be lifted.
    auto* row = static_cast<Stack*>(holder(kReserve));
    EXPECT_EQ(row->canDragBit(cardAt(row, 0)), nullptr);
    Bit* last = cardAt(row, -1);
    ASSERT_EQ(row->canDragBit(last), last);
    // The lifted card must be given back before the row is compared with its dealt order.
    row->cancelDragBit(last);
    EXPECT_EQ(serialsOf(kReserve), reserve);
  }
}

TEST_F(TexasPatienceTest, StockDealsOneCardPerColumnAsFarAsItGoes) {
  startGame(kTexasPatience);
  StateBuilder position(0);
  position.cards(kStock, {cardOf(0, 2), cardOf(1, 2), cardOf(2, 2)}, false)
      .card(kColumn0 + 5, cardOf(3, 9), true);
  loadPosition(position.str());
  ASSERT_TRUE(tap(topOf(kStock)));
  for (int c = 0; c < ExpertSolitaire::kColumns; ++c) {
    // Three stock cards reach columns 0, 1 and 2. Column 5 holds one card only because it started
    // with the nine; the deal runs out before it.
    const std::size_t expected = c < 3 ? 1u : c == 5 ? 1u : 0u;
    EXPECT_EQ(serialsOf(kColumn0 + c).size(), expected) << "column " << c;
  }
  EXPECT_GT(serialsOf(kColumn0).front(), 0);
  EXPECT_FALSE(game_->canStillRedeal());
  EXPECT_FALSE(tapEmpty(holder(kStock)));
}

TEST_F(TexasPatienceTest, FuryMovesOnlyProperRuns) {
  struct Row {
    const char* what;
    std::vector<int> run;
    bool furyMoves;
  };
  const std::vector<Row> rows = {
      {"king, queen, jack alternating", {cardOf(0, 13), cardOf(1, 12), cardOf(3, 11)}, true},
      {"a gap in the ranks", {cardOf(0, 13), cardOf(1, 12), cardOf(3, 10)}, false},
      {"two of one colour", {cardOf(0, 13), cardOf(3, 12), cardOf(1, 11)}, false},
  };
  for (const Row& row : rows) {
    for (int g : {kTexasPatience, kTexasFury}) {
      SCOPED_TRACE(std::string(row.what) + " in game " + std::to_string(g));
      startGame(g);
      StateBuilder position(0);
      // The face-down five puts the head of the run at index 1, which is the card dragged below.
      position.card(kColumn0, cardOf(2, 5), false);
      for (int serial : row.run) position.card(kColumn0, serial, true);
      loadPosition(position.str());
      const bool expected = g == kTexasPatience || row.furyMoves;
      // The target column is empty and each run starts with a king, so the order inside the run
      // alone decides the answer.
      EXPECT_EQ(drag(cardAt(holder(kColumn0), 1), holder(kColumn0 + 1)), expected);
    }
  }
}

TEST_F(TexasPatienceTest, ReserveCardsGoToColumnsOnlyInTexasPatience) {
  for (int g : {kTexasPatience, kTexasFury}) {
    SCOPED_TRACE(g);
    startGame(g);
    StateBuilder position(0);
    // The six of suit 1 lies on top and fits the seven of suit 0: one rank lower and of the other
    // colour.
    position.cards(kReserve, {cardOf(0, 1), cardOf(1, 6)}, true).card(kColumn0, cardOf(0, 7), true);
    loadPosition(position.str());
    const bool texas = g == kTexasPatience;
    EXPECT_EQ(tap(topOf(kReserve)), texas) << "the six fits only the seven of a column";
    EXPECT_EQ(serialsOf(kColumn0).size(), texas ? 2u : 1u);
    EXPECT_EQ(game_->getScore(), texas ? 250 : 0) << "the reserve row scores as a waste";
    if (!texas) {
      EXPECT_FALSE(drag(topOf(kReserve), holder(kColumn0)));
      // A foundation takes reserve cards in Texas Fury too, but only in order.
      EXPECT_FALSE(drag(topOf(kReserve), holder(kFoundation0)));
    }
    EXPECT_FALSE(drag(topOf(kColumn0), holder(kReserve))) << "nothing is dropped on the reserve row";
  }
  startGame(kTexasFury);
  // With the order swapped the ace is on top, so a tap can start a foundation with it.
  StateBuilder aceOnTop(0);
  aceOnTop.cards(kReserve, {cardOf(1, 6), cardOf(0, 1)}, true);
  loadPosition(aceOnTop.str());
  EXPECT_TRUE(tap(topOf(kReserve)));
  EXPECT_EQ(serialsOf(kFoundation0), std::vector<int>{cardOf(0, 1)});
  EXPECT_EQ(game_->getScore(), 500);
}

TEST_F(TexasPatienceTest, LastKingsWinTheGame) {
  startGame(kTexasFury);
  StateBuilder position(0);
  for (int f = 0; f < ExpertSolitaire::kFoundations; ++f)
    foundationUpTo(position, kFoundation0 + f, f % 4, 12);
  // Columns 0 to 6 get kings of suits 0, 1, 2, 3, 0, 1, 2. The reserve king of suit 3 completes
  // two of each suit, one for every foundation built up to a queen.
  for (int c = 0; c < 7; ++c) position.card(kColumn0 + c, cardOf(c % 4, 13), true);
  position.card(kReserve, cardOf(3, 13), true);
  loadPosition(position.str());
  ASSERT_TRUE(tap(topOf(kReserve)));
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(game_->checkForWinner(), nullptr);
    ASSERT_TRUE(tap(topOf(kColumn0 + c)));
  }
  EXPECT_NE(game_->checkForWinner(), nullptr);
}

}  // namespace
