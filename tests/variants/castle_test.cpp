/*
 * Checks Beleaguered Castle and Fortress, two games run by the same Castle interface: their deals,
 * which card a row accepts, where a tap sends a card, and the win with its undo. Deals are read
 * from a fresh game; the other tests load a small position after starting the game, since the game
 * creates the holders the position refers to. Foundations and rows are reached by holder number,
 * counted from kFoundation0 and kRow0.
 */
#include "variants/castle.h"

#include <gtest/gtest.h>

#include <ostream>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kFoundation0 = Castle::kFirstFoundationNumber;
constexpr int kRow0 = Castle::kFirstRowNumber;

class CastleTest : public PositionFixture {};

TEST_F(CastleTest, CastleDealSetsOutTheAcesAndSixCardsPerRow) {
  startGame(kBeleagueredCastle);
  Castle* g = game<Castle>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(BitHolder::getNumberBits(), 12);
  for (int i = 0; i < Castle::kFoundations; ++i) {
    ASSERT_EQ(g->getFoundation(i)->getCardCount(), 1);
    EXPECT_EQ(static_cast<PlayingCard*>(g->getFoundation(i)->topCard())->rank(), 1);
  }
  for (int j = 0; j < 8; ++j) {
    // Eight rows of six and the four aces already set out make up the 52 cards.
    EXPECT_EQ(g->getRow(j)->getCardCount(), 6) << "row " << j;
    EXPECT_EQ(g->getRow(j)->getMirrored(), j < 4) << "row " << j;
    // A row's holder number must lead to the same object as its index, because the loaded
    // positions and the moves below use the numbers.
    EXPECT_EQ(holder(kRow0 + j), g->getRow(j));
  }
  // The saved text has two characters and then nine for each card, 470 in all, so a card lost from
  // the deal would change its length.
  EXPECT_EQ(state().size(), 2u + 9u * 52u);
}

TEST_F(CastleTest, FortressDealsEveryCardIntoTenRows) {
  startGame(kFortress);
  Castle* g = game<Fortress>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(BitHolder::getNumberBits(), 14);
  for (int i = 0; i < Castle::kFoundations; ++i) EXPECT_EQ(g->getFoundation(i)->getCardCount(), 0);
  for (int j = 0; j < 10; ++j) {
    // Rows 0 and 5, the first of each side, take the two cards left over: 2 x 6 + 8 x 5 = 52. The
    // aces stay among them, which is why the foundations start empty.
    EXPECT_EQ(g->getRow(j)->getCardCount(), j == 0 || j == 5 ? 6 : 5) << "row " << j;
    EXPECT_EQ(g->getRow(j)->getMirrored(), j < 5) << "row " << j;
  }
}

// A red 7 (suit 1) moving onto the outer cards of rows 1 to 3.
struct RowCase {
  int game;
  int target;
  bool accepted;
  const char* what;
};

// The case's own words in test names and failures.
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.what;
}

class CastleRowRule : public CastleTest, public ::testing::WithParamInterface<RowCase> {};

// Only asks whether the move is allowed, so the position stays as loaded. Rows from 5 on and all
// foundations are empty. The castle takes any 8 under the 7, whatever its suit, while Fortress
// wants the 8 of suit 1; the 9 in row 4 is two ranks up and is refused though its suit matches.
TEST_P(CastleRowRule, OuterCardOneRankHigher) {
  const RowCase& c = GetParam();
  startGame(c.game);
  loadPosition(StateBuilder(-1)
                   .card(kRow0, cardOf(1, 7), true)
                   .card(kRow0 + 1, cardOf(0, 8), true)
                   .card(kRow0 + 2, cardOf(2, 8), true)
                   .card(kRow0 + 3, cardOf(1, 8), true)
                   .card(kRow0 + 4, cardOf(1, 9), true)
                   .str());
  EXPECT_EQ(cardGame()->canBitMoveFromTo(topOf(kRow0), holder(kRow0), holder(c.target)), c.accepted)
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CastleRowRule,
    ::testing::Values(RowCase{kBeleagueredCastle, kRow0 + 1, true, "castle: black 8"},
                      RowCase{kBeleagueredCastle, kRow0 + 2, true, "castle: red 8 of another suit"},
                      RowCase{kBeleagueredCastle, kRow0 + 3, true, "castle: 8 of its suit"},
                      RowCase{kBeleagueredCastle, kRow0 + 4, false, "castle: a 9"},
                      RowCase{kBeleagueredCastle, kRow0 + 5, true, "castle: empty row"},
                      RowCase{kBeleagueredCastle, kFoundation0, false, "castle: empty foundation"},
                      RowCase{kFortress, kRow0 + 1, false, "fortress: black 8"},
                      RowCase{kFortress, kRow0 + 2, false, "fortress: red 8 of another suit"},
                      RowCase{kFortress, kRow0 + 3, true, "fortress: 8 of its suit"},
                      RowCase{kFortress, kRow0 + 9, true, "fortress: empty row"}));

TEST_F(CastleTest, TapPrefersTheFoundationOverARow) {
  startGame(kBeleagueredCastle);
  Castle* g = game<Castle>();
  // The 2 has two places to go: the ace of its suit on foundation 2 and the 3 in row 1, which the
  // castle accepts in any suit. The tap must choose the foundation.
  loadPosition(StateBuilder(-1)
                   .card(kFoundation0 + 2, cardOf(2, 1), true)
                   .card(kRow0, cardOf(2, 2), true)
                   .card(kRow0 + 1, cardOf(0, 3), true)
                   .card(kRow0 + 2, cardOf(3, 5), true)
                   .str());
  ASSERT_TRUE(tap(topOf(kRow0)));
  EXPECT_EQ(g->getFoundation(2)->getCardCount(), 2);
  EXPECT_EQ(g->getScore(), 500);
  // With no foundation for it, a card goes to the first row that takes it; an empty row takes any card.
  ASSERT_TRUE(tap(topOf(kRow0 + 2)));
  // The 2 left row 0 empty, so the 5 lands there: row 1 shows a 3, which cannot take it, and row 0
  // comes before the other empty rows.
  EXPECT_EQ(g->getRow(0)->getCardCount(), 1);
  EXPECT_EQ(g->getRow(2)->getCardCount(), 0);
}

TEST_F(CastleTest, LastCardToTheFoundationsWins) {
  startGame(kFortress);
  StateBuilder s(-1);
  for (int suit = 0; suit < 4; ++suit) {
    // Suit 3 stops at the queen, which puts 51 cards on the foundations and leaves its king in row
    // 7 as the winning move.
    for (int rank = 1; rank <= (suit == 3 ? 12 : 13); ++rank)
      s.card(kFoundation0 + suit, cardOf(suit, rank), true);
  }
  s.card(kRow0 + 7, cardOf(3, 13), true);
  loadPosition(s.str());
  // Taken after loading and before the tap, so the comparison at the end shows that undo brings
  // back the whole position even from a won game.
  const std::string before = state();
  EXPECT_EQ(cardGame()->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(topOf(kRow0 + 7)));
  EXPECT_NE(cardGame()->checkForWinner(), nullptr);
  cardGame()->undo();
  settle();
  EXPECT_EQ(state(), before);
}

}  // namespace
