/*
 * Tests the two Osmosis variants, kOsmosis and kOsmosisByTheBook, on the deal, the stock, the row
 * rules, the dead-deck check, the win and undo. The deal and stock tests work on a fresh deal. The
 * others start a game, replace its cards with a hand-built state string through loadPosition, and
 * call undoActionFinished before they question the game. Rules are then checked either by asking
 * canBitMoveFromTo, which leaves the cards where they are, or by tapping a card and looking at
 * where it ended up. The built positions use the 9 of suit 0 as the card that starts the first
 * row.
 */
#include "variants/osmosis.h"

#include <gtest/gtest.h>

#include <ostream>

#include "pieces/deck.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = Osmosis::kStockNumber;
constexpr int kWaste = Osmosis::kWasteNumber;
constexpr int kReserve0 = Osmosis::kFirstReserveNumber;
// Rows are numbered from the lowest on screen; the last one is the first row.
constexpr int rowNumber(int row) {
  return Osmosis::kFirstRowNumber + row;
}
// Since rows count upwards from the bottom of the screen, the first row is row 3 and row 0 is the
// last to be filled.
constexpr int kFirstRow = rowNumber(3);

class OsmosisTest : public PositionFixture {
 protected:
  Osmosis* deal(int index) {
    startGame(index);
    return game<Osmosis>();
  }
};

TEST_F(OsmosisTest, DealFillsFourReservesAndStartsTheFirstRow) {
  for (int index : {kOsmosis, kOsmosisByTheBook}) {
    SCOPED_TRACE(index);
    Osmosis* g = deal(index);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(BitHolder::getNumberBits(), 10);
    for (int i = 0; i < Osmosis::kReserves; ++i) {
      // Serials read back negative for face-down cards, so three negatives below a positive mean
      // that only the reserve's top card is turned up.
      const std::vector<int> cards = serialsOf(kReserve0 + i);
      ASSERT_EQ(cards.size(), 4u);
      for (int k = 0; k < 3; ++k) EXPECT_LT(cards[static_cast<size_t>(k)], 0);
      EXPECT_GT(cards.back(), 0);
    }
    ASSERT_EQ(g->getRow(3)->getCardCount(), 1);
    auto* first = static_cast<PlayingCard*>(g->getRow(3)->topBit());
    EXPECT_EQ(g->getBaseSuit(), first->suit());
    EXPECT_EQ(g->getBaseRank(), first->rank());
    // 52 cards less four reserves of 4 and the one card that starts the first row: 52 - 16 - 1 =
    // 35.
    EXPECT_EQ(g->getStock()->getCardCount(), 35);
    EXPECT_EQ(g->getStock()->getParent(), g->getWaste()->getParent());
  }
}

TEST_F(OsmosisTest, StockTurnsAndRedeals) {
  struct Row {
    int game;
    int perTap;
    const char* felt;
    bool redeals;
  };
  for (const Row& row :
       {Row{kOsmosis, 1, "felt_0.png", false}, Row{kOsmosisByTheBook, 3, "felt_03.png", true}}) {
    SCOPED_TRACE(row.game);
    Osmosis* g = deal(row.game);
    EXPECT_EQ(contentsImageOf(g->getStock()), row.felt);
    ASSERT_TRUE(tap(g->getStock()->topCard()));
    EXPECT_EQ(g->getWaste()->getCardCount(), row.perTap);
    while (!g->getStock()->empty()) ASSERT_TRUE(tap(g->getStock()->topCard()));
    // Counted before the tap on the empty stock, because a redeal moves these cards back and the
    // next checks compare the stock against this number.
    const int waste = g->getWaste()->getCardCount();
    EXPECT_EQ(tapEmpty(g->getStock()), row.redeals);
    EXPECT_EQ(g->getStock()->getCardCount(), row.redeals ? waste : 0);
    // Asked after a redeal has already been made in the by-the-book game, so this also shows that
    // one redeal does not use up the right to another.
    EXPECT_EQ(g->canStillRedeal(), row.redeals);
  }
}

// The 9 of suit 0 starts the first row.
std::string nineStartsFirstRow(std::initializer_list<int> moreInFirstRow, std::initializer_list<int> inRow2,
                               std::initializer_list<int> waste) {
  StateBuilder s(-1);
  // The 9 goes in ahead of the row's other cards so that it lies at the bottom, as the card that
  // started the row.
  s.card(kFirstRow, cardOf(0, 9), true);
  s.cards(kFirstRow, moreInFirstRow, true);
  s.cards(rowNumber(2), inRow2, true);
  s.cards(kWaste, waste, true);
  return s.str();
}

// One card offered from the waste to one row; row uses the numbering of rowNumber, so 3 is the
// first row and 2 the one below it.
struct DropCase {
  int game;
  int serial;
  int row;
  bool accepted;
  const char* what;
};

// The case's own words in test names and failures.
void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.what;
}

class OsmosisDrop : public OsmosisTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(OsmosisDrop, RowRules) {
  const DropCase& c = GetParam();
  Osmosis* g = deal(c.game);
  // Row 3 (the second row) holds the 9 of suit 1; the first row also holds the 7 and the 2 of suit 0.
  loadPosition(nineStartsFirstRow({cardOf(0, 7), cardOf(0, 2)}, {cardOf(1, 9)}, {c.serial}));
  g->undoActionFinished();
  // The case's card is the only one in the waste, so the top card is the one under test.
  Card* card = g->getWaste()->topCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(g->canBitMoveFromTo(card, g->getWaste(), holder(rowNumber(c.row))), c.accepted) << c.what;
}

