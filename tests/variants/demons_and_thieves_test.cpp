/*
 * Checks a two-pack game whose nine columns follow two rules: the first four, the Demon columns,
 * build in alternating colours, and the other five, the Thieves columns, build in suit. The tests
 * put the same cards into a column of each half, so that a different answer can only come from the
 * half. Others follow the stock through its redeals, the reserve, the mirrored layout and the
 * final moves. Positions are written with StateBuilder, whose number is the redeals left, and
 * loaded into a game that has already been started.
 */
#include "variants/demons_and_thieves.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/holder_cards.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = DemonsAndThieves::kStockNumber;
constexpr int kWaste = DemonsAndThieves::kWasteNumber;
constexpr int kFoundation0 = DemonsAndThieves::kFirstFoundationNumber;
constexpr int kReserve = DemonsAndThieves::kReserveNumber;
constexpr int kColumn0 = DemonsAndThieves::kFirstColumnNumber;
// The second Demon column and the second Thieves column (columns 2 and 6 counted from 1).
constexpr int kDemonColumn = kColumn0 + 1;
constexpr int kThievesColumn = kColumn0 + 5;

class DemonsAndThievesTest : public PositionFixture {
 protected:
  void TearDown() override {
    // The preference outlives the game that used it, so it is put back here; otherwise the tests
    // that run afterwards would be laid out mirrored.
    TarrowSolitaire::pref_setPreference(prefMirrored, false);
    PositionFixture::TearDown();
  }
};

TEST_F(DemonsAndThievesTest, DealsAReserveFourDemonAndFiveThievesColumns) {
  startGame(kDemonsAndThieves);
  ASSERT_EQ(BitHolder::getNumberBits(), 20);
  EXPECT_EQ(holder(kReserve)->getTag(), 6);
  // Two packs are 104 cards. The reserve takes 13, the Demon columns 4 and the Thieves columns 5 *
  // 5 = 25, which leaves 62.
  EXPECT_EQ(serialsOf(kStock).size(), 62u);
  EXPECT_EQ(state().substr(0, 2), "-2");
  EXPECT_EQ(contentsImageOf(holder(kStock)), "felt_2.png");
  const std::vector<int> reserve = serialsOf(kReserve);
  ASSERT_EQ(reserve.size(), 13u);
  // Serials are positive for face-up cards, so only the thirteenth card, the top one, may show.
  for (std::size_t k = 0; k < 13; ++k) EXPECT_EQ(reserve[k] > 0, k == 12);
  for (int c = 0; c < DemonsAndThieves::kColumns; ++c) {
    const std::vector<int> cards = serialsOf(kColumn0 + c);
    ASSERT_EQ(cards.size(), c < 4 ? 1u : 5u);
    EXPECT_GT(cards.back(), 0);
    EXPECT_EQ(contentsImageOf(holder(kColumn0 + c)), c < 4 ? "felt_02.png" : "felt_03.png");
  }
  EXPECT_EQ(holder(kReserve)->getPositionX(), holder(kStock)->getPositionX());
}

TEST_F(DemonsAndThievesTest, MixedRunsLeaveOnlyTheDemonColumns) {
  // The same alternating run of mixed suits, once in a Demon column and once in a Thieves column.
  for (int from : {kDemonColumn, kThievesColumn}) {
    SCOPED_TRACE(from);
    startGame(kDemonsAndThieves);
    StateBuilder position(2);
    position.cards(from, {cardOf(1, 9), cardOf(0, 8), cardOf(2, 7)}, true)
        .card(kColumn0, cardOf(3, 10), true);
    loadPosition(position.str());
    // The black 10 on column 0 suits the red 9 in both passes, so the answer depends only on the
    // column the run leaves. Index 0 is the bottom card of the run, which means that all three
    // cards have to move together.
    EXPECT_EQ(drag(cardAt(holder(from), 0), holder(kColumn0)), from == kDemonColumn);
  }
  startGame(kDemonsAndThieves);
  StateBuilder suited(2);
  suited.cards(kThievesColumn, {cardOf(1, 9), cardOf(1, 8)}, true)
      .card(kThievesColumn + 1, cardOf(1, 10), true);
  loadPosition(suited.str());
  EXPECT_TRUE(drag(cardAt(holder(kThievesColumn), 0), holder(kThievesColumn + 1))) << "a same-suit run";
}

