/*
 * Plays both sides of Zilch and checks the deal, what the player may touch, the order in which the
 * computer acts and how the game ends. Each side has its own stock, waste, reserve and four
 * columns, and both build on the same eight foundations. Tests deal first and often load a
 * prepared position; the player then acts through tap and drag, the computer through updateAI.
 * Frames are stepped after updateAI, because that call goes straight to the game and not through
 * the fixture's settling.
 */
#include "variants/zilch.h"

#include <gtest/gtest.h>

#include "pieces/deck.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/state_builder.h"

namespace {

// Holder numbers run without gaps: 0 to 5 for the piles of both sides, 6 to 13 for the
// foundations, 14 to 17 for the player's columns and 18 to 21 for the computer's, 22 in all.
constexpr int kPlayerStock = 0;
constexpr int kPlayerWaste = 1;
constexpr int kPlayerReserve = 2;
constexpr int kComputerStock = 3;
constexpr int kComputerWaste = 4;
constexpr int kComputerReserve = 5;
constexpr int foundationNumber(int i) {
  return 6 + i;
}
constexpr int playerColumn(int i) {
  return 14 + i;
}
constexpr int computerColumn(int i) {
  return 18 + i;
}

class ZilchTest : public PositionFixture {
 protected:
  // Gives null if the running game is not a Zilch.
  Zilch* deal() {
    startGame(kZilch);
    return game<Zilch>();
  }
};

TEST_F(ZilchTest, DealGivesEachSideItsPackReserveAndColumns) {
  Zilch* g = deal();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->gameHasAI());
  ASSERT_EQ(BitHolder::getNumberBits(), 22);
  // Listed in holder order. Tag 8 marks the computer's stock, reserve and columns, while both
  // wastes carry tag 5.
  const int tags[] = {1, 5, 1, 8, 5, 8, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 8, 8, 8, 8};
  for (int i = 0; i < 22; ++i) EXPECT_EQ(holder(i)->getTag(), tags[i]) << "holder " << i;
  for (int side : {Zilch::kPlayer, Zilch::kComputer}) {
    const std::vector<int> reserve = serialsOf(side == Zilch::kPlayer ? kPlayerReserve : kComputerReserve);
    ASSERT_EQ(reserve.size(), 13u);
    EXPECT_GT(reserve.back(), 0);
    EXPECT_LT(reserve.front(), 0);
    // The 10 is the 1 + 2 + 3 + 4 cards of the side's columns, so 29 cards stay in each stock.
    EXPECT_EQ(g->getStock(side)->getCardCount(), 52 - 13 - 10);
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(g->getPlayerColumn(k)->getCardCount(), k + 1);
    // The computer's columns run the other way: column 0 has four cards where the player's has
    // one.
    EXPECT_EQ(g->getComputerColumn(k)->getCardCount(), 4 - k);
    EXPECT_TRUE(g->getComputerColumn(k)->getMirrored());
  }
  EXPECT_TRUE(g->getReserve(Zilch::kComputer)->getMirrored());
  // The string has a header of two characters and nine characters for each of the 104 cards, 938
  // in all.
  EXPECT_EQ(state().size(), 2u + 9u * 104u);
}

TEST_F(ZilchTest, ThePlayerKeepsToTheOwnSideAndTheSharedFoundations) {
  Zilch* g = deal();
  loadPosition(StateBuilder(-1)
                   .card(kPlayerReserve, cardOf(0, 1), true)
                   .card(kPlayerWaste, cardOf(3, 12), true)
                   .card(playerColumn(0), cardOf(0, 13), true)
                   .card(computerColumn(0), cardOf(2, 13), true)
                   .card(kComputerReserve, cardOf(3, 1), true)
                   .card(kComputerWaste, cardOf(2, 12), true)
                   .str());
  struct Case {
    int from;
    int to;
    bool accepted;
    const char* what;
  };
  const Case cases[] = {
      {kPlayerReserve, foundationNumber(0), true, "own ace to a foundation"},
      {kPlayerWaste, playerColumn(0), false, "same colour on the king"},
      {kPlayerWaste, computerColumn(0), false, "onto a computer column"},
      {kPlayerWaste, playerColumn(1), true, "a queen dragged into an empty column"},
      {kPlayerWaste, kPlayerReserve, false, "onto the own reserve"},
      {kPlayerWaste, kComputerWaste, false, "onto the computer's waste"},
      {kPlayerReserve, kPlayerStock, false, "onto the own stock"},
  };
  // These calls only ask the game and move nothing, so all cases can share one position.
  for (const Case& c : cases) {
    EXPECT_EQ(g->canBitMoveFromTo(topOf(c.from), holder(c.from), holder(c.to)), c.accepted) << c.what;
  }
  // The reserve ace would fit an empty foundation, so this refusal is about whose card it is.
  for (int from : {kComputerReserve, kComputerWaste, computerColumn(0)}) {
    EXPECT_FALSE(g->canBitMoveFrom(topOf(from), holder(from))) << "taking from computer holder " << from;
  }
  // A tapped queen does not go into an empty column; only kings go there by a tap.
  EXPECT_FALSE(tap(topOf(kPlayerWaste)));
  EXPECT_TRUE(drag(topOf(kPlayerWaste), holder(playerColumn(1))));
  EXPECT_EQ(g->getScore(), 250);
}

