/*
 * Tests the Spider family on real deals and on positions written for one rule at a time. The taps
 * and drags go through the game's own input path, so a move's follow-ups, such as turning a card
 * or sending a finished run to a foundation, are checked with it; other tests ask a rule directly.
 * Face-down cards are negative serials, both in the tables and in what serialsOf returns. Each
 * test starts its game first and then loads its position, which replaces the deal.
 */
#include "variants/spider.h"

#include <map>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "tests/variants/state_builder.h"
#include "tests/variants/touch_probe.h"

namespace {

constexpr int kStock = Spider::kStockNumber;
constexpr int kFoundation0 = Spider::kFirstFoundationNumber;
constexpr int kColumn0 = Spider::kFirstColumnNumber;

class SpiderTest : public PositionFixture {
 protected:
  Spider* spider() { return game<Spider>(); }

  // One face-up card on every Spider column but the ones listed, and `stockCards` cards in the stock.
  static StateBuilder spreadPosition(std::vector<int> emptyColumns, int stockCards) {
    StateBuilder b(0);
    for (int i = 0; i < stockCards; ++i) b.card(kStock, cardOf(2, 1 + i % 13), false);
    for (int c = 0; c < Spider::kSpiderColumns; ++c) {
      bool empty = false;
      for (int e : emptyColumns) empty = empty || e == c;
      if (!empty) b.card(kColumn0 + c, cardOf(3, 13 - c), true);
    }
    return b;
  }
};

TEST_F(SpiderTest, DealsEachGameItsCards) {
  struct Row {
    int game;
    int firstSerial;
    int copies;
    int columns;
    int stockCards;
  };
  // The serials run from firstSerial to 52, and each row comes to 104 cards: 52 * 2, 13 * 8, 26 *
  // 4 and 52 * 2 again.
  const std::vector<Row> rows = {
      {kSpider4Suit, 1, 2, 10, 50},
      {kSpider1Suit, 40, 8, 10, 50},
      {kSpider2Suit, 27, 4, 10, 50},
      {kMrsMop, 1, 2, 13, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(getHumanNameForGame(row.game));
    startGame(row.game);
    ASSERT_EQ(BitHolder::getNumberBits(), 1 + 8 + row.columns);
    EXPECT_EQ(spider()->getColumnCount(), row.columns);
    // Counts the cards by serial with the sign removed, over stock and columns together, so a lost
    // or doubled card shows up.
    std::map<int, int> census;
    // The stock lies face down, so its serials are negated; a face-up card there would land under
    // a negative key and fail the checks below.
    for (int s : serialsOf(kStock)) ++census[-s];
    EXPECT_EQ(static_cast<int>(serialsOf(kStock).size()), row.stockCards);
    for (int c = 0; c < row.columns; ++c) {
      const std::vector<int> column = serialsOf(kColumn0 + c);
      // With ten columns the first four get six cards and the others five, 54 in all, which leaves
      // 50 for the stock. Mrs Mop deals 13 * 8 = 104.
      const size_t expected = row.game == kMrsMop ? 8u : (c < 4 ? 6u : 5u);
      ASSERT_EQ(column.size(), expected) << "column " << c;
      for (size_t k = 0; k < column.size(); ++k) {
        const bool faceUp = column[k] > 0;
        // Outside Mrs Mop just the last card of a column is face up.
        EXPECT_EQ(faceUp, row.game == kMrsMop || k + 1 == column.size()) << "column " << c << " card " << k;
        ++census[faceUp ? column[k] : -column[k]];
      }
    }
    // Every serial of the game's suits, each as often as the packs repeat it.
    ASSERT_EQ(census.size(), static_cast<size_t>(53 - row.firstSerial));
    for (const auto& [serial, count] : census) {
      EXPECT_GE(serial, row.firstSerial);
      EXPECT_EQ(count, row.copies) << "serial " << serial;
    }
    if (row.game == kMrsMop) {
      EXPECT_EQ(spider()->getStock(), nullptr);
      // The pack still takes up holder number 0, which keeps the column numbers the same in all
      // four games, but it is not attached to the scene.
      EXPECT_EQ(holder(0)->getParent(), nullptr) << "the packs are only dealt from";
    }
  }
}

TEST_F(SpiderTest, TheStockDealsOnlyOntoFullColumns) {
  startGame(kSpider4Suit);
  StateBuilder b = spreadPosition({3}, 20);
  // Puts a second card on column 0, so that filling column 3 from it leaves no new gap.
  b.card(kColumn0, cardOf(1, 5), true);
  loadPosition(b.str());
  EXPECT_FALSE(tap(topOf(kStock)));
  // A refused deal must not count as a turn.
  EXPECT_EQ(spider()->getTurnCount(), 0);
  EXPECT_EQ(serialsOf(kStock).size(), 20u);

  // Any card fills the empty column; then a tap deals one card face up onto each of the ten.
  ASSERT_TRUE(drag(topOf(kColumn0), holder(kColumn0 + 3)));
  ASSERT_TRUE(tap(topOf(kStock)));
  EXPECT_EQ(serialsOf(kStock).size(), 10u);
  for (int c = 0; c < 10; ++c) {
    const std::vector<int> column = serialsOf(kColumn0 + c);
    ASSERT_EQ(column.size(), 2u) << "column " << c;
    EXPECT_GT(column.back(), 0);
  }
}

TEST_F(SpiderTest, AFaceDownTopCardStopsTheDeal) {
  startGame(kSpider4Suit);
  StateBuilder b = spreadPosition({5}, 10);
  // All ten columns hold a card here, so the refusal is due to the face-down one.
  b.card(kColumn0 + 5, cardOf(1, 4), false);
  loadPosition(b.str());
  EXPECT_FALSE(tap(topOf(kStock)));
  EXPECT_EQ(serialsOf(kStock).size(), 10u);
}

TEST_F(SpiderTest, TheStockRunsOutAfterFiveRows) {
  startGame(kSpider4Suit);
  // 50 cards at ten a tap make five rows, and each row counts as one turn.
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    ASSERT_NE(topOf(kStock), nullptr);
    ASSERT_TRUE(tap(topOf(kStock)));
  }
  EXPECT_TRUE(serialsOf(kStock).empty());
  EXPECT_EQ(topOf(kStock), nullptr);
  EXPECT_FALSE(spider()->actionForEmptyHolder(holder(kStock)));
  EXPECT_EQ(spider()->getTurnCount(), 5);
}

TEST_F(SpiderTest, ARunCompletedByTheStockLeavesAtOnce) {
  startGame(kSpider4Suit);
  StateBuilder b(0);
  // The stock's top card (dealt to column 1 first) is the ace the run there is waiting for.
  for (int i = 0; i < 9; ++i) b.card(kStock, cardOf(2, 2 + i), false);
  // Added last, so it is on top of the stock and is dealt first, onto the king-to-two run in
  // column 0.
  b.card(kStock, cardOf(0, 1), false);
  for (int rank = 13; rank >= 2; --rank) b.card(kColumn0, cardOf(0, rank), true);
  for (int c = 1; c < 10; ++c) b.card(kColumn0 + c, cardOf(3, 13 - c), true);
  loadPosition(b.str());
  ASSERT_TRUE(tap(topOf(kStock)));
  const std::vector<int> home = serialsOf(kFoundation0);
  ASSERT_EQ(home.size(), 13u);
  // The run is reversed on its way: the ace ends at the bottom of the foundation and the king on
  // top.
  EXPECT_EQ(home.front(), cardOf(0, 1));
  EXPECT_EQ(home.back(), cardOf(0, 13)) << "the king ends on top";
  EXPECT_TRUE(serialsOf(kColumn0).empty());
  for (int c = 1; c < 10; ++c) EXPECT_EQ(serialsOf(kColumn0 + c).size(), 2u);
  // The 13 cards of the run score 500 each, 6500 together.
  EXPECT_EQ(spider()->getScore(), 13 * 500);
}

TEST_F(SpiderTest, OnlyAWholeFaceUpSuitRunLeaves) {
  struct Row {
    const char* what;
    std::vector<int> column;  // bottom first; negative: face down
    bool leaves;
  };
  std::vector<int> fullRun;
  for (int rank = 13; rank >= 1; --rank) fullRun.push_back(cardOf(0, rank));
  std::vector<int> onOtherKing = {cardOf(1, 13)};
  for (int rank = 12; rank >= 1; --rank) onOtherKing.push_back(cardOf(0, rank));
  std::vector<int> faceDownKing = fullRun;
  faceDownKing[0] = -faceDownKing[0];
  std::vector<int> mixed = fullRun;
  // Index 6 is the seven, as 13 - 6 = 7; the card keeps its rank and changes its suit.
  mixed[6] = cardOf(3, serial::rankOf(mixed[6]));
  std::vector<int> onTopOfOthers = {-cardOf(2, 3), cardOf(2, 9)};
  // Two cards that are not part of the run lie below it, so the check has to count from the top of
  // the column and not from the bottom.
  onTopOfOthers.insert(onTopOfOthers.end(), fullRun.begin(), fullRun.end());
  const std::vector<Row> rows = {
      {"king to ace of one suit", fullRun, true},
      {"queen to ace on a king of another suit", onOtherKing, false},
      {"the king face down", faceDownKing, false},
      {"a card of another suit inside", mixed, false},
      {"on top of other cards", onTopOfOthers, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startGame(kSpider4Suit);
    StateBuilder b(0);
    // The sign of a table entry becomes the face flag, and the serial itself is written as a
    // positive number.
    for (int s : row.column) b.card(kColumn0, s < 0 ? -s : s, s > 0);
    loadPosition(b.str());
    // Loading a complete run does not send it away; this call does both the check and the move.
    EXPECT_EQ(spider()->checkForStackToMove(static_cast<Stack*>(holder(kColumn0))), row.leaves);
    EXPECT_EQ(serialsOf(kFoundation0).size(), row.leaves ? 13u : 0u);
  }
}

TEST_F(SpiderTest, NoRunLeavesWhenEveryFoundationIsTaken) {
  startGame(kSpider4Suit);
  StateBuilder b(0);
  // One card is enough to make a foundation taken. The formula gives eight different cards of
  // suits 1 to 3, from 13, 13, 13 down to 11, 11, so none clashes with the suit 0 run in column 0.
  for (int f = 0; f < 8; ++f) b.card(kFoundation0 + f, cardOf(1 + f % 3, 13 - f / 3), true);
  for (int rank = 13; rank >= 1; --rank) b.card(kColumn0, cardOf(0, rank), true);
  loadPosition(b.str());
  EXPECT_FALSE(spider()->checkForStackToMove(static_cast<Stack*>(holder(kColumn0))));
  EXPECT_EQ(serialsOf(kColumn0).size(), 13u);
}

TEST_F(SpiderTest, OnlySameSuitRunsAreLifted) {
  struct Row {
    const char* what;
    std::vector<int> run;
    bool liftable;
  };
  const std::vector<Row> rows = {
      {"one suit", {cardOf(0, 9), cardOf(0, 8), cardOf(0, 7)}, true},
      {"a heart inside", {cardOf(0, 9), cardOf(1, 8), cardOf(0, 7)}, false},
      {"a rank missing", {cardOf(0, 9), cardOf(0, 7)}, false},
      {"first card face down", {-cardOf(0, 9), cardOf(0, 8)}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startGame(kSpider4Suit);
    StateBuilder b(0);
    for (int s : row.run) b.card(kColumn0, s < 0 ? -s : s, s > 0);
    loadPosition(b.str());
    // The question is put to the lowest card, so all the cards on it have to follow in suit and
    // rank for the lift to be allowed.
    EXPECT_EQ(canLift(spider(), cardAt(holder(kColumn0), 0)), row.liftable);
  }
}

TEST_F(SpiderTest, DropsBuildDownRegardlessOfSuit) {
  struct Row {
    // Serials start at 1, which leaves 0 free to mean an empty column.
    int top;  // 0: empty column; negative: face down
    int card;
    bool accepted;
  };
  // The suit plays no part in a drop, unlike in a lift: a 7 goes on an 8 of its own or another
  // suit. It must be exactly one rank lower, and the 8 must be face up.
  const std::vector<Row> rows = {
      {cardOf(1, 8), cardOf(0, 7), true},
      {cardOf(0, 8), cardOf(0, 7), true},
      {cardOf(1, 8), cardOf(0, 6), false},
      {-cardOf(1, 8), cardOf(0, 7), false},
      {0, cardOf(0, 5), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.card) + " on " + std::to_string(row.top));
    startGame(kSpider4Suit);
    StateBuilder b(0);
    if (row.top) b.card(kColumn0, row.top < 0 ? -row.top : row.top, row.top > 0);
    b.card(kColumn0 + 1, row.card, true);
    b.card(kFoundation0, cardOf(2, 13), true);
    loadPosition(b.str());
    Bit* card = topOf(kColumn0 + 1);
    EXPECT_EQ(spider()->canBitMoveFromTo(card, holder(kColumn0 + 1), holder(kColumn0)), row.accepted);
    EXPECT_FALSE(spider()->canBitMoveFromTo(card, holder(kColumn0 + 1), holder(kFoundation0)))
        << "nothing is dropped on a foundation";
    EXPECT_FALSE(spider()->canBitMoveFromTo(card, holder(kColumn0 + 1), holder(kStock)));
  }
}

TEST_F(SpiderTest, RunLengthScoreOfAColumn) {
  struct Row {
    const char* what;
    std::vector<int> column;
    int length;
  };
  // The walk goes from the top card down. The card that breaks the run is still counted, so 8, 9,
  // 3 gives 3, and a face-down card or another suit below the 7 gives 2. A king stops the walk
  // before the next card is looked at, so queen and king on an ace give 2.
  const std::vector<Row> rows = {
      {"empty", {}, 0},
      {"a run reaching the bottom", {cardOf(0, 9), cardOf(0, 8)}, 2},
      {"a broken run counts the breaking card", {cardOf(1, 3), cardOf(0, 9), cardOf(0, 8)}, 3},
      {"a king ends the walk", {cardOf(0, 2), cardOf(0, 13)}, 1},
      {"a run up to a king", {cardOf(0, 1), cardOf(0, 13), cardOf(0, 12)}, 2},
      {"a face-down card ends it", {-cardOf(0, 8), cardOf(0, 7)}, 2},
      {"another suit ends it", {cardOf(1, 8), cardOf(0, 7)}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startGame(kSpider4Suit);
    StateBuilder b(0);
    for (int s : row.column) b.card(kColumn0, s < 0 ? -s : s, s > 0);
    loadPosition(b.str());
    EXPECT_EQ(Spider::stackLength(holder(kColumn0)), row.length);
  }
}

TEST_F(SpiderTest, TapPrefersTheLongestRunOfTheCardsSuit) {
  startGame(kSpider4Suit);
  // Three eights could take the 7. By the measure of the test above their columns score 1, 2 and
  // 3, and the last one wins although the other two come first.
  StateBuilder b(0);
  b.card(kColumn0, cardOf(1, 8), true);                                             // other suit, first
  b.card(kColumn0 + 1, cardOf(2, 4), true).card(kColumn0 + 1, cardOf(0, 8), true);  // suit, short run
  b.cards(kColumn0 + 2, {cardOf(0, 10), cardOf(0, 9), cardOf(0, 8)}, true);         // suit, longer run
  b.card(kColumn0 + 3, cardOf(3, 2), false).card(kColumn0 + 3, cardOf(0, 7), true);
  loadPosition(b.str());
  Bit* seven = topOf(kColumn0 + 3);
  ASSERT_TRUE(tap(seven));
  EXPECT_EQ(seven->getHolder(), holder(kColumn0 + 2));
  // Turning the uncovered card is part of the move.
  EXPECT_GT(serialsOf(kColumn0 + 3).back(), 0);
}

TEST_F(SpiderTest, ATappedCardNeverGoesToAnEmptyColumn) {
  startGame(kSpider4Suit);
  StateBuilder b(0);
  b.card(kColumn0 + 1, cardOf(0, 5), true);
  b.card(kColumn0 + 2, cardOf(3, 12), true);
  loadPosition(b.str());
  Bit* five = topOf(kColumn0 + 1);
  EXPECT_FALSE(tap(five));
  EXPECT_EQ(five->getHolder(), holder(kColumn0 + 1));
  EXPECT_EQ(spider()->getTurnCount(), 0);
  // The same card may still be dragged there, so the limit belongs to the tap and not to the drop
  // rule.
  EXPECT_TRUE(drag(five, holder(kColumn0)));
}

TEST_F(SpiderTest, ATappedRunMayGoToAnEmptyColumn) {
  startGame(kSpider4Suit);
  StateBuilder b(0);
  // The jack under the run matters: the tapped five is the second card of its column, and the four
  // on it moves along.
  b.card(kColumn0 + 1, cardOf(2, 11), true)
      .card(kColumn0 + 1, cardOf(0, 5), true)
      .card(kColumn0 + 1, cardOf(0, 4), true);
  loadPosition(b.str());
  ASSERT_TRUE(tap(cardAt(holder(kColumn0 + 1), 1)));
  // The extra parentheses keep the preprocessor from splitting the braced list into separate macro
  // arguments at its comma.
  EXPECT_EQ(serialsOf(kColumn0), (std::vector<int>{cardOf(0, 5), cardOf(0, 4)}));
}

TEST_F(SpiderTest, MrsMopHasNoStockToDeal) {
  startGame(kMrsMop);
  const std::string dealt = state();
  for (int c = 0; c < 13; ++c) {
    for (int s : serialsOf(kColumn0 + c)) EXPECT_GT(s, 0);
  }
  // Tapping cards moves them at most; it never deals a row.
  int cards = 0;
  for (int c = 0; c < 13; ++c) cards += static_cast<int>(serialsOf(kColumn0 + c).size());
  // The result is ignored, since whether the card finds a place depends on the cards dealt; what
  // counts is that the columns hold the same number of cards afterwards.
  tap(topOf(kColumn0));
  int after = 0;
  for (int c = 0; c < 13; ++c) after += static_cast<int>(serialsOf(kColumn0 + c).size());
  EXPECT_EQ(after, cards);
  EXPECT_EQ(dealt.size(), 2u + 9u * 104u);
}

TEST_F(SpiderTest, WonWhenTheEighthRunLeaves) {
  for (int gameIndex : {kSpider4Suit, kMrsMop}) {
    SCOPED_TRACE(getHumanNameForGame(gameIndex));
    startGame(gameIndex);
    StateBuilder b(0);
    // Seven full runs, ace at the bottom as a departing run leaves them, in suits 0, 1, 2, 3, 0,
    // 1, 2. The eighth is of suit 3 and lacks its ace, which makes 7 * 13 + 13 = 104 cards.
    for (int f = 0; f < 7; ++f) {
      for (int rank = 1; rank <= 13; ++rank) b.card(kFoundation0 + f, cardOf(f % 4, rank), true);
    }
    for (int rank = 13; rank >= 2; --rank) b.card(kColumn0, cardOf(3, rank), true);
    b.card(kColumn0 + 1, cardOf(3, 1), true);
    loadPosition(b.str());
    EXPECT_EQ(spider()->checkForWinner(), nullptr);
    ASSERT_TRUE(drag(topOf(kColumn0 + 1), holder(kColumn0)));
    EXPECT_NE(spider()->checkForWinner(), nullptr);
    // Undo has to bring the run back from its foundation and the ace back to column 1, and with
    // that the win is gone.
    spider()->undo();
    settle();
    EXPECT_EQ(serialsOf(kColumn0 + 1), std::vector<int>{cardOf(3, 1)});
    EXPECT_EQ(spider()->checkForWinner(), nullptr);
  }
}

}  // namespace
