/*
 * Plays Aces Up through PositionFixture and checks the deal, the stock taps, the discards, the
 * drags, the win and undo. Every test calls deal() first, since loadPosition() replaces the layout
 * of a game that has already been started. Positions are written with StateBuilder, where a card
 * added later to a holder lies on top of the earlier ones. Moves go through tap() and drag(), and
 * the results are read from the game object or, when a whole position has to match, from state().
 */
#include "variants/aces_up.h"

#include <gtest/gtest.h>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "tests/variants/state_builder.h"
#include "tests/variants/variant_fixture.h"

namespace {

constexpr int kStock = AcesUp::kStockNumber;
constexpr int kDiscard = AcesUp::kDiscardNumber;
constexpr int kColumn0 = AcesUp::kFirstColumnNumber;

class AcesUpTest : public PositionFixture {
 protected:
  AcesUp* deal() {
    startGame(kAcesUp);
    return game<AcesUp>();
  }
};

TEST_F(AcesUpTest, DealLeavesFortyEightInStockAndOneFaceUpCardPerColumn) {
  AcesUp* g = deal();
  ASSERT_NE(g, nullptr);
  // One card in each of the four columns leaves 52 - 4 = 48.
  EXPECT_EQ(g->getStock()->getCardCount(), 48);
  EXPECT_EQ(g->getDiscard()->getCardCount(), 0);
  for (int i = 0; i < AcesUp::kColumns; ++i) {
    ASSERT_EQ(g->getColumn(i)->getCardCount(), 1) << "column " << i;
    EXPECT_TRUE(static_cast<Card*>(g->getColumn(i)->topBit())->isFaceUp());
    EXPECT_EQ(holder(kColumn0 + i), g->getColumn(i));
  }
  EXPECT_EQ(holder(kStock)->getTag(), 1);
  EXPECT_EQ(holder(kDiscard)->getTag(), 3);
  // The state text takes two characters plus nine per card, so a length of 470 shows that all 52
  // cards are recorded.
  EXPECT_EQ(state().size(), 2u + 9u * 52u);
}

TEST_F(AcesUpTest, TwelveStockTapsEmptyTheStockAndTheEmptyStockDoesNothing) {
  AcesUp* g = deal();
  for (int t = 0; t < 12; ++t) {
    ASSERT_TRUE(tap(g->getStock()->topCard())) << "tap " << t;
    // A tap deals one card to each column: 44 are left after the first (t = 0) and none after the
    // twelfth (t = 11), when a column holds 1 + 12 = 13.
    EXPECT_EQ(g->getStock()->getCardCount(), 48 - 4 * (t + 1));
  }
  for (int i = 0; i < AcesUp::kColumns; ++i) {
    EXPECT_EQ(g->getColumn(i)->getCardCount(), 13);
    EXPECT_TRUE(static_cast<Card*>(g->getColumn(i)->topBit())->isFaceUp());
  }
  const std::string before = state();
  EXPECT_FALSE(tapEmpty(g->getStock()));
  EXPECT_EQ(state(), before);
  EXPECT_EQ(g->getScore(), 0);
}

TEST_F(AcesUpTest, TapDiscardsOnlyACardOutrankedInItsSuit) {
  AcesUp* g = deal();
  // Columns show the 5 and the king of suit 1, the 2 and the ace of suit 0.
  loadPosition(StateBuilder(-1)
                   .card(kStock, cardOf(2, 9), false)
                   .card(kColumn0, cardOf(1, 5), true)
                   .card(kColumn0 + 1, cardOf(1, 13), true)
                   .card(kColumn0 + 2, cardOf(0, 2), true)
                   .card(kColumn0 + 3, cardOf(0, 1), true)
                   .str());
  struct Case {
    int column;
    bool discarded;
  };
  // The cases share one position and run in order, so the discard count goes 1, 1, 2, 2. The 5
  // falls to the king of its suit and the 2 to the ace of its suit, which shows that the ace ranks
  // high.
  const Case cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
  int discards = 0;
  for (const Case& c : cases) {
    Bit* top = g->getColumn(c.column)->topBit();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(tap(top), c.discarded) << "column " << c.column;
    if (c.discarded) ++discards;
    EXPECT_EQ(g->getDiscard()->getCardCount(), discards);
    EXPECT_EQ(g->getScore(), AcesUp::kDiscardPoints * discards);
  }
}

TEST_F(AcesUpTest, OnlyEmptyColumnsTakeCardsAndTheStockCardStaysFaceDown) {
  AcesUp* g = deal();
  loadPosition(StateBuilder(-1)
                   .cards(kStock, {cardOf(2, 9), cardOf(3, 4)}, false)
                   .cards(kColumn0, {cardOf(1, 7), cardOf(1, 5)}, true)
                   .card(kColumn0 + 1, cardOf(0, 6), true)
                   .str());
  // The 5 is refused on the 6 simply because column 1 is occupied; rank and suit give it no way
  // in.
  EXPECT_FALSE(drag(g->getColumn(0)->topBit(), g->getColumn(1)));
  EXPECT_TRUE(drag(g->getColumn(0)->topBit(), g->getColumn(2)));
  EXPECT_EQ(g->getColumn(2)->getCardCount(), 1);
  EXPECT_EQ(g->getScore(), 0);

  // The pointer is taken before the drag, so that the card found on column 3 can be checked to be
  // the same one.
  Card* stockTop = g->getStock()->topCard();
  ASSERT_NE(stockTop, nullptr);
  EXPECT_TRUE(drag(stockTop, g->getColumn(3)));
  ASSERT_EQ(g->getColumn(3)->topBit(), stockTop);
  EXPECT_FALSE(stockTop->isFaceUp());
  EXPECT_EQ(g->getScore(), 0);
  // Nothing goes back onto the stock, and nothing leaves the discard.
  EXPECT_FALSE(g->canBitMoveFromTo(g->getColumn(0)->topBit(), g->getColumn(0), g->getStock()));
}

TEST_F(AcesUpTest, DiscardingTheLastCardWinsAndUndoRestoresThePosition) {
  AcesUp* g = deal();
  StateBuilder s(-1);
  for (int serial = 1; serial <= 52; ++serial) {
    // These five serials stay in the columns: the four aces 1, 14, 27 and 40, and the king 13. The
    // other 47 fill the discard.
    if (serial == 1 || serial == 13 || serial == 14 || serial == 27 || serial == 40) continue;
    s.card(kDiscard, serial, true);
  }
  s.card(kColumn0, 1, true).card(kColumn0 + 1, 14, true).card(kColumn0 + 2, 27, true);
  s.card(kColumn0 + 3, 40, true).card(kColumn0 + 3, 13, true);
  loadPosition(s.str());
  const std::string before = state();
  EXPECT_EQ(g->checkForWinner(), nullptr);
  // Card 13 was added after 40, so it is on top of column 3, and the ace of its suit (serial 1) on
  // column 0 outranks it. Its discard makes 48 and leaves just the four aces, which is the win.
  ASSERT_TRUE(tap(g->getColumn(3)->topBit()));
  EXPECT_EQ(g->getDiscard()->getCardCount(), 48);
  EXPECT_NE(g->checkForWinner(), nullptr);
  g->undo();
  settle();
  EXPECT_EQ(state(), before);
  EXPECT_EQ(g->checkForWinner(), nullptr);
}

}  // namespace