// The first row holds 9, 7 and 2, row 2 holds only the 9 of suit 1, and rows 1 and 0 are empty. So
// the 7 of suit 1 may join row 2 but the 5 may not, and a 9 may start row 1 but not row 0, which
// has an empty row above it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OsmosisDrop,
    ::testing::Values(
        DropCase{kOsmosis, cardOf(0, 5), 3, true, "any card of the first row's suit"},
        DropCase{kOsmosis, cardOf(1, 5), 3, false, "another suit on the first row"},
        DropCase{kOsmosis, cardOf(2, 9), 1, true, "the base rank starts an empty row"},
        DropCase{kOsmosis, cardOf(2, 7), 1, false, "an empty row needs the base rank"},
        DropCase{kOsmosis, cardOf(1, 5), 2, false, "a 5 before the first row has one"},
        DropCase{kOsmosis, cardOf(1, 7), 2, true, "a 7 of the row's suit"},
        DropCase{kOsmosis, cardOf(3, 7), 2, false, "a 7 of another suit"},
        DropCase{kOsmosis, cardOf(2, 7), 0, false, "the bottom row is empty"},
        DropCase{kOsmosisByTheBook, cardOf(1, 7), 2, true, "by the book: row above is the first"},
        DropCase{kOsmosisByTheBook, cardOf(2, 9), 1, true, "by the book: 9 is in the row above"},
        DropCase{kOsmosisByTheBook, cardOf(2, 9), 0, false, "by the book: the row above is empty"}));

// Row 1 is the highest row where the variants can differ: for row 2, the row above and the first
// row are the same. kOsmosis looks for the 7 in the first row and accepts; by the book looks in
// row 2, which has only a 9, and refuses.
TEST_F(OsmosisTest, LowerRowsFollowTheirReferenceRow) {
  struct Row {
    int game;
    bool accepted;
  };
  // The 7 of suit 2 may follow the 9 of row 1 only when its reference row holds a 7: the first row
  // does, row 2 does not.
  for (const Row& row : {Row{kOsmosis, true}, Row{kOsmosisByTheBook, false}}) {
    SCOPED_TRACE(row.game);
    Osmosis* g = deal(row.game);
    StateBuilder s(0);
    s.cards(kFirstRow, {cardOf(0, 9), cardOf(0, 7)}, true);
    s.card(rowNumber(2), cardOf(1, 9), true);
    s.card(rowNumber(1), cardOf(2, 9), true);
    s.card(kWaste, cardOf(2, 7), true);
    loadPosition(s.str());
    g->undoActionFinished();
    EXPECT_EQ(g->canBitMoveFromTo(g->getWaste()->topCard(), g->getWaste(), holder(rowNumber(1))),
              row.accepted);
  }
}

TEST_F(OsmosisTest, RowCardsStayAndReservesTurnUp) {
  Osmosis* g = deal(kOsmosis);
  loadPosition(StateBuilder(0)
                   .card(kFirstRow, cardOf(0, 9), true)
                   .card(kReserve0, cardOf(3, 4), false)
                   .card(kReserve0, cardOf(0, 3), true)
                   .card(kStock, cardOf(1, 1), false)
                   .str());
  g->undoActionFinished();
  EXPECT_FALSE(g->canBitMoveFrom(g->getRow(3)->topBit(), g->getRow(3)));
  // The 3 of suit 0 matches the first row's suit, so the tap sends it there and uncovers the 4 of
  // suit 3. That 4 then has no place: it has the wrong suit for the first row and is not the 9 an
  // empty row needs.
  ASSERT_TRUE(tap(g->getReserve(0)->topCard()));
  EXPECT_EQ(g->getRow(3)->getCardCount(), 2);
  EXPECT_TRUE(g->getReserve(0)->topCard()->isFaceUp());
  EXPECT_EQ(g->getScore(), 500);
  // A card that fits nowhere stays.
  EXPECT_FALSE(tap(g->getReserve(0)->topCard()));
}

TEST_F(OsmosisTest, ThePassWithNothingToPlayIsDead) {
  Osmosis* g = deal(kOsmosisByTheBook);
  // None of the three waste cards is of suit 0 or a 9, so turning them over again cannot bring up
  // a playable card.
  loadPosition(nineStartsFirstRow({}, {}, {cardOf(1, 2), cardOf(1, 3), cardOf(1, 4)}));
  g->undoActionFinished();
  ASSERT_TRUE(tapEmpty(g->getStock()));
  EXPECT_TRUE(g->deckIsDead());
}

TEST_F(OsmosisTest, FilledRowsWin) {
  Osmosis* g = deal(kOsmosis);
  StateBuilder s(0);
  // Every row starts with the 9.
  for (int row = 0; row < 4; ++row) {
    // Row 3 gets suit 0 and row 0 gets suit 3, which makes suit 0 the base suit checked below.
    const int suit = 3 - row;
    s.card(rowNumber(row), cardOf(suit, 9), true);
    for (int rank = 1; rank <= 13; ++rank) {
      // Skips the 9 already placed and leaves the 13 of suit 3 out of row 0. That card waits in
      // reserve 2, so 51 cards are in the rows and a single tap completes the game.
      if (rank != 9 && !(row == 0 && rank == 13)) s.card(rowNumber(row), cardOf(suit, rank), true);
    }
  }
  s.card(kReserve0 + 2, cardOf(3, 13), true);
  loadPosition(s.str());
  g->undoActionFinished();
  ASSERT_EQ(g->getBaseSuit(), 0);
  const std::string before = state();
  EXPECT_EQ(g->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(g->getReserve(2)->topCard()));
  EXPECT_NE(g->checkForWinner(), nullptr);
  g->undo();
  settle();
  // Undoing the winning move has to bring back the exact state string, with the last card in its
  // reserve again.
  EXPECT_EQ(state(), before);
}

}  // namespace
