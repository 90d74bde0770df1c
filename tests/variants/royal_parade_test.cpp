/*
 * Checks the Royal Parade games on fresh deals and on written positions: how the packs are laid
 * out, which drops the rules take, how moves score, how the stock deals and when the game is won.
 * A test starts a game first, because a position is loaded into the running game, and then taps
 * cards or asks the game a question. Positions, taps and checks share one set of holder numbers,
 * which the small helpers work out from a row and a place.
 */
#include "variants/royal_parade.h"

#include <gtest/gtest.h>

#include <ostream>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = RoyalParade::kStockNumber;
constexpr int kAces = RoyalParade::kAcesPileNumber;
// Places are numbered row by row, eight to a row, so row 2, place 7 is the first place's number
// plus 23. getPlace takes that 23 alone.
constexpr int placeNumber(int row, int i) {
  return RoyalParade::kFirstPlaceNumber + row * 8 + i;
}
constexpr int reserveNumber(int i) {
  return RoyalParade::kFirstReserveNumber + i;
}

class RoyalParadeTest : public PositionFixture {
 protected:
  // Gives null when the index starts a game of another class, because game() is a dynamic_cast.
  RoyalParade* deal(int index) {
    startGame(index);
    return game<RoyalParade>();
  }
};

TEST_F(RoyalParadeTest, DealStartsEachRowWithItsBaseCard) {
  RoyalParade* g = deal(kRoyalParade);
  ASSERT_NE(g, nullptr);
  // 24 places, 8 reserves, the stock and the aces pile.
  EXPECT_EQ(BitHolder::getNumberBits(), 34);
  for (int row = 0; row < 3; ++row) {
    auto* base = static_cast<PlayingCard*>(g->getPlace(row * 8)->topCard());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->rank(), 2 + row);
    // The place's user value is its base rank plus 100, so 102, 103 and 104 down the rows.
    EXPECT_EQ(g->getPlace(row * 8)->getUserValue(), 102 + row);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(g->getPlace(row * 8 + i)->getCardCount(), 1);
      EXPECT_TRUE(g->getPlace(row * 8 + i)->topCard()->isFaceUp());
    }
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(g->getReserve(i)->getCardCount(), 1);
    EXPECT_EQ(holder(reserveNumber(i)), g->getReserve(i));
  }
  // Two packs are 104 cards; 24 in the grid and 8 on the reserves leave 72.
  EXPECT_EQ(g->getStock()->getCardCount(), 72);
  EXPECT_EQ(g->getAcesPile()->getCardCount(), 0);
  // The header takes two characters and each card nine, as in -05-017-1, so a lost or doubled card
  // changes the length.
  EXPECT_EQ(state().size(), 2u + 9u * 104u);
  EXPECT_EQ(contentsImageOf(g->getStock()), "felt_0.png");
}

// One question to the rules. fromReserve counts from 0, while place is a full holder number, so
// that it can also name the stock, the aces pile or another reserve.
struct DropCase {
  int game;
  int fromReserve;
  int place;
  bool accepted;
  const char* what;
};

// The case's own words in test names and failures.
void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.what;
}

class RoyalParadeDrop : public RoyalParadeTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RoyalParadeDrop, ParadeRules) {
  const DropCase& c = GetParam();
  deal(c.game);
  // Top row: place 0 holds the 2 of suit 0, place 1 a 7 (blocking it), place 2 is empty.
  // Reserves: the 5 of suit 0, the 5 of suit 1, a 2, an ace and a 4.
  loadPosition(StateBuilder(0)
                   .card(placeNumber(0, 0), cardOf(0, 2), true)
                   .card(placeNumber(0, 1), cardOf(2, 7), true)
                   .card(placeNumber(2, 0), cardOf(1, 4), true)
                   .card(reserveNumber(0), cardOf(0, 5), true)
                   .card(reserveNumber(1), cardOf(1, 5), true)
                   .card(reserveNumber(2), cardOf(3, 2), true)
                   .card(reserveNumber(3), cardOf(3, 1), true)
                   .card(reserveNumber(4), cardOf(2, 4), true)
                   .str());
  // Asks the rule directly instead of dragging, so a failure points at the rule and not at the
  // touch handling.
  EXPECT_EQ(cardGame()->canBitMoveFromTo(topOf(reserveNumber(c.fromReserve)),
                                         holder(reserveNumber(c.fromReserve)), holder(c.place)),
            c.accepted)
      << c.what;
}

