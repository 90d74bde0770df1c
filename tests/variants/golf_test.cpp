/*
 * Checks four games in which layout cards are played one at a time onto a waste pile, a rank up or
 * down from its top card. Two of them deal seven columns, the other two 28 single-card slots that
 * cover one another. A test starts a game, loads a position made with StateBuilder over the deal,
 * then asks for a ruling or taps a card and reads the score, the streak and the holders. The last
 * test covers the mirrored table, where the preference has to be set before the game is started.
 */
#include "variants/golf.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/state_builder.h"
#include "tests/variants/touch_probe.h"

namespace {

constexpr int kStock = GolfGame::kStockNumber;
constexpr int kWaste = GolfGame::kWasteNumber;
// The stock and the waste are the only holders besides the layout, which is why the deal test
// expects 2 plus the number of layout holders.
constexpr int kLayout0 = GolfGame::kFirstLayoutNumber;

class GolfTest : public PositionFixture {
 protected:
  GolfGame* golf() { return game<GolfGame>(); }
  // Turns a slot number, counted row by row from the top, into a holder number. In both slot games
  // the slots run from 0 to 27.
  int slotHolder(int slot) const { return kLayout0 + slot; }
};

TEST_F(GolfTest, DealsEachGameItsLayout) {
  struct Row {
    int game;
    int layoutHolders;
    int cardsPerHolder;
    int stockCards;
  };
  // Each row adds up to a pack with the one card on the waste: 7 x 5 + 16 + 1 = 52 and 28 + 23 + 1
  // = 52.
  const std::vector<Row> rows = {
      {kGolf, 7, 5, 16}, {kGolfAroundCorner, 7, 5, 16}, {kTriPeaks, 28, 1, 23}, {kPyramidGolf, 28, 1, 23}};
  for (const Row& row : rows) {
    SCOPED_TRACE(getHumanNameForGame(row.game));
    startGame(row.game);
    ASSERT_EQ(BitHolder::getNumberBits(), 2 + row.layoutHolders);
    EXPECT_EQ(holder(kStock)->getTag(), 1);
    EXPECT_EQ(holder(kWaste)->getTag(), 4);
    EXPECT_EQ(serialsOf(kStock).size(), static_cast<size_t>(row.stockCards));
    ASSERT_EQ(serialsOf(kWaste).size(), 1u);
    EXPECT_GT(serialsOf(kWaste)[0], 0);
    for (int i = 0; i < row.layoutHolders; ++i) {
      const std::vector<int> cards = serialsOf(kLayout0 + i);
      ASSERT_EQ(cards.size(), static_cast<size_t>(row.cardsPerHolder)) << "layout holder " << i;
      for (int s : cards) EXPECT_GT(s, 0);
      EXPECT_EQ(holder(kLayout0 + i)->getTag(), 2);
      // Only the slot games, the ones with 28 layout holders, keep the slot number in the user
      // value.
      if (row.layoutHolders == 28) {
        EXPECT_EQ(holder(kLayout0 + i)->getUserValue(), i);
      }
    }
    // The streak starts at 1 and not 0, so that the first play already counts once.
    EXPECT_EQ(golf()->getStreak(), 1);
    EXPECT_EQ(golf()->multiplier(), 1);
  }
}

// Which card may go on the waste's top card, by game: one rank apart, the corner as each game has it.
TEST_F(GolfTest, WasteTakesNeighbouringRanks) {
  struct Row {
    int game;
    int wasteRank;
    int cardRank;
    bool accepted;
  };
  // In kGolf nothing goes on a king, and an ace takes a two but no king, while a king may still be
  // put on a queen. The other three games join king and ace, so 13 takes 1 and 1 takes 13. Equal
  // ranks and ranks two apart are refused.
  const std::vector<Row> rows = {
      {kGolf, 5, 4, true},
      {kGolf, 5, 6, true},
      {kGolf, 5, 7, false},
      {kGolf, 5, 5, false},
      {kGolf, 13, 12, false},
      {kGolf, 13, 1, false},
      {kGolf, 1, 13, false},
      {kGolf, 1, 2, true},
      {kGolf, 12, 13, true},
      {kGolfAroundCorner, 13, 12, true},
      {kGolfAroundCorner, 13, 1, true},
      {kGolfAroundCorner, 1, 13, true},
      {kGolfAroundCorner, 13, 11, false},
      {kTriPeaks, 13, 1, true},
      {kTriPeaks, 1, 13, true},
      {kPyramidGolf, 13, 1, true},
      {kPyramidGolf, 1, 13, true},
      {kPyramidGolf, 2, 13, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(getHumanNameForGame(row.game)) + ": " + std::to_string(row.cardRank) + " on " +
                 std::to_string(row.wasteRank));
    startGame(row.game);
    StateBuilder b(0);
    b.card(kWaste, cardOf(0, row.wasteRank), true);
    // A bottom-row slot in the slot games, the first column in Golf.
    const int from = row.game == kTriPeaks      ? slotHolder(18)
                     : row.game == kPyramidGolf ? slotHolder(21)
                                                : kLayout0;
    // Slots 18 and 21 are in the bottom rows, which nothing covers, so the ranks alone decide. The
    // card is of another suit than the waste's, which shows that suits play no part.
    b.card(from, cardOf(1, row.cardRank), true);
    loadPosition(b.str());
    EXPECT_EQ(golf()->canBitMoveFromTo(topOf(from), holder(from), holder(kWaste)), row.accepted);
    // The waste is the only target.
    EXPECT_FALSE(golf()->canBitMoveFromTo(topOf(from), holder(from), holder(kStock)));
  }
}

TEST_F(GolfTest, StreakMultipliesPlaysUntilTheStockTurns) {
  startGame(kGolf);
  StateBuilder b(0);
  // The two is added last and so lies on top of the stock. It is the card that turns up later, and
  // the three in the fourth column is there to follow it.
  b.card(kStock, cardOf(2, 9), false).card(kStock, cardOf(2, 2), false);
  b.card(kWaste, cardOf(0, 5), true);
  b.card(kLayout0, cardOf(1, 6), true);
  b.card(kLayout0 + 1, cardOf(1, 7), true);
  b.card(kLayout0 + 2, cardOf(1, 8), true);
  b.card(kLayout0 + 3, cardOf(3, 3), true);
  loadPosition(b.str());
  // Each play scores 250 times the streak, which then grows by one: 250 x 1 = 250, + 250 x 2 =
  // 750, + 250 x 3 = 1500. That leaves the streak at 4.
  const std::vector<int> expected = {250, 750, 1500};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(tap(topOf(kLayout0 + i)));
    EXPECT_EQ(golf()->getScore(), expected[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(golf()->getStreak(), 4);
  ASSERT_TRUE(tap(topOf(kStock)));
  EXPECT_EQ(golf()->getStreak(), 1);
  EXPECT_EQ(golf()->getScore(), 1500) << "turning the stock scores nothing";
  // The three goes on the two just turned up. The streak is back at 1, so it adds 250 and makes
  // 1750; with the old streak of 4 it would have added 1000.
  ASSERT_TRUE(tap(topOf(kLayout0 + 3)));
  EXPECT_EQ(golf()->getScore(), 1750);
}

TEST_F(GolfTest, OnlyTheTopCardOfAGolfColumnLifts) {
  startGame(kGolf);
  StateBuilder b(0);
  b.card(kWaste, cardOf(0, 5), true);
  b.card(kLayout0, cardOf(1, 9), true).card(kLayout0, cardOf(1, 6), true);
  loadPosition(b.str());
  // The nine lies under the six. There are no runs in this game, so a covered card can't be
  // lifted, whether or not the cards on it are in order.
  EXPECT_FALSE(canLift(golf(), cardAt(holder(kLayout0), 0)));
  EXPECT_TRUE(canLift(golf(), cardAt(holder(kLayout0), 1)));
  EXPECT_FALSE(canLift(golf(), topOf(kWaste))) << "the waste's card stays";
}

// A slot is free when both slots covering it are empty; never-covered slots are always free.
TEST_F(GolfTest, SlotsAreFreedByTheCardsCoveringThem) {
  struct Row {
    int game;
    int slot;
    std::vector<int> occupied;  // other slots holding a card
    bool free;
  };
  // The rows try each covering slot alone and also slots just beside the pair. In kTriPeaks slot 4
  // is held by 10, but not by 9 or 12; slot 17 is held by 26, but not by 25. In kPyramidGolf slot
  // 15 is held by 21, but not by 23.
  const std::vector<Row> rows = {
      {kTriPeaks, 0, {3, 4}, false},      {kTriPeaks, 0, {3}, false},       {kTriPeaks, 0, {4}, false},
      {kTriPeaks, 0, {5, 6}, true},       {kTriPeaks, 18, {}, true},        {kTriPeaks, 27, {}, true},
      {kTriPeaks, 4, {10}, false},        {kTriPeaks, 4, {9, 12}, true},    {kTriPeaks, 17, {26}, false},
      {kTriPeaks, 17, {25}, true},        {kPyramidGolf, 0, {1, 2}, false}, {kPyramidGolf, 0, {2}, false},
      {kPyramidGolf, 0, {3, 4, 5}, true}, {kPyramidGolf, 21, {}, true},     {kPyramidGolf, 27, {}, true},
      {kPyramidGolf, 15, {21}, false},    {kPyramidGolf, 15, {23}, true},   {kPyramidGolf, 20, {27}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(getHumanNameForGame(row.game)) + " slot " + std::to_string(row.slot));
    startGame(row.game);
    StateBuilder b(0);
    b.card(kWaste, cardOf(0, 7), true);
    b.card(slotHolder(row.slot), cardOf(1, 6), true);
    // Counts up so that two covering cards are never the same card. Suit 2 keeps them apart from
    // the waste's card and the card under test.
    int rank = 1;
    for (int other : row.occupied) b.card(slotHolder(other), cardOf(2, rank++), true);
    loadPosition(b.str());
    EXPECT_EQ(canLift(golf(), topOf(slotHolder(row.slot))), row.free);
  }
}

TEST_F(GolfTest, APlayedSlotIsHiddenUntilAnUndoRefillsIt) {
  for (int gameIndex : {kTriPeaks, kPyramidGolf}) {
    SCOPED_TRACE(getHumanNameForGame(gameIndex));
    startGame(gameIndex);
    StateBuilder b(0);
    b.card(kStock, cardOf(3, 10), false);
    b.card(kWaste, cardOf(0, 7), true);
    // Stays behind when slot 25 is played. Without it the layout would be empty and the play would
    // win the game.
    b.card(slotHolder(20), cardOf(3, 12), true);
    b.card(slotHolder(25), cardOf(1, 8), true);
    loadPosition(b.str());
    ASSERT_TRUE(tap(topOf(slotHolder(25))));
    // An emptied slot is hidden as a holder. An undo must therefore show the holder again as well
    // as put the card back.
    EXPECT_FALSE(holder(slotHolder(25))->isVisible());
    EXPECT_EQ(golf()->getStreak(), 2);
    golf()->undo();
    settle();
    EXPECT_TRUE(holder(slotHolder(25))->isVisible());
    EXPECT_EQ(serialsOf(slotHolder(25)), std::vector<int>{cardOf(1, 8)});
  }
}

TEST_F(GolfTest, ATapOnACardThatDoesNotFitIsHandledButMovesNothing) {
  startGame(kGolf);
  StateBuilder b(0);
  b.card(kWaste, cardOf(0, 13), true);
  b.card(kLayout0, cardOf(1, 12), true);
  loadPosition(b.str());
  // The tap reports true although the queen may not go on a king in kGolf. The result says that
  // the touch was dealt with, not that a card moved, so the column and the turn count are checked
  // separately.
  EXPECT_TRUE(tap(topOf(kLayout0)));
  EXPECT_EQ(serialsOf(kLayout0), std::vector<int>{cardOf(1, 12)});
  EXPECT_EQ(golf()->getTurnCount(), 0);
}

TEST_F(GolfTest, WonWhenTheLayoutIsEmptyEvenWithCardsInTheStock) {
  struct Row {
    int game;
    int lastHolder;
  };
  // The last card lies in column 4 in kGolf and in the first holder elsewhere. In the slot games
  // that is slot 0, the top of a peak or of the pyramid, which is free because the slots covering
  // it are empty.
  for (const Row& row : {Row{kGolf, kLayout0 + 4}, Row{kGolfAroundCorner, kLayout0}, Row{kTriPeaks, kLayout0},
                         Row{kPyramidGolf, kLayout0}}) {
    SCOPED_TRACE(getHumanNameForGame(row.game));
    startGame(row.game);
    StateBuilder b(0);
    // Every card of the pack: three in the stock, one left in the layout, the rest on the waste.
    for (int s = 1; s <= 3; ++s) b.card(kStock, s, false);
    for (int s = 4; s <= 51; ++s) b.card(kWaste, s, true);
    b.card(row.lastHolder, cardOf(3, 13), true);
    loadPosition(b.str());
    EXPECT_EQ(golf()->checkForWinner(), nullptr);
    // Serial 51 (queen of suit 3) is the waste's top: the king fits in every game.
    ASSERT_TRUE(tap(topOf(row.lastHolder)));
    // Three cards are still in the stock, so the win depends on the layout alone.
    EXPECT_NE(golf()->checkForWinner(), nullptr);
  }
}

TEST_F(GolfTest, PyramidGolfMirroredPutsTheStockTopRight) {
  // The mirrored case runs last, so the preference is left at true when the loop ends.
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    // The table reads its preferences when it is first built; the game copies the flag when created.
    if (!table()) startGame(kPyramidGolf);
    TarrowSolitaire::pref_setPreference(prefMirrored, mirrored);
    startGame(kPyramidGolf);
    const float W = golf()->getGameLayer()->getContentSize().width;
    const float stockX = holder(kStock)->getPositionX();
    const float wasteX = holder(kWaste)->getPositionX();
    // Comparing with the flag checks both cases at once: the stock must be right of the middle
    // when mirrored and must not be when not.
    EXPECT_EQ(stockX > W / 2, mirrored);
    EXPECT_EQ(wasteX < stockX, mirrored) << "the waste lies beside the stock, towards the middle";
    // Slot 27 is the last one of the bottom row. Positions grow upwards, so a larger Y puts the
    // stock above it.
    EXPECT_GT(holder(kStock)->getPositionY(), holder(slotHolder(27))->getPositionY());
  }
}

}  // namespace
