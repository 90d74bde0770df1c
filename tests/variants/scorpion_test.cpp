/*
 * Checks the Scorpion family: the deal, the column rules, the stock, completed runs leaving for a
 * foundation, the move search and the win. Most tests start a game, load a written position and
 * then drag or tap as a player would, reading the result back as card serials in which a minus
 * sign means face down. A run is completed by laying the ace on its two, and the game then takes
 * the thirteen cards away within the same move, so undo has to bring back both the run and the
 * count of completed runs.
 */
#include "variants/scorpion.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/stack.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/holder_cards.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = Scorpion::kStockNumber;
constexpr int kFoundation0 = Scorpion::kFirstFoundationNumber;
constexpr int kColumn0 = Scorpion::kFirstColumnNumber;

class ScorpionTest : public PositionFixture {};

TEST_F(ScorpionTest, DealsEachGameOfTheFamily) {
  // The face-down cards lie at the bottom of the leftmost columns. Each row adds up to one pack: 7
  // * 7 + 3 or 10 * 5 + 2, both 52.
  struct Row {
    int game;
    int columns;
    int perColumn;
    int columnsWithFaceDown;
    int faceDown;
    std::size_t stock;
  };
  const Row rows[] = {
      {kScorpion, 7, 7, 4, 4, 3},
      {kScorpion2, 7, 7, 3, 4, 3},
      {kWasp, 7, 7, 4, 4, 3},
      {kThreeBlindMice, 10, 5, 3, 3, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.game);
    startGame(row.game);
    // The columns are the last holders, so this also guards the column numbers used below.
    ASSERT_EQ(BitHolder::getNumberBits(), kColumn0 + row.columns);
    EXPECT_EQ(serialsOf(kStock).size(), row.stock);
    for (int c = 0; c < row.columns; ++c) {
      const std::vector<int> cards = serialsOf(kColumn0 + c);
      ASSERT_EQ(static_cast<int>(cards.size()), row.perColumn);
      const int down = c < row.columnsWithFaceDown ? row.faceDown : 0;
      // Serials start at 1, so the sign alone tells which way up a card lies.
      for (int k = 0; k < row.perColumn; ++k) EXPECT_EQ(cards[static_cast<std::size_t>(k)] < 0, k < down);
    }
    EXPECT_EQ(contentsImageOf(holder(kColumn0)), row.game == kWasp ? "felt_03.png" : "felt_k.png");
    EXPECT_EQ(contentsImageOf(holder(kFoundation0)), "felt_02.png");
  }
}

TEST_F(ScorpionTest, RunsMoveOntoTheirSuitAndEmptyColumnsTakeKings) {
  struct Row {
    int game;
    bool queenToEmpty;
  };
  for (const Row& row :
       {Row{kScorpion, false}, Row{kScorpion2, false}, Row{kWasp, true}, Row{kThreeBlindMice, false}}) {
    SCOPED_TRACE(row.game);
    startGame(row.game);
    StateBuilder position(-1);
    // The five of suit 1 fits the six of column 0 although the cards on it follow no order. Column
    // 3 gets no card and serves as the empty target.
    position.card(kColumn0, cardOf(1, 6), true)
        .cards(kColumn0 + 1, {cardOf(0, 9), cardOf(1, 5), cardOf(3, 11), cardOf(0, 2)}, true)
        .cards(kColumn0 + 2, {cardOf(2, 4), cardOf(2, 12)}, true);
    loadPosition(position.str());
    // The refused drag must put its cards back, since the next one lifts from the same column.
    EXPECT_FALSE(drag(cardAt(holder(kColumn0 + 1), 0), holder(kColumn0))) << "a nine on a six";
    EXPECT_TRUE(drag(cardAt(holder(kColumn0 + 1), 1), holder(kColumn0))) << "a five with a jumble on it";
    // The six, the five and the two cards lying on the five.
    EXPECT_EQ(serialsOf(kColumn0).size(), 4u);
    // Only Wasp lets a card other than a king into an empty column.
    EXPECT_EQ(drag(topOf(kColumn0 + 2), holder(kColumn0 + 3)), row.queenToEmpty);
  }
}