// Places build up by threes: the 2 takes a 5, but the 4 in the bottom row would need a 7. The 5 of
// another suit is tried in both games, and only the suited one turns it down.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoyalParadeDrop,
    ::testing::Values(DropCase{kRoyalParade, 0, placeNumber(0, 0), true, "5 on a 2"},
                      DropCase{kRoyalParade, 1, placeNumber(0, 0), true, "5 of another suit on a 2"},
                      DropCase{kRoyalParadeSuited, 0, placeNumber(0, 0), true,
                               "suited: 5 on the 2 of its suit"},
                      DropCase{kRoyalParadeSuited, 1, placeNumber(0, 0), false, "suited: 5 of another suit"},
                      DropCase{kRoyalParade, 0, placeNumber(0, 1), false, "5 on a place blocked by a 7"},
                      DropCase{kRoyalParade, 2, placeNumber(0, 2), true, "a 2 starts an empty top-row place"},
                      DropCase{kRoyalParade, 2, placeNumber(1, 2), false, "a 2 cannot start the middle row"},
                      DropCase{kRoyalParade, 4, placeNumber(2, 0), false, "4 on a 4"},
                      DropCase{kRoyalParade, 3, kAces, true, "an ace on the aces pile"},
                      DropCase{kRoyalParade, 0, kAces, false, "a 5 on the aces pile"},
                      DropCase{kRoyalParade, 0, reserveNumber(5), false, "nothing onto a reserve"},
                      DropCase{kRoyalParade, 0, kStock, false, "nothing onto the stock"}));

TEST_F(RoyalParadeTest, ScoresGridMovesAndThrowsAces) {
  RoyalParade* g = deal(kRoyalParade);
  loadPosition(StateBuilder(0)
                   .card(placeNumber(0, 0), cardOf(0, 2), true)
                   .card(placeNumber(0, 1), cardOf(2, 5), true)
                   .card(reserveNumber(0), cardOf(1, 8), true)
                   .card(placeNumber(1, 3), cardOf(3, 1), true)
                   .str());
  // The 5 moves within the grid onto the 2 for 250 points, the 8 from the reserve adds 1000, and
  // the ace leaves the grid for nothing, so the score stays at 1250.
  ASSERT_TRUE(tap(topOf(placeNumber(0, 1))));
  EXPECT_EQ(g->getPlace(0)->getCardCount(), 2);
  EXPECT_EQ(g->getScore(), 250);
  ASSERT_TRUE(tap(topOf(reserveNumber(0))));
  EXPECT_EQ(g->getPlace(0)->getCardCount(), 3);
  EXPECT_EQ(g->getScore(), 1250);
  ASSERT_TRUE(tap(topOf(placeNumber(1, 3))));
  EXPECT_EQ(g->getAcesPile()->getCardCount(), 1);
  EXPECT_EQ(g->getScore(), 1250);
}

TEST_F(RoyalParadeTest, StockDealsOneCardPerReserveWhileItLasts) {
  RoyalParade* g = deal(kRoyalParade);
  StateBuilder s(0);
  // Five cards for eight reserves, so the deal runs out after reserve 4.
  for (int k = 1; k <= 5; ++k) s.card(kStock, cardOf(0, k + 5), false);
  loadPosition(s.str());
  ASSERT_TRUE(tap(g->getStock()->topCard()));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(g->getReserve(i)->getCardCount(), i < 5 ? 1 : 0) << "reserve " << i;
    if (i < 5) {
      EXPECT_TRUE(static_cast<Card*>(g->getReserve(i)->topBit())->isFaceUp());
    }
  }
  EXPECT_TRUE(g->getStock()->empty());
  // The emptied stock gives no second deal.
  EXPECT_FALSE(tapEmpty(g->getStock()));
}

TEST_F(RoyalParadeTest, WonOnlyWhenEveryCardIsInTheGridOrOnTheAcesPile) {
  RoyalParade* g = deal(kRoyalParadeSuited);
  StateBuilder s(0);
  for (int pack = 0; pack < 2; ++pack) {
    for (int suit = 0; suit < 4; ++suit) {
      s.card(kAces, cardOf(suit, 1), true);
      for (int row = 0; row < 3; ++row) {
        const int place = placeNumber(row, pack * 4 + suit);
        // Row 0 gets 2, 5, 8, 11, row 1 gets 3, 6, 9, 12 and row 2 gets 4, 7, 10, 13. Full, the 24
        // places hold 96 cards, and the 8 aces make 104.
        for (int rank = 2 + row; rank <= 13; rank += 3) {
          // This king belongs on place 2 * 8 + 4 + 3 = 23. It waits on reserve 6 instead, which
          // leaves the game one move short of won.
          if (pack == 1 && suit == 3 && row == 2 && rank == 13) continue;
          s.card(place, cardOf(suit, rank), true);
        }
      }
    }
  }
  s.card(reserveNumber(6), cardOf(3, 13), true);
  loadPosition(s.str());
  // Read back from the game, since the builder adds the aces in between the places and its record
  // order may differ.
  const std::string before = state();
  EXPECT_EQ(g->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(topOf(reserveNumber(6))));
  EXPECT_EQ(g->getPlace(23)->getCardCount(), 4);
  EXPECT_NE(g->checkForWinner(), nullptr);
  g->undo();
  settle();
  EXPECT_EQ(state(), before);
}

}  // namespace
