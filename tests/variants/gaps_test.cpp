/*
 * Checks Gaps and Montana, where 48 cards lie in four rows of 13 cells and a card moves into a
 * gap. The tests load hand-made grids, play through taps, the stock or the menu button, and read
 * the grid back as serials. Cells are numbered row by row and shifted to holder numbers, so
 * cellAt(1, 0) is cell 13. Re-dealing one position twice, with an undo between, tells the fixed
 * order of Gaps from the shuffle of Montana.
 */
#include "variants/gaps.h"

#include <gtest/gtest.h>

#include <vector>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = Gaps::kStockNumber;
constexpr int cellNumber(int cell) {
  return Gaps::kFirstCellNumber + cell;
}
constexpr int cellAt(int row, int column) {
  return cellNumber(row * 13 + column);
}

class GapsTest : public PositionFixture {
 protected:
  // The serial in every cell (0 for a gap).
  std::vector<int> layout() const {
    // The index in the result is the cell number, so row r and column c are found at r * 13 + c.
    std::vector<int> cells;
    for (int i = 0; i < Gaps::kCells; ++i) {
      Bit* top = topOf(cellNumber(i));
      cells.push_back(top ? static_cast<Card*>(top)->getSerialNumber() : 0);
    }
    return cells;
  }
  // Rows 0 and 1 finished except their kings, rows 2 and 3 scrambled; gaps where the kings belong and
  // at the ends of the rows.
  std::string stuckPosition() const {
    StateBuilder s(2);
    for (int row = 0; row < 2; ++row) {
      // Rank 2 belongs in column 0, so a queen lies in column 10 and column 11 is the gap for the
      // king.
      for (int rank = 2; rank <= 12; ++rank) s.card(cellAt(row, rank - 2), cardOf(row, rank), true);
    }
    int column = 0;
    for (int suit = 2; suit < 4; ++suit) {
      for (int rank = 13; rank >= 2; --rank) {
        // The counter runs from 0 to 23: suit 2 fills row 2 and suit 3 fills row 3, king down to
        // two. The added 1 leaves column 0 of both rows empty.
        s.card(cellAt(2 + column / 12, 1 + column % 12), cardOf(suit, rank), true);
        ++column;
      }
    }
    s.card(cellAt(0, 12), cardOf(1, 13), true).card(cellAt(1, 12), cardOf(0, 13), true);
    return s.str();
  }
};

TEST_F(GapsTest, DealLeavesFourGapsWhereTheAcesWere) {
  startGame(kGaps);
  Gaps* g = game<Gaps>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(BitHolder::getNumberBits(), 54);
  EXPECT_EQ(holder(1)->getTag(), 99999);
  EXPECT_TRUE(g->getStock()->empty());
  int gaps = 0;
  for (int i = 0; i < Gaps::kCells; ++i) {
    EXPECT_EQ(g->getCell(i)->getUserValue(), i);
    if (g->getCell(i)->empty()) ++gaps;
  }
  EXPECT_EQ(gaps, 4);
  // Nine characters a card plus two: 434 for the 48 cards left without the aces.
  EXPECT_EQ(state().size(), 2u + 9u * 48u);
  EXPECT_EQ(g->getRedealsLeft(), 2);
  EXPECT_EQ(g->getCell(13)->getParent(), g->getCell(0)->getParent());
}

TEST_F(GapsTest, GapRules) {
  startGame(kGaps);
  Gaps* g = game<Gaps>();
  // Gaps at cells 0, 13 (first column), 5 (after the 4 of suit 2) and 20 (after a king).
  StateBuilder s(2);
  // The index is the cell number and 0 marks a gap, so the loop skips cell 5; it starts at 1
  // because cell 0 is a gap as well.
  const int serials[] = {0, cardOf(1, 9), cardOf(0, 3), cardOf(2, 3), cardOf(2, 4),
                         0, cardOf(2, 5), cardOf(3, 2)};
  for (int i = 1; i < 8; ++i) {
    if (serials[i]) s.card(cellNumber(i), serials[i], true);
  }
  s.card(cellNumber(19), cardOf(1, 13), true);
  s.card(cellNumber(21), cardOf(0, 2), true);
  loadPosition(s.str());
  struct Case {
    int cell;
    int target;
    bool accepted;
    const char* what;
  };
  const Case cases[] = {
      {6, 5, true, "the 5 of suit 2 after its 4"},
      {7, 0, true, "a two into the first column"},
      {7, 13, true, "a two into another first-column gap"},
      {7, 5, false, "a two into a gap after a 4"},
      {6, 0, false, "a 5 into the first column"},
      {1, 20, false, "nothing after a king"},
      {2, 3, false, "no card onto a card"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g->canBitMoveFromTo(topOf(cellNumber(c.cell)), holder(cellNumber(c.cell)),
                                  holder(cellNumber(c.target))),
              c.accepted)
        << c.what;
  }
  // A tapped two goes to the lowest-numbered first-column gap; a cell-to-cell move scores 250.
  ASSERT_TRUE(tap(topOf(cellNumber(21))));
  EXPECT_TRUE(g->getCell(21)->empty());
  EXPECT_EQ(static_cast<Card*>(topOf(cellNumber(0)))->getSerialNumber(), cardOf(0, 2));
  EXPECT_EQ(g->getScore(), 250);
  // The 9 of suit 1 has nowhere to go, as no 8 of its suit lies on the table; the tap is refused.
  EXPECT_FALSE(tap(topOf(cellNumber(1))));
}