TEST_F(ScorpionTest, StockDealsOneCardToEachOfTheFirstColumns) {
  for (int g : {kScorpion, kThreeBlindMice}) {
    SCOPED_TRACE(g);
    startGame(g);
    const int columns = game<Scorpion>()->tableauCount();
    std::vector<std::size_t> before;
    // Sizes are taken before the tap, so the check holds for 7 columns and 3 stock cards as well
    // as for 10 columns and 2.
    for (int c = 0; c < columns; ++c) before.push_back(serialsOf(kColumn0 + c).size());
    const std::size_t stock = serialsOf(kStock).size();
    // One tap deals the whole stock.
    ASSERT_TRUE(tap(topOf(kStock)));
    EXPECT_TRUE(serialsOf(kStock).empty());
    for (int c = 0; c < columns; ++c) {
      const std::vector<int> cards = serialsOf(kColumn0 + c);
      const bool dealt = static_cast<std::size_t>(c) < stock;
      EXPECT_EQ(cards.size(), before[static_cast<std::size_t>(c)] + (dealt ? 1 : 0)) << "column " << c;
      if (dealt) {
        // A positive serial means the card was dealt face up.
        EXPECT_GT(cards.back(), 0);
      }
    }
  }
}

// Column 0 holds a face-down card and the king to two of suit 2; the ace lies on column 1.
std::string almostCompleteRun(bool faceDownInside) {
  StateBuilder position(-1);
  position.card(kColumn0, cardOf(0, 4), false);
  // With faceDownInside the seven lies face down, which breaks the run although ranks and suit are
  // right.
  for (int rank = 13; rank >= 2; --rank)
    position.card(kColumn0, cardOf(2, rank), !(faceDownInside && rank == 7));
  position.cards(kColumn0 + 1, {cardOf(1, 3), cardOf(2, 1)}, true);
  return position.str();
}

TEST_F(ScorpionTest, ACompletedRunGoesToTheNextFoundationAndComesBackOnUndo) {
  startGame(kScorpion);
  loadPosition(almostCompleteRun(false));
  auto* g = game<Scorpion>();
  // Laying the ace on the two completes the run, and the game moves it to the foundation at once.
  ASSERT_TRUE(drag(topOf(kColumn0 + 1), holder(kColumn0)));
  EXPECT_EQ(serialsOf(kFoundation0).size(), 13u);
  // The serial is positive, so the card that was loaded face down has been turned.
  EXPECT_EQ(serialsOf(kColumn0), std::vector<int>{cardOf(0, 4)}) << "the card under the run turns up";
  EXPECT_EQ(g->getCompletedRuns(), 1);
  EXPECT_EQ(game_->getScore(), 13 * 500);

  g->undo();
  settle();
  // Undo must also turn the uncovered card face down again and take the ace back to column 1, or
  // the texts would differ.
  EXPECT_EQ(state(), almostCompleteRun(false));
  EXPECT_EQ(g->getCompletedRuns(), 0);
  // Repeating the move shows that the count went back too: a count left at 1 would send the run
  // elsewhere.
  ASSERT_TRUE(drag(topOf(kColumn0 + 1), holder(kColumn0)));
  EXPECT_EQ(serialsOf(kFoundation0).size(), 13u) << "the run goes to the foundation it left";
}

// A loaded position recounts the runs given up, whatever the game before it had given up: the next
// completed run goes to the first empty foundation.
TEST_F(ScorpionTest, ALoadedPositionRecountsTheRunsGivenUp) {
  startGame(kWasp);
  StateBuilder full(-1);
  // Four full foundations come first, so a count carried over would be 4 where the second position
  // needs 2.
  for (int f = 0; f < 4; ++f) foundationUpTo(full, kFoundation0 + f, f, 13);
  table_->loadDealAsStart(full.str());
  settle();
  StateBuilder two(-1);
  for (int f = 0; f < 2; ++f) foundationUpTo(two, kFoundation0 + f, f, 13);
  for (int rank = 13; rank >= 2; --rank) two.card(kColumn0, cardOf(3, rank), true);
  two.card(kColumn0 + 1, cardOf(3, 1), true);
  // Laid ace first with the king on top, so this suit fills up the pack without forming a run.
  for (int rank = 1; rank <= 13; ++rank) two.card(kColumn0 + 2, cardOf(2, rank), true);
  table_->loadDealAsStart(two.str());
  settle();
  EXPECT_EQ(game<Scorpion>()->getCompletedRuns(), 2);
  // The tap finds the two on column 0 by itself and so completes the third run.
  ASSERT_TRUE(tap(topOf(kColumn0 + 1)));
  EXPECT_EQ(serialsOf(kFoundation0 + 2).size(), 13u) << "the run goes to the first empty foundation";
  EXPECT_TRUE(serialsOf(kFoundation0 + 3).empty());
}

