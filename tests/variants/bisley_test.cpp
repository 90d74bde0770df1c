/*
 * Checks the Bisley deal, its drop rules, the choice a tap makes between targets, and the win.
 * Each suit has two foundations, one climbing from the ace and one descending from the king, and
 * the tests address them as kAce0 + suit and kKing0 + suit. Every test starts with deal(), and all
 * but the first then load a small position in which the cards not named are absent. Rules are
 * queried with canBitMoveFromTo(), while real moves go through tap() and are judged by card counts
 * and score.
 */
#include "variants/bisley.h"

#include <gtest/gtest.h>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kAce0 = Bisley::kFirstAceFoundationNumber;
constexpr int kKing0 = Bisley::kFirstKingFoundationNumber;
constexpr int kColumn0 = Bisley::kFirstColumnNumber;

class BisleyTest : public PositionFixture {
 protected:
  Bisley* deal() {
    startGame(kBisley);
    return game<Bisley>();
  }
};

TEST_F(BisleyTest, DealSetsOutTheAcesAndFillsThirteenFaceUpColumns) {
  Bisley* g = deal();
  ASSERT_NE(g, nullptr);
  // Four ace foundations, four king foundations and thirteen columns make 21 holders.
  EXPECT_EQ(BitHolder::getNumberBits(), 21);
  for (int i = 0; i < Bisley::kSuits; ++i) {
    ASSERT_EQ(g->getAceFoundation(i)->getCardCount(), 1);
    auto* ace = static_cast<PlayingCard*>(g->getAceFoundation(i)->topCard());
    EXPECT_EQ(ace->rank(), 1);
    EXPECT_EQ(ace->suit(), i);
    EXPECT_TRUE(ace->isFaceUp());
    EXPECT_EQ(g->getKingFoundation(i)->getCardCount(), 0);
    EXPECT_EQ(g->getAceFoundation(i)->getUserValue(), -1);
    // A king foundation is dealt empty, so no card on it shows a suit yet; its user value equals
    // its index, while the ace foundations carry -1.
    EXPECT_EQ(g->getKingFoundation(i)->getUserValue(), i);
  }
  for (int j = 0; j < Bisley::kColumns; ++j) {
    // The aces are already out, so 48 cards fill the columns: 4 * 3 + 9 * 4 = 48.
    EXPECT_EQ(g->getColumn(j)->getCardCount(), j < 4 ? 3 : 4) << "column " << j;
    EXPECT_EQ(holder(kColumn0 + j), g->getColumn(j));
    for (Bit* bit : g->getColumn(j)->cards()) EXPECT_TRUE(static_cast<Card*>(bit)->isFaceUp());
  }
}

TEST_F(BisleyTest, DropRulesOfFoundationsAndColumns) {
  Bisley* g = deal();
  // Column 0 shows the 7 of suit 1; the moving cards lie on columns 1 to 5.
  loadPosition(StateBuilder(-1)
                   .card(kAce0, cardOf(0, 1), true)
                   .card(kAce0 + 1, cardOf(1, 1), true)
                   .card(kColumn0, cardOf(1, 7), true)
                   .card(kColumn0 + 1, cardOf(1, 6), true)
                   .card(kColumn0 + 2, cardOf(1, 8), true)
                   .card(kColumn0 + 3, cardOf(2, 6), true)
                   .card(kColumn0 + 4, cardOf(2, 13), true)
                   .card(kColumn0 + 5, cardOf(1, 2), true)
                   .str());
  struct Case {
    int from;
    int to;
    bool accepted;
    const char* what;
  };
  // Each case only asks the rule and moves nothing, so the cases do not depend on each other and
  // one card can serve several times. The 6 on column 1, for instance, is tried on column 0, on
  // the empty last column and on a king foundation.
  const Case cases[] = {
      {kColumn0 + 1, kColumn0, true, "6 on the 7 of its suit"},
      {kColumn0 + 2, kColumn0, true, "8 on the 7 of its suit"},
      {kColumn0 + 3, kColumn0, false, "6 of another suit"},
      {kColumn0 + 1, kColumn0 + 12, false, "nothing on an empty column"},
      {kColumn0 + 4, kKing0, false, "king of suit 2 on king foundation 0"},
      {kColumn0 + 4, kKing0 + 2, true, "king of suit 2 on king foundation 2"},
      {kColumn0 + 5, kAce0 + 1, true, "2 on its ace"},
      {kColumn0 + 5, kAce0, false, "2 on the ace of another suit"},
      {kColumn0 + 1, kKing0 + 1, false, "a 6 cannot start a king foundation"},
  };
  for (const Case& c : cases) {
    Bit* card = topOf(c.from);
    ASSERT_NE(card, nullptr) << c.what;
    EXPECT_EQ(g->canBitMoveFromTo(card, holder(c.from), holder(c.to)), c.accepted) << c.what;
  }
}