TEST_F(ZilchTest, TheComputerPlaysItsReserveFirstThenTurnsItsStockThenItsWaste) {
  Zilch* g = deal();
  // Both the reserve and a column offer an ace, which shows which one the computer takes first.
  // The face-down five under the reserve ace shows that an uncovered card is turned up.
  loadPosition(StateBuilder(-1)
                   .card(kComputerReserve, cardOf(3, 5), false)
                   .card(kComputerReserve, cardOf(3, 1), true)
                   .card(computerColumn(1), cardOf(0, 1), true)
                   .cards(kComputerStock, {cardOf(1, 3), cardOf(1, 4), cardOf(1, 5), cardOf(1, 6)}, false)
                   .card(playerColumn(0), cardOf(1, 9), true)
                   .str());
  const int scoreBefore = g->getScore();
  g->updateAI();
  settle();
  EXPECT_EQ(g->getFoundation(0)->getCardCount(), 1) << "the reserve's ace comes first";
  EXPECT_EQ(g->getReserve(Zilch::kComputer)->getCardCount(), 1);
  EXPECT_TRUE(static_cast<Card*>(g->getReserve(Zilch::kComputer)->topBit())->isFaceUp());
  g->updateAI();
  settle();
  EXPECT_EQ(g->getFoundation(1)->getCardCount(), 1) << "then the column's ace";
  // Nothing to play: the stock turns three cards, then one, then the waste turns over.
  g->updateAI();
  settle();
  // The stock holds 3, 4, 5, 6 from the bottom, so this turn lays 6, 5 and 4 and leaves the 3.
  // None of them fits, as the foundations hold aces of suits 3 and 0 and these cards are of suit
  // 1.
  EXPECT_EQ(g->getWaste(Zilch::kComputer)->getCardCount(), 3);
  g->updateAI();
  settle();
  EXPECT_EQ(g->getWaste(Zilch::kComputer)->getCardCount(), 4);
  EXPECT_TRUE(g->getStock(Zilch::kComputer)->empty());
  g->updateAI();
  settle();
  EXPECT_EQ(g->getStock(Zilch::kComputer)->getCardCount(), 4);
  EXPECT_TRUE(g->getWaste(Zilch::kComputer)->empty());
  // The computer never touched the player's column, and its moves earned the player nothing.
  EXPECT_EQ(g->getPlayerColumn(0)->getCardCount(), 1);
  EXPECT_EQ(g->getScore(), scoreBefore);
}

TEST_F(ZilchTest, ThePlayersStockTurnsThreeWithoutLimitAndADeadPassEndsTheGame) {
  Zilch* g = deal();
  // A nine in every player column leaves no empty place, and no card from 3 to 6 fits on a nine or
  // starts a foundation, so the pass cannot give a move.
  loadPosition(StateBuilder(-1)
                   .cards(kPlayerStock, {cardOf(1, 3), cardOf(1, 4), cardOf(1, 5), cardOf(1, 6)}, false)
                   .card(playerColumn(0), cardOf(1, 9), true)
                   .card(playerColumn(1), cardOf(2, 9), true)
                   .card(playerColumn(2), cardOf(0, 9), true)
                   .card(playerColumn(3), cardOf(3, 9), true)
                   .str());
  ASSERT_TRUE(tap(topOf(kPlayerStock)));
  EXPECT_EQ(g->getWaste(Zilch::kPlayer)->getCardCount(), 3);
  ASSERT_TRUE(tap(topOf(kPlayerStock)));
  EXPECT_TRUE(g->getStock(Zilch::kPlayer)->empty());
  // Each pass puts all four cards back and turns them again in two taps. The redeal count stays at
  // -1, so no pass uses one up.
  for (int pass = 0; pass < 3; ++pass) {
    ASSERT_TRUE(tapEmpty(g->getStock(Zilch::kPlayer))) << "pass " << pass;
    EXPECT_EQ(g->getStock(Zilch::kPlayer)->getCardCount(), 4);
    EXPECT_EQ(g->getRedealsLeft(), -1);
    ASSERT_TRUE(tap(topOf(kPlayerStock)));
    ASSERT_TRUE(tap(topOf(kPlayerStock)));
  }
  // The card on top of the waste after the first turn of a pass (the 4 of suit 1) fits nowhere.
  EXPECT_TRUE(g->deckIsDead());
}

