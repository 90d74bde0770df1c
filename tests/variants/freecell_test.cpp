/*
 * Checks the rules of five cell games by playing small positions written card by card. A test
 * starts a game, which creates its holders, and asks numbersFor for that game's holder numbers. It
 * then builds a position with StateBuilder, and loadPosition puts it in place of the deal. After
 * that it either asks the game for a ruling or makes a real drag, tap or undo and looks at where
 * the cards lie. The numbers must belong to the game just started, because the count of cells
 * shifts each foundation and column.
 */
#include "variants/freecell.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "tests/variants/state_builder.h"
#include "tests/variants/touch_probe.h"
#include "variants/layout_figures.h"

namespace {

// Holder numbers: the dealing deck, then the cells, the foundations and the columns.
struct Numbers {
  int cells;
  int columns;
  // Number 0 is the dealing deck, so the cells start at 1.
  int cell(int i) const { return 1 + i; }
  int foundation(int i) const { return 1 + cells + i; }
  // The 4 is the number of foundations, which is the same in each game here. With four cells the
  // foundations are 5 to 8 and column 0 is 9; with the eight cells of kEightOff column 0 is 13.
  int column(int i) const { return 1 + cells + 4 + i; }
};

// Gives the cell and column counts on which the holder numbers rest. The default serves kFreecell
// and kBakersGame. A game of another shape needs its own case, or its tests would address the
// wrong holders without any error here.
Numbers numbersFor(int game) {
  switch (game) {
    case kEightOff:
      return {8, 8};
    case kPenguinSolitaire:
      return {7, 7};
    case kSeahavenTowers:
      return {4, 10};
    default:
      return {4, 8};
  }
}

constexpr int kBlack = 0;  // suit 0: colour 1
constexpr int kRed = 1;    // suit 1: colour 0
// Suit 2 has the colour of kRed and suit 3 that of kBlack. The rows below use these pairs to tell
// a rule about colour from a rule about suit.
constexpr int kSuit2 = 2;
constexpr int kSuit3 = 3;

class FreecellTest : public PositionFixture {
 protected:
  Freecell* fc() { return game<Freecell>(); }

