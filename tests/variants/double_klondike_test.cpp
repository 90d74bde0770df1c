/*
 * Checks Klondike played with two packs on nine columns, in a form that turns three stock cards at
 * a time and one that turns a single card. Having two packs is the main concern: equal cards share
 * a serial, so saving, loading and choosing a foundation must cope with twins. Positions are
 * written with StateBuilder, loaded into a started game and read back through state() or
 * serialsOf(). The number -1 stands for unlimited redeals.
 */
#include "variants/double_klondike.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "tests/variants/holder_cards.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = DoubleKlondike::kStockNumber;
constexpr int kWaste = DoubleKlondike::kWasteNumber;
constexpr int kFoundation0 = DoubleKlondike::kFirstFoundationNumber;
constexpr int kColumn0 = DoubleKlondike::kFirstColumnNumber;

class DoubleKlondikeTest : public PositionFixture {};

TEST_F(DoubleKlondikeTest, DealsNineColumnsFromTwoPacks) {
  struct Row {
    int game;
    int turnOver;
  };
  for (const Row& row : {Row{kDoubleKlondike, 3}, Row{kDoubleKlondike1Card, 1}}) {
    SCOPED_TRACE(row.game);
    startGame(row.game);
    auto* g = game<DoubleKlondike>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->turnOverCardCount(), row.turnOver);
    ASSERT_EQ(BitHolder::getNumberBits(), 19);
    for (int i = 0; i < 19; ++i) {
      // The order is stock, waste, eight foundations and nine columns, 19 holders in all, which
      // puts the first column at number 10.
      const int expected = i == kStock ? 1 : i == kWaste ? 5 : i < kColumn0 ? 3 : 2;
      EXPECT_EQ(holder(i)->getTag(), expected) << "holder " << i;
    }
    // The columns take 1 + 2 + ... + 9 = 45 of the 104 cards, leaving 59.
    EXPECT_EQ(serialsOf(kStock).size(), 59u);
    for (int c = 0; c < DoubleKlondike::kColumns; ++c) {
      const std::vector<int> cards = serialsOf(kColumn0 + c);
      ASSERT_EQ(static_cast<int>(cards.size()), c + 1);
      for (int k = 0; k < c; ++k) EXPECT_LT(cards[static_cast<std::size_t>(k)], 0);
      EXPECT_GT(cards.back(), 0);
    }
    const std::string s = state();
    // The text has 2 characters ahead of the cards and 9 for each card, so a full table is 2 + 104
    // * 9 = 938 long.
    EXPECT_EQ(s.size(), 938u);
    EXPECT_EQ(s.substr(0, 2), "-9");
  }
}

TEST_F(DoubleKlondikeTest, ColumnFanIsASixteenthOfTheFreeHeightInBothOrientations) {
  struct Row {
    float width, height;
  };
  for (const Row& row : {Row{1280, 800}, Row{800, 1280}}) {
    SCOPED_TRACE(row.width);
    setScreenSize(row.width, row.height);
    startGame(kDoubleKlondike);
    auto* column = static_cast<Stack*>(holder(kColumn0));
    const float stretch = column->isPortraitStretched() ? Stack::kPortraitStretch : 1.0f;
    const float ch = Card::cardSize().height;
    // Any portrait stretch is divided out before comparing. With a frame 1000 high and a card of
    // 200, the step would be floor(800 / 16) = 50.
    EXPECT_FLOAT_EQ(column->getSpacing().height / stretch,
                    std::floor((column->getFrame().size.height - ch) / DoubleKlondike::kSpacingSteps));
    EXPECT_EQ(column->getSpacing().width, 0.0f);
  }
}

TEST_F(DoubleKlondikeTest, EqualCardsRestoreToTheSamePosition) {
  startGame(kDoubleKlondike);
  // Both copies of one card, written in holder order; a third copy does not exist and is skipped.
  StateBuilder position(-1);
  position.card(kWaste, cardOf(1, 1), true).card(kColumn0, cardOf(1, 1), true);
  loadPosition(position.str());
  EXPECT_EQ(state(), position.str());
  // Loading the game's own output again must change nothing, even though the text can't tell which
  // twin lay where.
  setState(state());
  EXPECT_EQ(state(), position.str());
  StateBuilder three(-1);
  three.card(kWaste, cardOf(1, 1), true)
      .card(kFoundation0, cardOf(1, 1), true)
      .card(kColumn0, cardOf(1, 1), true);
  // LOADERROR is cleared first, so that the 1 read below comes from this load. The length then
  // shows that two of the three cards were kept: 2 + 2 * 9 = 20.
  LOADERROR = 0;
  setState(three.str());
  EXPECT_EQ(LOADERROR, 1);
  EXPECT_EQ(state().size(), 2u + 2u * 9u);
}