TEST_F(ScorpionTest, ARunWithAFaceDownCardStays) {
  startGame(kScorpion);
  loadPosition(almostCompleteRun(true));
  // The drop itself is legal, so the ace stays on the column: one card under the run and thirteen
  // in it make 14.
  ASSERT_TRUE(drag(topOf(kColumn0 + 1), holder(kColumn0)));
  EXPECT_TRUE(serialsOf(kFoundation0).empty());
  EXPECT_EQ(serialsOf(kColumn0).size(), 14u);
  EXPECT_FALSE(game<Scorpion>()->checkForStackToMove(static_cast<Stack*>(holder(kColumn0))));
}

TEST_F(ScorpionTest, TapsSkipEmptyColumnsAndTurnFaceDownCards) {
  startGame(kScorpion);
  StateBuilder position(-1);
  position.card(kColumn0, cardOf(3, 13), true).card(kColumn0 + 1, cardOf(1, 8), false);
  loadPosition(position.str());
  EXPECT_FALSE(tap(topOf(kColumn0))) << "a king whose only target is an empty column";
  EXPECT_EQ(serialsOf(kColumn0), std::vector<int>{cardOf(3, 13)});
  // Turning a card counts as a move, so the tap answers true.
  EXPECT_TRUE(tap(topOf(kColumn0 + 1)));
  EXPECT_EQ(serialsOf(kColumn0 + 1), std::vector<int>{cardOf(1, 8)});
  EXPECT_FALSE(tapEmpty(holder(kColumn0 + 2)));
}

// The move search offers a run onto a card of the same rank as the card under it in Scorpion games.
TEST_F(ScorpionTest, MoveSearchOffersRunsOntoAnEqualRank) {
  for (int g : {kScorpion, kThreeBlindMice}) {
    SCOPED_TRACE(g);
    startGame(g);
    StateBuilder position(-1);
    position.cards(kColumn0, {cardOf(0, 6), cardOf(1, 5), cardOf(3, 3)}, true)
        .card(kColumn0 + 1, cardOf(1, 6), true);
    loadPosition(position.str());
    // Starts at a value the test does not expect, so a search that leaves it unset fails.
    int verdict = -1;
    const eng::RefVector<Bit> hints = game_->isThereAMove(&verdict);
    EXPECT_EQ(verdict, 1);
    // The five with the three on it is the only move here: neither six has a seven to go to, and
    // the three has no four.
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], cardAt(holder(kColumn0), 1));
  }
}

TEST_F(ScorpionTest, TheFourthRunWinsTheGame) {
  startGame(kWasp);
  StateBuilder position(-1);
  // Three full foundations leave suit 3, split between its king to two and the ace.
  for (int f = 0; f < 3; ++f) foundationUpTo(position, kFoundation0 + f, f, 13);
  for (int rank = 13; rank >= 2; --rank) position.card(kColumn0, cardOf(3, rank), true);
  position.card(kColumn0 + 1, cardOf(3, 1), true);
  loadPosition(position.str());
  // All cards lie face up here, yet the game is won only once the last run is on its foundation.
  EXPECT_EQ(game_->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(topOf(kColumn0 + 1)));
  EXPECT_EQ(serialsOf(kFoundation0 + 3).size(), 13u);
  EXPECT_NE(game_->checkForWinner(), nullptr);
}

}  // namespace
