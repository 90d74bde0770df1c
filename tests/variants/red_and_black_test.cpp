/*
 * Tests the deal, the building rules, the automatic refills and the win of a two-deck game with a
 * stock, a waste, eight foundations and eight columns. Foundations climb from the ace and columns
 * run down, both in alternating colours; suits 0 and 3 are one colour, 1 and 2 the other. After
 * the deal test, positions are written with StateBuilder, loaded over a fresh game and then
 * queried with canBitMoveFromTo() or played with drag() and tap().
 */
#include "variants/red_and_black.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "tests/variants/holder_cards.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = RedAndBlack::kStockNumber;
constexpr int kWaste = RedAndBlack::kWasteNumber;
constexpr int kFoundation0 = RedAndBlack::kFirstFoundationNumber;
constexpr int kColumn0 = RedAndBlack::kFirstColumnNumber;

class RedAndBlackTest : public PositionFixture {};

TEST_F(RedAndBlackTest, TheAcesStartTheFoundations) {
  startGame(kRedAndBlack);
  ASSERT_EQ(BitHolder::getNumberBits(), 18);
  EXPECT_EQ(holder(kWaste)->getTag(), 4);
  for (int f = 0; f < RedAndBlack::kFoundations; ++f) {
    const std::vector<int> cards = serialsOf(kFoundation0 + f);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(serial::rankOf(cards[0]), 1);
  }
  int acesElsewhere = 0;
  for (int h = 0; h < BitHolder::getNumberBits(); ++h) {
    // The foundations are numbered directly before the columns, so this range skips them and
    // nothing else.
    if (h >= kFoundation0 && h < kColumn0) continue;
    // A face-down card has a negative serial, so the sign is dropped before the rank is read.
    for (int s : serialsOf(h)) acesElsewhere += serial::rankOf(s < 0 ? -s : s) == 1 ? 1 : 0;
  }
  EXPECT_EQ(acesElsewhere, 0);
  // Of 104 cards, 8 aces, 8 column cards and 1 waste card are laid out, which leaves 87.
  EXPECT_EQ(serialsOf(kStock).size(), 87u);
  ASSERT_EQ(serialsOf(kWaste).size(), 1u);
  EXPECT_GT(serialsOf(kWaste)[0], 0);
  for (int c = 0; c < RedAndBlack::kColumns; ++c) {
    ASSERT_EQ(serialsOf(kColumn0 + c).size(), 1u);
    EXPECT_GT(serialsOf(kColumn0 + c)[0], 0);
  }
  EXPECT_EQ(state().substr(0, 2), "-0");
  EXPECT_EQ(contentsImageOf(holder(kStock)), "felt_0.png");
}