// Both first taps offer a choice: the 2 could also go onto the 3 in column 3, and the queen onto
// the jack in column 2. A move to a foundation earns 500, so the score reads 500, then 1000, and
// 1000 - 750 = 250 after the queen comes back.
TEST_F(BisleyTest, TapsPreferTheFoundationsOfTheSuit) {
  Bisley* g = deal();
  loadPosition(StateBuilder(-1)
                   .card(kAce0 + 3, cardOf(3, 1), true)
                   .card(kKing0 + 3, cardOf(3, 13), true)
                   .card(kColumn0, cardOf(3, 2), true)
                   .card(kColumn0 + 1, cardOf(3, 12), true)
                   .card(kColumn0 + 2, cardOf(3, 11), true)
                   .card(kColumn0 + 3, cardOf(3, 3), true)
                   .str());
  ASSERT_TRUE(tap(topOf(kColumn0)));
  EXPECT_EQ(g->getAceFoundation(3)->getCardCount(), 2);
  EXPECT_EQ(g->getScore(), 500);
  // The queen goes to the king rather than onto the jack's column.
  ASSERT_TRUE(tap(topOf(kColumn0 + 1)));
  EXPECT_EQ(g->getKingFoundation(3)->getCardCount(), 2);
  EXPECT_EQ(g->getColumn(2)->getCardCount(), 1);
  EXPECT_EQ(g->getScore(), 1000);
  // A foundation's top card may be tapped on: the queen comes back onto the jack, losing 750 points.
  ASSERT_TRUE(tap(g->getKingFoundation(3)->topCard()));
  EXPECT_EQ(g->getColumn(2)->getCardCount(), 2);
  EXPECT_EQ(g->getScore(), 250);
}

TEST_F(BisleyTest, WonWhenEachSuitsTwoFoundationsMeet) {
  Bisley* g = deal();
  StateBuilder s(-1);
  for (int suit = 0; suit < 4; ++suit) {
    // The ace side is added upwards and the king side downwards, because the last card added is
    // the top one and the next card must fit on it.
    for (int rank = 1; rank <= 6; ++rank) s.card(kAce0 + suit, cardOf(suit, rank), true);
    for (int rank = 13; rank >= 8; --rank) s.card(kKing0 + suit, cardOf(suit, rank), true);
    // Suits 0 to 2 are complete with 6 + 7 = 13 cards. Suit 3 lacks its 7, which fits both on the
    // 6 and on the 8, so the test checks only that the game is won and not which foundation took
    // the card.
    if (suit < 3) s.card(kKing0 + suit, cardOf(suit, 7), true);
  }
  s.card(kColumn0, cardOf(3, 7), true);
  loadPosition(s.str());
  const std::string before = state();
  EXPECT_EQ(g->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(topOf(kColumn0)));
  EXPECT_NE(g->checkForWinner(), nullptr);
  g->undo();
  // The position is compared only after settle(), and as a whole text, so undo has to bring back
  // every recorded detail and not just the 7.
  settle();
  EXPECT_EQ(state(), before);
}

}  // namespace