TEST_F(DoubleKlondikeTest, SecondAceGoesToTheNextEmptyFoundation) {
  startGame(kDoubleKlondike1Card);
  StateBuilder position(-1);
  position.card(kFoundation0, cardOf(2, 1), true).card(kWaste, cardOf(2, 1), true);
  loadPosition(position.str());
  // The first foundation already shows an ace of this suit and can't take its twin, so the tap has
  // to look further and use the next one.
  ASSERT_TRUE(tap(topOf(kWaste)));
  EXPECT_EQ(serialsOf(kFoundation0), std::vector<int>{cardOf(2, 1)});
  EXPECT_EQ(serialsOf(kFoundation0 + 1), std::vector<int>{cardOf(2, 1)});
}

TEST_F(DoubleKlondikeTest, RedealFindsADeadPassAndUndoKeepsTheUnlimitedMark) {
  startGame(kDoubleKlondike);
  // Three waste cards, none of which fits anywhere: after the redeal the game is dead.
  StateBuilder position(-1);
  // The empty foundations need an ace, the empty columns a king, and none of the 5, 9 and 7 goes
  // on the 3. The game isn't called dead while these cards lie on the waste, only once they have
  // been turned over.
  position.cards(kWaste, {cardOf(0, 5), cardOf(1, 9), cardOf(3, 7)}, true).card(kColumn0, cardOf(0, 3), true);
  loadPosition(position.str());
  auto* g = game<DoubleKlondike>();
  EXPECT_FALSE(g->deckIsDead());
  ASSERT_TRUE(tapEmpty(holder(kStock)));
  EXPECT_TRUE(g->deckIsDead());
  EXPECT_EQ(serialsOf(kStock).size(), 3u);
  // Unlimited is kept as -1 and isn't counted down by a redeal; a step to -2 would lose that
  // meaning.
  EXPECT_EQ(g->getRedealsLeft(), -1);
  g->undo();
  EXPECT_EQ(contentsImageOf(holder(kStock)), "felt_03.png");
  EXPECT_EQ(state(), position.str());
}

TEST_F(DoubleKlondikeTest, ColumnsAndFoundationsJudgeTheMovingCard) {
  startGame(kDoubleKlondike);
  StateBuilder position(-1);
  position
      .card(kColumn0, cardOf(0, 8), true)       // column 0: an 8 of suit 0
      .card(kColumn0 + 1, cardOf(1, 7), false)  // column 1: a face-down 7, then a 7 of the other colour
      .card(kColumn0 + 1, cardOf(2, 7), true)
      .card(kColumn0 + 2, cardOf(3, 13), true)   // column 2: a king
      .card(kColumn0 + 3, cardOf(3, 12), true);  // column 3: a queen
  loadPosition(position.str());
  struct Row {
    int fromHolder;
    int toHolder;
    bool accepted;
  };
  const Row rows[] = {
      {kColumn0 + 1, kColumn0, true},       // other colour, one lower
      {kColumn0 + 2, kColumn0 + 4, true},   // a king into an empty column
      {kColumn0 + 3, kColumn0 + 4, false},  // a queen into an empty column
      {kColumn0 + 3, kFoundation0, false},  // a queen onto an empty foundation
  };
  for (const Row& row : rows) {
    // The label joins both holder numbers, so column 1 to column 0 reads 11 * 100 + 10 = 1110.
    // Numbers stay below 100, so two rows can't share a label.
    SCOPED_TRACE(row.fromHolder * 100 + row.toHolder);
    Bit* card = topOf(row.fromHolder);
    EXPECT_EQ(game_->canBitMoveFromTo(card, holder(row.fromHolder), holder(row.toHolder)), row.accepted);
  }
}

TEST_F(DoubleKlondikeTest, LastKingsWinTheGame) {
  startGame(kDoubleKlondike);
  StateBuilder position(-1);
  for (int f = 0; f < DoubleKlondike::kFoundations; ++f)
    foundationUpTo(position, kFoundation0 + f, f % 4, 12);
  // Eight kings, two of each suit, are all that the foundations lack: 8 * 12 + 8 = 104 cards.
  for (int c = 0; c < 8; ++c) position.card(kColumn0 + c, cardOf(c % 4, 13), true);
  loadPosition(position.str());
  EXPECT_EQ(game_->checkForWinner(), nullptr);
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    ASSERT_TRUE(tap(topOf(kColumn0 + c)));
  }
  EXPECT_NE(game_->checkForWinner(), nullptr);
  // Thirteen cards on each foundation show that twin kings went to different foundations of their
  // suit.
  for (int f = 0; f < DoubleKlondike::kFoundations; ++f) EXPECT_EQ(serialsOf(kFoundation0 + f).size(), 13u);
}

}  // namespace