TEST_F(GapsTest, RedealKeepsFinishedPartsAndIsRepeatableInGaps) {
  startGame(kGaps);
  Gaps* g = game<Gaps>();
  loadPosition(stuckPosition());
  const std::string before = state();
  // A click without a button re-deals nothing and uses nothing up: after the tap below, one
  // re-deal of the two is still left.
  EXPECT_FALSE(g->fromMenuClick(nullptr));
  ASSERT_TRUE(tapEmpty(g->getStock()));
  EXPECT_EQ(g->getRedealsLeft(), 1);
  EXPECT_EQ(contentsImageOf(g->getStock()), "felt_1.png");
  const std::vector<int> once = layout();
  // The finished parts stay; one gap follows each; a row without a two keeps its gap in the first column.
  for (int row = 0; row < 2; ++row) {
    for (int rank = 2; rank <= 12; ++rank)
      EXPECT_EQ(once[static_cast<size_t>(row * 13 + rank - 2)], cardOf(row, rank));
    // Column 11 follows the queen. Keeping 11 cards in each of the two rows leaves 48 - 22 = 26
    // cards to be dealt again.
    EXPECT_EQ(once[static_cast<size_t>(row * 13 + 11)], 0);
  }
  EXPECT_EQ(state().size(), before.size());
  int gaps = 0;
  for (int serial : once) gaps += serial == 0;
  EXPECT_EQ(gaps, 4);

  g->undo();
  settle();
  // The undo must give back the re-deal as well as the cards, or the second tap would not start
  // from the same position.
  EXPECT_EQ(state(), before);
  EXPECT_EQ(g->getRedealsLeft(), 2);
  ASSERT_TRUE(tapEmpty(g->getStock()));
  EXPECT_EQ(layout(), once) << "a Gaps re-deal is not random";
}

TEST_F(GapsTest, MontanaRedealShuffles) {
  startGame(kMontana);
  Gaps* g = game<Montana>();
  ASSERT_NE(g, nullptr);
  loadPosition(stuckPosition());
  ASSERT_TRUE(tapEmpty(g->getStock()));
  const std::vector<int> once = layout();
  // Going back first gives both shuffles the same starting position, so a difference can come only
  // from the shuffling.
  g->undo();
  settle();
  ASSERT_TRUE(tapEmpty(g->getStock()));
  // Two shuffles of 26 cards agree with a chance of 1 in 26!.
  EXPECT_NE(layout(), once);
}

TEST_F(GapsTest, NoRedealAfterTheSecond) {
  startGame(kGaps);
  Gaps* g = game<Gaps>();
  loadPosition(stuckPosition());
  auto* button = Bit::create();
  button->setTag(Gaps::kRedealButtonTag);
  // The test holds its own reference until the release at the end, as the button is used for
  // several clicks.
  button->retain();
  EXPECT_TRUE(g->fromMenuClick(button));
  EXPECT_TRUE(g->fromMenuClick(button));
  EXPECT_EQ(g->getRedealsLeft(), 0);
  EXPECT_FALSE(g->canStillRedeal());
  const std::string after = state();
  // With no re-deals left, the button and the stock both refuse, and the saved state stays the
  // same to the last character.
  EXPECT_FALSE(g->fromMenuClick(button));
  EXPECT_FALSE(tapEmpty(g->getStock()));
  EXPECT_EQ(state(), after);
  button->release();
}

TEST_F(GapsTest, WinningWithoutARedealEarnsTheBonus) {
  startGame(kGaps);
  Gaps* g = game<Gaps>();
  StateBuilder s(2);
  for (int row = 0; row < 4; ++row) {
    for (int rank = 2; rank <= 13; ++rank) {
      if (row == 3 && rank == 13) continue;
      s.card(cellAt(row, rank - 2), cardOf(row, rank), true);
    }
  }
  // The missing king waits behind the finished row of suit 2. Its place is column 11 of row 3,
  // after the queen, so a single tap wins.
  s.card(cellAt(2, 12), cardOf(3, 13), true);
  loadPosition(s.str());
  const std::string before = state();
  EXPECT_EQ(g->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(topOf(cellAt(2, 12))));
  EXPECT_NE(g->checkForWinner(), nullptr);
  // The move itself scores 250, and the rest is the bonus for winning with no re-deal used.
  EXPECT_EQ(g->getScore(), 250 + 20000);
  g->undo();
  settle();
  EXPECT_EQ(state(), before);
}

// Every Gaps move puts a lone card into an empty cell, which the move search counts as useful only in
// this family: a two that can slide into the first column is a move left.
TEST_F(GapsTest, MoveSearchCountsALoneCardIntoAGap) {
  for (int index : {kGaps, kMontana}) {
    SCOPED_TRACE(index);
    startGame(index);
    Gaps* g = game<Gaps>();
    ASSERT_NE(g, nullptr);
    StateBuilder s(2);
    // Row 0 is shifted one column to the right, which opens cell 0. The other three gaps follow
    // kings and take nothing, so a two is the one rank that can move.
    for (int rank = 2; rank <= 13; ++rank) s.card(cellAt(0, rank - 1), cardOf(0, rank), true);
    for (int row = 1; row < 4; ++row) {
      for (int rank = 2; rank <= 13; ++rank) s.card(cellAt(row, rank - 2), cardOf(row, rank), true);
    }
    loadPosition(s.str());
    int found[2] = {-1, -1};
    EXPECT_GT(g->isThereAMove(found).size(), 0u);
  }
}

}  // namespace