TEST_F(DemonsAndThievesTest, EachHalfHasItsOwnColumnRule) {
  struct Row {
    const char* what;
    int card;
    int top;
    bool demon;
    bool thieves;
  };
  // Rank goes round the corner, so an ace may lie on a king just as a queen may. The jack has the
  // other colour, which would suit a Demon column, but it is two ranks away and both halves refuse
  // it.
  const Row rows[] = {
      {"queen of suit 3 on king of suit 1", cardOf(3, 12), cardOf(1, 13), true, false},
      {"queen on king of its suit", cardOf(1, 12), cardOf(1, 13), false, true},
      {"ace on king of its suit", cardOf(0, 1), cardOf(0, 13), false, true},
      {"ace on king of the other colour", cardOf(0, 1), cardOf(2, 13), true, false},
      {"jack on king", cardOf(2, 11), cardOf(3, 13), false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startGame(kDemonsAndThieves);
    StateBuilder position(2);
    position.card(kDemonColumn, row.top, true)
        .card(kThievesColumn, row.top, true)
        .card(kWaste, row.card, true);
    loadPosition(position.str());
    // These calls only ask and move nothing, so the single waste card can be tried on three
    // columns in turn.
    EXPECT_EQ(game_->canBitMoveFromTo(topOf(kWaste), holder(kWaste), holder(kDemonColumn)), row.demon);
    EXPECT_EQ(game_->canBitMoveFromTo(topOf(kWaste), holder(kWaste), holder(kThievesColumn)), row.thieves);
    EXPECT_TRUE(game_->canBitMoveFromTo(topOf(kWaste), holder(kWaste), holder(kColumn0 + 8)))
        << "an empty column";
  }
}

TEST_F(DemonsAndThievesTest, StockIsTurnedThroughThreeTimes) {
  startGame(kDemonsAndThieves);
  StateBuilder position(2);
  position.card(kStock, cardOf(0, 9), false);
  loadPosition(position.str());
  // Each round is two actions, turning the card and redealing. Two rounds and the last turn below
  // make 5 actions, which the 5 undos take back; the refused tap adds none. The restored state
  // must have its 2 redeals again.
  for (const char* felt : {"felt_1.png", "felt_0.png"}) {
    ASSERT_TRUE(tap(topOf(kStock)));
    ASSERT_TRUE(tapEmpty(holder(kStock)));
    EXPECT_EQ(contentsImageOf(holder(kStock)), felt);
  }
  ASSERT_TRUE(tap(topOf(kStock)));
  EXPECT_FALSE(game_->canStillRedeal());
  EXPECT_FALSE(tapEmpty(holder(kStock)));
  for (int i = 0; i < 5; ++i) game_->undo();
  settle();
  EXPECT_EQ(state(), position.str());
  EXPECT_EQ(contentsImageOf(holder(kStock)), "felt_2.png");
}

TEST_F(DemonsAndThievesTest, ReserveGivesCardsAndTakesNone) {
  startGame(kDemonsAndThieves);
  StateBuilder position(2);
  position.card(kReserve, cardOf(2, 4), false).card(kReserve, cardOf(0, 6), true);
  position.card(kColumn0, cardOf(1, 7), true).card(kColumn0 + 1, cardOf(3, 5), true);
  loadPosition(position.str());
  EXPECT_FALSE(drag(topOf(kColumn0 + 1), holder(kReserve)));
  ASSERT_TRUE(drag(topOf(kReserve), holder(kColumn0)));
  // The 4 was loaded face down, so its serial was negative; finding it positive proves that it was
  // turned.
  EXPECT_EQ(serialsOf(kReserve), std::vector<int>{cardOf(2, 4)}) << "the next reserve card turns up";
  EXPECT_EQ(game_->getScore(), 1500);
}

TEST_F(DemonsAndThievesTest, MirroredLayoutPutsStockAndReserveOnTheRight) {
  // The table reads the stored preferences when it is built, so the choice is made after that.
  startGame(kDemonsAndThieves);
  TarrowSolitaire::pref_setPreference(prefMirrored, true);
  startGame(kDemonsAndThieves);
  auto* g = game<DemonsAndThieves>();
  const float W = g->getGameLayer()->getContentSize().width;
  EXPECT_GT(g->getStock()->getPositionX(), W / 2);
  EXPECT_EQ(g->getReserve()->getPositionX(), g->getStock()->getPositionX());
  // Only the sides are exchanged, not the order of the columns: column 0 still stands at the left
  // edge, and all nine lie to the left of the reserve.
  for (int c = 0; c < DemonsAndThieves::kColumns; ++c)
    EXPECT_LT(g->getColumn(c)->getPositionX(), g->getReserve()->getPositionX());
  EXPECT_LE(g->getColumn(0)->getPositionX(), g->getColumn(0)->getContentSize().width)
      << "columns start at the left edge";
}

TEST_F(DemonsAndThievesTest, LastKingsWinTheGame) {
  startGame(kDemonsAndThieves);
  StateBuilder position(2);
  for (int f = 0; f < DemonsAndThieves::kFoundations; ++f)
    foundationUpTo(position, kFoundation0 + f, f % 4, 12);
  // Columns 0 to 5 hold kings of suits 0, 1, 2, 3, 0 and 1; the reserve and the waste add suits 2
  // and 3, so there are two of each suit for the eight foundations. Columns 4 and 5 belong to the
  // Thieves half, so both halves have to release cards to the foundations.
  for (int c = 0; c < 6; ++c) position.card(kColumn0 + c, cardOf(c % 4, 13), true);
  position.card(kReserve, cardOf(2, 13), true).card(kWaste, cardOf(3, 13), true);
  loadPosition(position.str());
  ASSERT_TRUE(tap(topOf(kReserve)));
  ASSERT_TRUE(tap(topOf(kWaste)));
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(game_->checkForWinner(), nullptr);
    ASSERT_TRUE(tap(topOf(kColumn0 + c)));
  }
  EXPECT_NE(game_->checkForWinner(), nullptr);
}

}  // namespace