TEST_F(ZilchTest, ClearingTheOwnSideWinsAndTheComputerClearingFirstLoses) {
  Zilch* g = deal();
  StateBuilder s(-1);
  // Eight foundations up to the queen take 96 cards. The eight kings left are split evenly, four
  // on each side.
  for (int i = 0; i < 8; ++i) {
    for (int rank = 1; rank <= 12; ++rank) s.card(foundationNumber(i), cardOf(i % 4, rank), true);
  }
  s.card(kPlayerReserve, cardOf(0, 13), true);
  s.card(kComputerReserve, cardOf(1, 13), true);
  s.cards(computerColumn(2), {cardOf(2, 13), cardOf(3, 13)}, true);
  s.cards(playerColumn(1), {cardOf(1, 13), cardOf(2, 13)}, true);
  s.card(playerColumn(3), cardOf(3, 13), true);
  s.card(computerColumn(3), cardOf(0, 13), true);
  loadPosition(s.str());
  EXPECT_EQ(g->checkForWinner(), nullptr);
  EXPECT_FALSE(g->deckIsDead());
  // Column 1 appears twice because two kings lie there: the first tap takes suit 2 and the second
  // the suit 1 beneath it.
  for (int from : {kPlayerReserve, playerColumn(1), playerColumn(1), playerColumn(3)}) {
    ASSERT_TRUE(tap(topOf(from))) << "holder " << from;
  }
  // The player has won although the computer still holds its four kings.
  EXPECT_NE(g->checkForWinner(), nullptr);
  // Brings the last king back, so the player's side is no longer clear when the computer plays on.
  g->undo();
  settle();
  EXPECT_EQ(g->checkForWinner(), nullptr);

  // The computer clears its side first.
  for (int step = 0; step < 4; ++step) {
    g->updateAI();
    settle();
  }
  EXPECT_TRUE(g->sideIsCleared(Zilch::kComputer));
  // The game is over here even though the player still has a king to play, and no winner is
  // reported because the computer cleared first.
  EXPECT_TRUE(g->deckIsDead());
  EXPECT_EQ(g->checkForWinner(), nullptr);
}

// The computer alone, a few hundred seconds of play: its moves keep both packs on the table, every
// one is a turn that undoes, and it never touches the player's side.
TEST_F(ZilchTest, TheComputerPlayingAloneKeepsTheTableSound) {
  Zilch* g = deal();
  TarrowSolitaire::setTimeMultiplier(0.0f);
  // Kept to compare with the table after every turn has been undone.
  const std::string dealt = state();
  const int playerSide[] = {kPlayerStock,    kPlayerWaste,    kPlayerReserve, playerColumn(0),
                            playerColumn(1), playerColumn(2), playerColumn(3)};
  std::vector<std::vector<int>> before;
  for (int number : playerSide) before.push_back(serialsOf(number));
  for (int second = 0; second < 300 && !g->deckIsDead(); ++second) {
    g->updateAI();
    stepFrames(2);
    const std::string now = state();
    ASSERT_EQ(now.size(), 2u + 9u * 104u) << "second " << second;
    // Loading the string just read must give the same string again. The next step then plays on
    // from the loaded state, so anything the string failed to keep would affect the rest of the
    // game.
    g->setStateString(now);
    ASSERT_EQ(state(), now) << "second " << second;
  }
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(serialsOf(playerSide[i]), before[i]) << "player holder " << i;
  // Without at least one turn the undo loop would have nothing to take back and the final
  // comparison would prove nothing.
  EXPECT_GT(g->getTurnCount(), 0);
  while (g->getTurnCount() > 0) g->undo();
  stepFrames(2);
  EXPECT_EQ(state(), dealt);
}

}  // namespace