  // A valid run of `length` cards from the king down for the game's column rule, dealt into a column.
  static void addRun(StateBuilder& b, int holder, int length, bool alternating) {
    // With k = 0, 1, 2 an alternating run is king of suit 0, queen of suit 1, jack of suit 0;
    // otherwise it is king, queen, jack of suit 2. The length may not pass 13, since rank 13 - k
    // would then fall below the ace.
    for (int k = 0; k < length; ++k)
      b.card(holder, cardOf(alternating ? (k % 2 ? kRed : kBlack) : kSuit2, 13 - k), true);
  }
};

TEST_F(FreecellTest, DealsEachGameItsShape) {
  struct Row {
    int game;
    std::vector<int> columnCards;
    int cellsFilled;
    int foundationCards;
  };
  // Each row accounts for the whole pack: kFreecell 4 x 7 + 4 x 6 = 52, kEightOff 48 + 4 in cells,
  // kPenguinSolitaire 49 + 3 on foundations, kSeahavenTowers 50 + 2 in cells.
  const std::vector<Row> rows = {
      {kFreecell, {7, 7, 7, 7, 6, 6, 6, 6}, 0, 0},
      {kBakersGame, {7, 7, 7, 7, 6, 6, 6, 6}, 0, 0},
      {kEightOff, {6, 6, 6, 6, 6, 6, 6, 6}, 4, 0},
      {kPenguinSolitaire, {7, 7, 7, 7, 7, 7, 7}, 0, 3},
      {kSeahavenTowers, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 2, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(getHumanNameForGame(row.game));
    startGame(row.game);
    const Numbers n = numbersFor(row.game);
    // Stops here on a mismatch, because the loops below address holders by these numbers.
    // kFreecell gives 1 + 4 + 4 + 8 = 17 and kEightOff 1 + 8 + 4 + 8 = 21.
    ASSERT_EQ(BitHolder::getNumberBits(), 1 + n.cells + 4 + n.columns);
    EXPECT_TRUE(serialsOf(0).empty()) << "the dealing deck is empty after the deal";
    EXPECT_EQ(holder(0)->getParent(), nullptr) << "the dealing deck never goes on the table";
    int cards = 0;
    for (int i = 0; i < n.columns; ++i) {
      const std::vector<int> column = serialsOf(n.column(i));
      EXPECT_EQ(static_cast<int>(column.size()), row.columnCards[static_cast<size_t>(i)]) << "column " << i;
      // A serial carries the face in its sign: positive is face up, negative face down.
      for (int s : column) EXPECT_GT(s, 0) << "every card face up";
      EXPECT_EQ(holder(n.column(i))->getTag(), 2);
      cards += static_cast<int>(column.size());
    }
    int cellsFilled = 0;
    for (int i = 0; i < n.cells; ++i) {
      EXPECT_EQ(holder(n.cell(i))->getTag(), 7);
      EXPECT_EQ(holder(n.cell(i))->getUserValue(), 99);
      const size_t inCell = serialsOf(n.cell(i)).size();
      // Left-over cards go to the first cells.
      EXPECT_EQ(inCell, i < row.cellsFilled ? 1u : 0u) << "cell " << i;
      cellsFilled += static_cast<int>(inCell);
    }
    int onFoundations = 0;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(holder(n.foundation(i))->getTag(), 3);
      EXPECT_EQ(holder(n.foundation(i))->getUserValue(), 88);
      onFoundations += static_cast<int>(serialsOf(n.foundation(i)).size());
    }
    EXPECT_EQ(cellsFilled, row.cellsFilled);
    EXPECT_EQ(onFoundations, row.foundationCards);
    EXPECT_EQ(cards + cellsFilled + onFoundations, 52);
    // The state text has one length for all the games in the table, although their holder counts
    // run from 17 to 21.
    EXPECT_EQ(state().size(), 470u);
  }
}

// Penguin: the first card dealt sets the base; the other three of its rank start on foundations 2-4,
// wherever they lay in the pack (also when they were the last cards of it).
TEST_F(FreecellTest, PenguinStartsTheOtherBaseCardsOnTheFoundations) {
  const Numbers n = numbersFor(kPenguinSolitaire);
  // Where the base cards land depends on the order of the pack, so a single deal would prove
  // little; twenty give different arrangements a chance to come up.
  for (int deal = 0; deal < 20; ++deal) {
    startGame(kPenguinSolitaire);
    // The front of a column is its bottom card, and in column 0 that is the first card dealt.
    const int base = serial::rankOf(serialsOf(n.column(0)).front());
    EXPECT_EQ(fc()->getBaseRank(), base);
    // The fourth card of the base rank is the one at the bottom of column 0, so the first
    // foundation has nothing to start with.
    EXPECT_TRUE(serialsOf(n.foundation(0)).empty());
    for (int i = 1; i < 4; ++i) {
      const std::vector<int> pile = serialsOf(n.foundation(i));
      ASSERT_EQ(pile.size(), 1u);
      EXPECT_EQ(serial::rankOf(pile[0]), base);
      EXPECT_EQ(contentsName(holder(n.foundation(i))), feltNameForRank(base));
    }
    for (int i = 0; i < n.columns; ++i) {
      for (int s : serialsOf(n.column(i))) {
        // Exempts just the bottom card of column 0. Comparing serials rather than ranks means a
        // second base card higher in that column would still be caught.
        if (i > 0 || s != serialsOf(n.column(0)).front()) {
          EXPECT_NE(serial::rankOf(s), base);
        }
      }
    }
  }
}

// The number of cards that may be lifted together: empty cells plus one, whatever the empty columns;
// unlimited in Penguin.
TEST_F(FreecellTest, RunLengthIsLimitedByTheEmptyCells) {
  struct Row {
    int game;
    int cellsFilled;
    int runLength;
    bool liftable;
  };
  // Most rows come in pairs on either side of the limit. In kFreecell with 2 of 4 cells filled, 2
  // empty + 1 = 3 cards lift and 4 do not; in kEightOff with 7 of 8 filled the limit is 1 + 1 = 2.
  // Penguin lifts 12 cards with all seven cells full.
  const std::vector<Row> rows = {
      {kFreecell, 2, 3, true},         {kFreecell, 2, 4, false},         {kFreecell, 4, 1, true},
      {kFreecell, 4, 2, false},        {kFreecell, 0, 5, true},          {kFreecell, 0, 6, false},
      {kBakersGame, 3, 2, true},       {kBakersGame, 3, 3, false},       {kEightOff, 7, 2, true},
      {kEightOff, 7, 3, false},        {kSeahavenTowers, 1, 4, true},    {kSeahavenTowers, 1, 5, false},
      {kPenguinSolitaire, 7, 7, true}, {kPenguinSolitaire, 7, 12, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(getHumanNameForGame(row.game)) + " run " + std::to_string(row.runLength) +
                 " with cells filled " + std::to_string(row.cellsFilled));
    startGame(row.game);
    const Numbers n = numbersFor(row.game);
    StateBuilder b(0);
    // Only kFreecell builds in alternating colours; the others get a run in one suit. With the
    // wrong kind of run the lift would be refused for its build and the limit would go untested.
    addRun(b, n.column(0), row.runLength, row.game == kFreecell);
    // Suit 3 is not used by either kind of run, so no card appears twice. At most seven cells are
    // filled, which keeps these ranks below the queen placed in column 2.
    for (int i = 0; i < row.cellsFilled; ++i) b.card(n.cell(i), cardOf(kSuit3, 1 + i), true);
    // Column 1 stays empty: it must not raise the limit.
    b.card(n.column(2), cardOf(kSuit3, 12), true);
    loadPosition(b.str());
    // Index 0 is the bottom card, so lifting it means lifting the whole run.
    EXPECT_EQ(canLift(fc(), cardAt(holder(n.column(0)), 0)), row.liftable);
  }
}

TEST_F(FreecellTest, ARunThatBreaksItsBuildCannotBeLifted) {
  struct Row {
    int game;
    std::vector<int> run;
    bool liftable;
  };
  // All cells are empty and no run is longer than four cards, so the limit of empty cells plus one
  // is never the cause of a refusal; only the build is. In Penguin a run passes from the ace to
  // the king of the same suit, as in 2, 1, 13, 12.
  const std::vector<Row> rows = {
      {kFreecell, {cardOf(kBlack, 9), cardOf(kRed, 8), cardOf(kBlack, 7)}, true},
      {kFreecell, {cardOf(kBlack, 9), cardOf(kSuit3, 8)}, false},  // same colour
      {kFreecell, {cardOf(kBlack, 9), cardOf(kRed, 7)}, false},    // a rank missing
      {kBakersGame, {cardOf(kRed, 9), cardOf(kRed, 8)}, true},
      {kBakersGame, {cardOf(kRed, 9), cardOf(kSuit2, 8)}, false},  // same colour, other suit
      {kPenguinSolitaire, {cardOf(kRed, 2), cardOf(kRed, 1), cardOf(kRed, 13), cardOf(kRed, 12)}, true},
      {kPenguinSolitaire, {cardOf(kRed, 1), cardOf(kBlack, 13)}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(getHumanNameForGame(row.game));
    startGame(row.game);
    const Numbers n = numbersFor(row.game);
    StateBuilder b(0);
    for (int s : row.run) b.card(n.column(0), s, true);
    loadPosition(b.str());
    EXPECT_EQ(canLift(fc(), cardAt(holder(n.column(0)), 0)), row.liftable);
  }
}

// Where a single card may be dropped: columns by the game's build, empty columns by its rule.
TEST_F(FreecellTest, ColumnRulesOfEachGame) {
  struct Row {
    int game;
    int top;  // 0: the column is empty
    int card;
    bool accepted;
  };
  // A refused row differs from an accepted one in a single respect where it can: on the red 8 the
  // black 7 goes and the black 6 does not. An empty column takes any card in kFreecell and
  // kEightOff but only a king in kSeahavenTowers. Penguin puts a king on an ace of its suit, never
  // the ace on the king.
  const std::vector<Row> rows = {
      {kFreecell, cardOf(kRed, 8), cardOf(kBlack, 7), true},
      {kFreecell, cardOf(kSuit2, 8), cardOf(kRed, 7), false},
      {kFreecell, cardOf(kRed, 8), cardOf(kBlack, 6), false},
      {kFreecell, 0, cardOf(kRed, 4), true},
      {kBakersGame, cardOf(kRed, 8), cardOf(kRed, 7), true},
      {kBakersGame, cardOf(kRed, 8), cardOf(kBlack, 7), false},
      {kEightOff, 0, cardOf(kRed, 4), true},
      {kSeahavenTowers, 0, cardOf(kRed, 12), false},
      {kSeahavenTowers, 0, cardOf(kRed, 13), true},
      {kSeahavenTowers, cardOf(kRed, 8), cardOf(kRed, 7), true},
      {kPenguinSolitaire, cardOf(kRed, 1), cardOf(kRed, 13), true},
      {kPenguinSolitaire, cardOf(kRed, 1), cardOf(kBlack, 13), false},
      {kPenguinSolitaire, cardOf(kRed, 13), cardOf(kRed, 1), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(getHumanNameForGame(row.game)) + " card " + std::to_string(row.card) + " on " +
                 std::to_string(row.top));
    startGame(row.game);
    const Numbers n = numbersFor(row.game);
    StateBuilder b(0);
    // The base of Penguin is read back from foundation 2: an ace here.
    if (row.game == kPenguinSolitaire) b.card(n.foundation(1), cardOf(kSuit3, 1), true);
    // cardOf starts at 1, so 0 is free to mean that column 0 gets no card.
    if (row.top) b.card(n.column(0), row.top, true);
    // The five underneath keeps column 1 from being emptied by the move, and the card under test,
    // added last, is the one topOf finds.
    b.card(n.column(1), cardOf(kSuit3, 5), true).card(n.column(1), row.card, true);
    loadPosition(b.str());
    // The rule is asked before the drag, since an accepted drag moves the card away from column 1.
    // The two answers must agree.
    EXPECT_EQ(fc()->canBitMoveFromTo(topOf(n.column(1)), holder(n.column(1)), holder(n.column(0))),
              row.accepted);
    EXPECT_EQ(drag(topOf(n.column(1)), holder(n.column(0))), row.accepted);
  }
}

TEST_F(FreecellTest, PenguinBaseFiveRunsTheFoundationsRoundTheCorner) {
  const Numbers n = numbersFor(kPenguinSolitaire);
  startGame(kPenguinSolitaire);
  StateBuilder b(0);
  // The base is read from the bottom of this pile, so the five has to go in first. The pile stops
  // at the king to leave the ace as the next card.
  for (int rank = 5; rank <= 13; ++rank) b.card(n.foundation(1), cardOf(kRed, rank), true);
  b.card(n.column(0), cardOf(kRed, 1), true);
  b.card(n.column(1), cardOf(kBlack, 4), true);
  b.card(n.column(2), cardOf(kBlack, 5), true);
  loadPosition(b.str());
  EXPECT_EQ(fc()->getBaseRank(), 5);
  // An empty column takes the rank just below the base: 5 - 1 = 4.
  EXPECT_EQ(fc()->getEmptyColumnRank(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(contentsName(holder(n.foundation(i))), "felt_5.png");
  EXPECT_EQ(contentsName(holder(n.column(3))), "felt_4.png");
  // The ace follows the king on the foundation; a four may open an empty column, a five may not.
  EXPECT_TRUE(fc()->canBitMoveFromTo(topOf(n.column(0)), holder(n.column(0)), holder(n.foundation(1))));
  EXPECT_TRUE(fc()->canBitMoveFromTo(topOf(n.column(1)), holder(n.column(1)), holder(n.column(3))));
  EXPECT_FALSE(fc()->canBitMoveFromTo(topOf(n.column(2)), holder(n.column(2)), holder(n.column(3))));
  // The five that was refused by the empty column does start an empty foundation, because it is
  // the base rank.
  EXPECT_TRUE(fc()->canBitMoveFromTo(topOf(n.column(2)), holder(n.column(2)), holder(n.foundation(0))));
}

TEST_F(FreecellTest, PenguinBaseAceMeansKingsOpenEmptyColumns) {
  const Numbers n = numbersFor(kPenguinSolitaire);
  startGame(kPenguinSolitaire);
  loadPosition(StateBuilder(0).card(n.foundation(1), cardOf(kRed, 1), true).str());
  // One below an ace wraps round to the king, 13, instead of giving 0.
  EXPECT_EQ(fc()->getEmptyColumnRank(), 13);
  EXPECT_EQ(contentsName(holder(n.column(0))), "felt_k.png");
  EXPECT_EQ(contentsName(holder(n.foundation(0))), "felt_a.png");
}

TEST_F(FreecellTest, ARunIsNeverDroppedOnAFoundationOrACell) {
  const Numbers n = numbersFor(kFreecell);
  startGame(kFreecell);
  StateBuilder b(0);
  b.card(n.foundation(0), cardOf(kBlack, 1), true);
  // The two of suit 0 would fit on the ace in foundation 0 if it lay alone. With the red ace on
  // top of it the pair is a proper run, so it is refused for being two cards and not for its
  // ranks.
  b.card(n.column(0), cardOf(kBlack, 2), true).card(n.column(0), cardOf(kRed, 1), true);
  loadPosition(b.str());
  Bit* runStart = cardAt(holder(n.column(0)), 0);
  // Both refused drops must leave the pair in column 0, as the last drag takes its top card from
  // there.
  EXPECT_FALSE(drag(runStart, holder(n.foundation(0))));
  EXPECT_FALSE(drag(runStart, holder(n.cell(0))));
  // The single top card does go to a cell.
  EXPECT_TRUE(drag(topOf(n.column(0)), holder(n.cell(0))));
}

TEST_F(FreecellTest, TapSendsACardToTheFirstPlaceThatTakesIt) {
  const Numbers n = numbersFor(kFreecell);
  struct Row {
    const char* what;
    bool firstColumnEmpty;
    int tappedHolder;
    int expectedHolder;
  };
  const std::vector<Row> rows = {
      // The black 7 fits the red 8 of column 2 and the empty column 1: the earlier column wins.
      {"empty column before a fitting one", true, n.column(2), n.column(0)},
      // With no empty column, a king in cell 3 goes to the first empty cell, before its own.
      {"card in a cell", false, n.cell(2), n.cell(0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startGame(kFreecell);
    StateBuilder b(0);
    b.card(n.column(1), cardOf(kRed, 8), true);
    b.card(n.column(2), cardOf(kRed, 10), true).card(n.column(2), cardOf(kBlack, 7), true);
    // Columns 3 to 7 get the 5 to 9 of suit 3. They have the colour of the black 7, so not even
    // the 8 among them can take it, and none takes a king.
    for (int i = 3; i < 8; ++i) b.card(n.column(i), cardOf(kSuit3, i + 2), true);
    if (!row.firstColumnEmpty) b.card(n.column(0), cardOf(kSuit3, 4), true);
    b.card(n.cell(2), cardOf(kSuit2, 13), true);
    loadPosition(b.str());
    // The pointer is kept from before the tap, so its holder afterwards shows where this very card
    // went.
    Bit* card = topOf(row.tappedHolder);
    ASSERT_TRUE(tap(card));
    EXPECT_EQ(card->getHolder(), holder(row.expectedHolder));
    EXPECT_EQ(fc()->getTurnCount(), 1);
  }
}

TEST_F(FreecellTest, TapFallsBackToACellAndFoundationsComeFirst) {
  const Numbers n = numbersFor(kFreecell);
  startGame(kFreecell);
  StateBuilder b(0);
  b.card(n.foundation(2), cardOf(kRed, 1), true);
  for (int i = 0; i < 8; ++i) b.card(n.column(i), cardOf(kSuit3, i + 3), true);
  // Column 0 now has the three of suit 3 under the queen, and column 1 the four under the red two.
  // No other column shows a red king, so the queen has to fall back to a cell.
  b.card(n.column(0), cardOf(kBlack, 12), true);
  b.card(n.column(1), cardOf(kRed, 2), true);
  loadPosition(b.str());
  Bit* queen = topOf(n.column(0));
  ASSERT_TRUE(tap(queen));
  EXPECT_EQ(queen->getHolder(), holder(n.cell(0))) << "fits no column: the first empty cell";
  // With the queen gone, column 0 shows the black three, which would take the red two. The two
  // still goes to foundation 2, which proves that foundations are tried before columns and cells.
  Bit* two = topOf(n.column(1));
  ASSERT_TRUE(tap(two));
  EXPECT_EQ(two->getHolder(), holder(n.foundation(2)));
  // Standard points: column to foundation 500, to a cell nothing.
  EXPECT_EQ(fc()->getScore(), 500);
}

TEST_F(FreecellTest, WonWhenTheLastKingReachesItsFoundation) {
  for (int gameIndex : {kFreecell, kBakersGame, kEightOff, kPenguinSolitaire, kSeahavenTowers}) {
    SCOPED_TRACE(getHumanNameForGame(gameIndex));
    startGame(gameIndex);
    const Numbers n = numbersFor(gameIndex);
    StateBuilder b(0);
    // Puts 51 cards on the foundations, each suit from the ace up, and leaves out the king of suit
    // 3. Starting from the ace also gives Penguin an ace as its base.
    for (int suit = 0; suit < 4; ++suit) {
      for (int rank = 1; rank <= 13; ++rank) {
        if (suit == 3 && rank == 13) continue;
        b.card(n.foundation(suit), cardOf(suit, rank), true);
      }
    }
    b.card(n.column(0), cardOf(3, 13), true);
    loadPosition(b.str());
    EXPECT_EQ(fc()->checkForWinner(), nullptr);
    // The other columns and all the cells are empty and could take the king, so this wins only
    // because a tap tries the foundations first.
    ASSERT_TRUE(tap(topOf(n.column(0))));
    EXPECT_NE(fc()->checkForWinner(), nullptr);
    // The win is worked out from where the cards lie, so taking the king back must take the win
    // back too.
    fc()->undo();
    settle();
    EXPECT_EQ(fc()->checkForWinner(), nullptr);
  }
}

TEST_F(FreecellTest, NoMoveLeftButAnEmptyCellIsAWeakMove) {
  const Numbers n = numbersFor(kFreecell);
  startGame(kFreecell);
  // The columns get kings, queens, jacks and tens of suits 0 and 3 in turn. These suits share a
  // colour, so no column card can go on another column, and without an ace nothing can start a
  // foundation.
  StateBuilder b(0);
  // Every column holds one card that fits nowhere else; one cell is empty.
  for (int i = 0; i < 8; ++i) b.card(n.column(i), cardOf(i % 2 ? kSuit3 : kBlack, 13 - i / 2), true);
  for (int i = 0; i < 3; ++i) b.card(n.cell(i), cardOf(kSuit2, 13 - i), true);
  loadPosition(b.str());
  // Starts at a value other than the expected one, so that a call that leaves the code unset fails
  // the test.
  int code = -1;
  fc()->isThereAMove(&code);
  EXPECT_EQ(code, 2);
}

// Undoing back to a position whose foundation 2 is empty re-derives nothing: the base stays.
TEST_F(FreecellTest, PenguinKeepsItsBaseWhenAnUndoEmptiesFoundationTwo) {
  const Numbers n = numbersFor(kPenguinSolitaire);
  startGame(kPenguinSolitaire);
  StateBuilder b(0);
  b.card(n.foundation(1), cardOf(kRed, 5), true);
  b.card(n.column(0), cardOf(kRed, 6), true);
  b.card(n.column(1), cardOf(kBlack, 9), true);
  loadPosition(b.str());
  ASSERT_EQ(fc()->getBaseRank(), 5);
  ASSERT_TRUE(drag(topOf(n.foundation(1)), holder(n.column(0))));
  // Two drags are needed. Undoing the first would refill the foundation, whereas undoing this
  // second one returns to the position in which foundation 2 is empty and the base can't be read
  // from it.
  ASSERT_TRUE(drag(topOf(n.column(0)), holder(n.foundation(1))));
  fc()->undo();
  settle();
  EXPECT_TRUE(serialsOf(n.foundation(1)).empty());
  EXPECT_EQ(fc()->getBaseRank(), 5);
  EXPECT_EQ(contentsName(holder(n.foundation(1))), "felt_5.png");
  EXPECT_EQ(contentsName(holder(n.column(2))), "felt_4.png");
}

TEST_F(FreecellTest, AnEmptiedColumnShowsItsImage) {
  struct Row {
    int game;
    const char* image;
  };
  for (const Row& row : {Row{kFreecell, "felt_02.png"}, Row{kSeahavenTowers, "felt_k.png"}}) {
    SCOPED_TRACE(getHumanNameForGame(row.game));
    startGame(row.game);
    const Numbers n = numbersFor(row.game);
    // A single card in the column, so one drag to a cell empties it. The image follows the rule
    // for empty columns: the king's felt in kSeahavenTowers, where only a king may go, and another
    // one in kFreecell.
    loadPosition(StateBuilder(0).card(n.column(0), cardOf(kRed, 3), true).str());
    ASSERT_TRUE(drag(topOf(n.column(0)), holder(n.cell(0))));
    auto* column = static_cast<Stack*>(holder(n.column(0)));
    EXPECT_TRUE(column->empty());
    EXPECT_EQ(contentsName(column), row.image);
    // Ends the test on a null sprite before the next check uses it.
    ASSERT_NE(column->getContentsSprite(), nullptr);
    EXPECT_TRUE(column->getContentsSprite()->isVisible());
  }
}

}  // namespace