TEST_F(RedAndBlackTest, FoundationsAndColumnsAlternateColours) {
  struct Row {
    const char* what;
    int card;
    int toHolder;
    bool accepted;
  };
  // Foundation 0 will hold the ace of suit 0 and column 0 the 7 of suit 0. Column 1 gets no card
  // from the builder and serves as the empty place, which refuses the queen and takes the king.
  const Row rows[] = {
      {"a two of the other colour on the ace", cardOf(1, 2), kFoundation0, true},
      {"a two of the ace's colour", cardOf(3, 2), kFoundation0, false},
      {"a three on the ace", cardOf(1, 3), kFoundation0, false},
      {"a six of the other colour on the seven", cardOf(2, 6), kColumn0, true},
      {"a six of the seven's colour", cardOf(3, 6), kColumn0, false},
      {"a queen into an empty place", cardOf(2, 12), kColumn0 + 1, false},
      {"a king into an empty place", cardOf(2, 13), kColumn0 + 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startGame(kRedAndBlack);
    StateBuilder position(0);
    position.card(kFoundation0, cardOf(0, 1), true)
        .card(kColumn0, cardOf(0, 7), true)
        .card(kWaste, row.card, true);
    loadPosition(position.str());
    EXPECT_EQ(game_->canBitMoveFromTo(topOf(kWaste), holder(kWaste), holder(row.toHolder)), row.accepted);
  }
}

TEST_F(RedAndBlackTest, EmptiedColumnsAndWasteRefillAtOnce) {
  startGame(kRedAndBlack);
  StateBuilder position(0);
  // The last card listed is the top one, so the stock gives the 9, then the 10, then the jack.
  // Columns 5 to 7 start empty and stay so: a refill goes to the column that the move has just
  // emptied.
  position.cards(kStock, {cardOf(0, 11), cardOf(1, 10), cardOf(2, 9)}, false)
      .card(kWaste, cardOf(3, 4), true)
      .card(kColumn0, cardOf(0, 7), true)
      .cards(kColumn0 + 1, {cardOf(1, 13), cardOf(2, 6)}, true)
      .card(kColumn0 + 2, cardOf(1, 6), true)
      .card(kColumn0 + 3, cardOf(2, 5), true)
      .card(kColumn0 + 4, cardOf(3, 10), true);
  loadPosition(position.str());
  // Index 0 is the king at the bottom, with the six lying on it.
  EXPECT_EQ(static_cast<Stack*>(holder(kColumn0 + 1))->canDragBit(cardAt(holder(kColumn0 + 1), 0)), nullptr)
      << "two cards never move together";
  // Column 2 empties: the waste's four fills it, and the stock's nine comes onto the waste.
  ASSERT_TRUE(drag(topOf(kColumn0 + 2), holder(kColumn0)));
  EXPECT_EQ(serialsOf(kColumn0 + 2), std::vector<int>{cardOf(3, 4)});
  EXPECT_EQ(serialsOf(kWaste), std::vector<int>{cardOf(2, 9)});
  // Playing the last waste card brings the next stock card onto the waste.
  ASSERT_TRUE(drag(topOf(kWaste), holder(kColumn0 + 4)));
  EXPECT_EQ(serialsOf(kWaste), std::vector<int>{cardOf(1, 10)});
  // Column 2 empties again: the waste's ten fills it and the stock's last card replaces it.
  ASSERT_TRUE(drag(topOf(kColumn0 + 2), holder(kColumn0 + 3)));
  EXPECT_EQ(serialsOf(kColumn0 + 2), std::vector<int>{cardOf(1, 10)});
  EXPECT_EQ(serialsOf(kWaste), std::vector<int>{cardOf(0, 11)});
  EXPECT_TRUE(serialsOf(kStock).empty());
  EXPECT_EQ(game_->getScore(), 3 * 250) << "two refills from the waste and one waste card played";
  EXPECT_FALSE(tapEmpty(holder(kStock)));
}

TEST_F(RedAndBlackTest, AColumnFillsFromTheStockWhenTheWasteIsEmpty) {
  startGame(kRedAndBlack);
  StateBuilder position(0);
  position.cards(kStock, {cardOf(0, 11), cardOf(1, 10)}, false)
      .card(kColumn0, cardOf(0, 7), true)
      .card(kColumn0 + 1, cardOf(1, 6), true);
  loadPosition(position.str());
  // With no waste card to use, the 10 goes from the stock straight into the column, and the jack
  // under it then starts the waste.
  ASSERT_TRUE(drag(topOf(kColumn0 + 1), holder(kColumn0)));
  EXPECT_EQ(serialsOf(kColumn0 + 1), std::vector<int>{cardOf(1, 10)});
  EXPECT_EQ(serialsOf(kWaste), std::vector<int>{cardOf(0, 11)});
  EXPECT_TRUE(serialsOf(kStock).empty());
  EXPECT_EQ(game_->getScore(), 0) << "a refill from the stock scores nothing";
}

TEST_F(RedAndBlackTest, TheLastCardsWinTheGame) {
  startGame(kRedAndBlack);
  // Foundation f climbs from an ace of suit f % 4 in alternating colours: suits 0 and 1 take turns, as
  // do suits 3 and 2, so that the 104 cards are used exactly once each.
  StateBuilder position(0);
  // Gives the suit for a rank on foundation f. The flag is true for even ranks, so f = 2 has suit
  // 2 for the ace, suit 3 for the two and suit 2 again for the king. Foundations f and f + 4 get
  // the same run, one from each deck.
  auto suitAt = [](int f, int rank) {
    const int first = f % 4;
    const bool odd = rank % 2 == 0;
    if (first == 0) return odd ? 1 : 0;
    if (first == 1) return odd ? 0 : 1;
    if (first == 2) return odd ? 3 : 2;
    return odd ? 2 : 3;
  };
  for (int f = 0; f < RedAndBlack::kFoundations; ++f)
    for (int rank = 1; rank <= 12; ++rank)
      position.card(kFoundation0 + f, cardOf(suitAt(f, rank), rank), true);
  // 13 is odd, so a king has the suit of its foundation's ace. 8 x 12 cards on the foundations and
  // 8 kings use up all 104, so stock and waste are empty and an emptied column has nothing to
  // refill it.
  for (int f = 0; f < RedAndBlack::kFoundations; ++f)
    position.card(kColumn0 + f, cardOf(suitAt(f, 13), 13), true);
  loadPosition(position.str());
  for (int c = 0; c < RedAndBlack::kColumns; ++c) {
    // Asked before each tap, so a win announced while a king is still in its column fails the
    // test.
    EXPECT_EQ(game_->checkForWinner(), nullptr);
    ASSERT_TRUE(tap(topOf(kColumn0 + c))) << "column " << c;
  }
  EXPECT_NE(game_->checkForWinner(), nullptr);
}

}  // namespace
