/*
 * Checks the Canfield family of games: the deal, the moves allowed, the refill of an emptied
 * column, the redeal, the cash score, the win and the mirrored layout. Most tests start a game,
 * write a position with StateBuilder, load it, and then tap, drag or ask a rule, reading the piles
 * back through serialsOf. The game has to be started first, because a position names its piles by
 * holder number and the numbers after the foundations depend on the game. Cash and preferences
 * live outside the game, so they are set before the deal that should see them.
 */
#include "variants/canfield.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/state_builder.h"
#include "tests/variants/touch_probe.h"
#include "variants/layout_figures.h"

namespace {

constexpr int kStock = Canfield::kStockNumber;
constexpr int kWaste = Canfield::kWasteNumber;
constexpr int kFoundation0 = Canfield::kFirstFoundationNumber;

// Holder numbers after the foundations, which are 4 or 8.
struct Numbers {
  int foundations;
  // The reserve comes right after the last foundation and the columns after the reserve. With 4
  // foundations that is kFoundation0 + 4, then + 5 to + 8; with 8 it is + 8, then + 9 to + 12.
  int reserve() const { return kFoundation0 + foundations; }
  int column(int i) const { return reserve() + 1 + i; }
};

class CanfieldTest : public PositionFixture {
 protected:
  Canfield* canfield() { return game<Canfield>(); }
  // Pass the game that was started: the numbers for four foundations, used on Double Canfield,
  // would make reserve() point at its fifth foundation.
  static Numbers numbersFor(int game) { return {game == kDoubleCanfield ? 8 : 4}; }
};

TEST_F(CanfieldTest, DealsReserveColumnsAndTheFirstFoundationCard) {
  struct Row {
    int game;
    int foundations;
    int reserveCards;
    int turnOver;
    char scoreType;
  };
  const std::vector<Row> rows = {
      {kCanfield, 4, 10, 3, '$'},       {kCanfieldOneCard, 4, 10, 1, '$'}, {kDemon, 4, 13, 3, 's'},
      {kDoubleCanfield, 8, 10, 3, '$'}, {kStoreHouse, 4, 10, 3, '$'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(getHumanNameForGame(row.game));
    startGame(row.game);
    const Numbers n = numbersFor(row.game);
    // Stock and waste, the foundations, one reserve and four columns: 11 holders, or 15 with eight
    // foundations. The numbers used below hold only if this count does, so a mismatch ends the
    // test.
    ASSERT_EQ(BitHolder::getNumberBits(), 2 + row.foundations + 1 + 4);
    EXPECT_EQ(canfield()->turnOverCardCount(), row.turnOver);
    EXPECT_EQ(canfield()->scoreType(), row.scoreType);
    EXPECT_EQ(holder(n.reserve())->getTag(), 6);
    const std::vector<int> reserve = serialsOf(n.reserve());
    ASSERT_EQ(static_cast<int>(reserve.size()), row.reserveCards);
    // A face-down card reads as a negative serial and the top card comes last, so the last entry
    // alone may be positive.
    for (size_t k = 0; k + 1 < reserve.size(); ++k) EXPECT_LT(reserve[k], 0);
    EXPECT_GT(reserve.back(), 0);
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(serialsOf(n.column(i)).size(), 1u);
      EXPECT_GT(serialsOf(n.column(i))[0], 0);
    }
    const std::vector<int> first = serialsOf(kFoundation0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(canfield()->getBaseRank(), serial::rankOf(first[0]));
    // The felt of the empty foundations shows the base rank as well, not just that of the one
    // holding the first card.
    for (int f = 0; f < row.foundations; ++f)
      EXPECT_EQ(contentsName(holder(kFoundation0 + f)), feltNameForRank(canfield()->getBaseRank()));
    const int packs = row.game == kDoubleCanfield ? 2 : 1;
    // Five cards lie outside stock and reserve: one in each column and one on the first
    // foundation. Canfield keeps 52 - 10 - 5 = 37 in the stock, Demon 34 and Double Canfield 104 -
    // 10 - 5 = 89.
    EXPECT_EQ(static_cast<int>(serialsOf(kStock).size()), 52 * packs - row.reserveCards - 5);
    EXPECT_FALSE(canfield()->isDead());
  }
}

TEST_F(CanfieldTest, FoundationsStartAtTheBaseAndTurnTheCorner) {
  startGame(kCanfield);
  const Numbers n = numbersFor(kCanfield);
  StateBuilder b(0);
  // This foundation runs from 7 up to the king, so the base rank must follow its bottom card; the
  // top card would give 13 and the check for 7 would fail.
  for (int rank = 7; rank <= 13; ++rank) b.card(kFoundation0, cardOf(1, rank), true);
  b.card(n.column(0), cardOf(1, 1), true);
  b.card(n.column(1), cardOf(2, 7), true);
  b.card(n.column(2), cardOf(2, 1), true);
  b.card(n.reserve(), cardOf(3, 4), true);
  loadPosition(b.str());
  EXPECT_EQ(canfield()->getBaseRank(), 7);
  for (int f = 0; f < 4; ++f) EXPECT_EQ(contentsName(holder(kFoundation0 + f)), "felt_7.png");
  // After the king comes the ace; a 7 opens an empty foundation, an ace does not.
  EXPECT_TRUE(canfield()->canBitMoveFromTo(topOf(n.column(0)), holder(n.column(0)), holder(kFoundation0)));
  EXPECT_TRUE(
      canfield()->canBitMoveFromTo(topOf(n.column(1)), holder(n.column(1)), holder(kFoundation0 + 1)));
  EXPECT_FALSE(
      canfield()->canBitMoveFromTo(topOf(n.column(2)), holder(n.column(2)), holder(kFoundation0 + 1)));
}

TEST_F(CanfieldTest, ColumnsBuildDownInAlternatingColoursRoundTheCorner) {
  struct Row {
    int top;
    int card;
    bool accepted;
  };
  // Suits 0 and 3 share a colour, and so do 1 and 2. In the last row the colours do alternate, so
  // the 9 on an 8 can be refused only for going up instead of down.
  const std::vector<Row> rows = {
      {cardOf(1, 1), cardOf(0, 13), true},   // a king on an ace of the other colour
      {cardOf(0, 1), cardOf(3, 13), false},  // same colour
      {cardOf(1, 8), cardOf(0, 7), true},
      {cardOf(1, 8), cardOf(0, 9), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.card) + " on " + std::to_string(row.top));
    startGame(kCanfield);
    const Numbers n = numbersFor(kCanfield);
    StateBuilder b(0);
    b.card(kFoundation0, cardOf(2, 5), true);
    b.card(n.reserve(), cardOf(2, 3), true);
    b.card(n.column(0), row.top, true);
    // The 10 underneath keeps column 1 from becoming empty when its top card leaves, so no refill
    // from the reserve mixes into the result.
    b.card(n.column(1), cardOf(2, 10), true).card(n.column(1), row.card, true);
    loadPosition(b.str());
    EXPECT_EQ(drag(topOf(n.column(1)), holder(n.column(0))), row.accepted);
  }
}

TEST_F(CanfieldTest, ARunGoesOnlyToColumns) {
  startGame(kCanfield);
  const Numbers n = numbersFor(kCanfield);
  StateBuilder b(0);
  b.card(kStock, cardOf(3, 12), false);
  b.card(kWaste, cardOf(3, 11), true);
  b.card(kFoundation0, cardOf(2, 5), true);
  b.card(n.reserve(), cardOf(2, 3), true);
  // The 6 is the next card for the 5 of suit 2 on the foundation, and alone it could go there. The
  // 5 of suit 0 lying on it makes it a run, which is what the foundation has to refuse.
  b.card(n.column(0), cardOf(2, 10), true)
      .card(n.column(0), cardOf(2, 6), true)
      .card(n.column(0), cardOf(0, 5), true);
  b.card(n.column(1), cardOf(3, 7), true);
  loadPosition(b.str());
  Bit* runStart = cardAt(holder(n.column(0)), 1);
  // A refused drag has to leave the run where it was, since the same run is then dragged to the
  // black 7, which takes it.
  for (int target : {kFoundation0, n.reserve(), kWaste, kStock}) EXPECT_FALSE(drag(runStart, holder(target)));
  EXPECT_TRUE(drag(runStart, holder(n.column(1))));
}

TEST_F(CanfieldTest, AnEmptiedColumnIsRefilledAtOnce) {
  struct Row {
    const char* what;
    bool reserve;
    bool waste;
    int expectedInColumn;
    std::vector<int> expectedWaste;
  };
  // The sources are tried in the order reserve, waste, stock. In the second row the waste gives
  // its 4 and the stock's top card, the queen, replaces it. In the third the queen fills the
  // column and the jack goes to the waste. The waste gets a single card here, even though a tap on
  // this game's stock turns three.
  const std::vector<Row> rows = {
      {"from the reserve", true, true, cardOf(3, 9), {cardOf(1, 4)}},
      {"from the waste, which the stock refills", false, true, cardOf(1, 4), {cardOf(0, 12)}},
      {"from the stock, which also refills the waste", false, false, cardOf(0, 12), {cardOf(0, 11)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startGame(kCanfield);
    const Numbers n = numbersFor(kCanfield);
    StateBuilder b(0);
    // The card added last is the top one, so the queen leaves the stock before the jack.
    b.card(kStock, cardOf(0, 11), false).card(kStock, cardOf(0, 12), false);
    if (row.waste) b.card(kWaste, cardOf(1, 4), true);
    b.card(kFoundation0, cardOf(2, 5), true);
    if (row.reserve) b.card(n.reserve(), cardOf(3, 2), false).card(n.reserve(), cardOf(3, 9), true);
    b.card(n.column(0), cardOf(2, 6), true);
    b.card(n.column(1), cardOf(1, 13), true);
    loadPosition(b.str());
    // The six is alone in its column, so this one tap both plays it and sets off the refill.
    ASSERT_TRUE(tap(topOf(n.column(0)))) << "the six goes to its foundation";
    EXPECT_EQ(serialsOf(n.column(0)), std::vector<int>{row.expectedInColumn});
    EXPECT_EQ(serialsOf(kWaste), row.expectedWaste);
    if (row.reserve) {
      EXPECT_EQ(serialsOf(n.reserve()), std::vector<int>{cardOf(3, 2)}) << "turned face up";
    }
    // One turn for the move and its refill.
    EXPECT_EQ(canfield()->getTurnCount(), 1);
  }
}

TEST_F(CanfieldTest, AnEmptyColumnStaysOpenOnlyWhenNothingCanFillIt) {
  startGame(kCanfield);
  const Numbers n = numbersFor(kCanfield);
  StateBuilder b(0);
  // Stock, waste and reserve are all empty in this position, so nothing could fill column 0 and
  // the king may move there.
  b.card(kFoundation0, cardOf(2, 5), true);
  b.card(n.column(1), cardOf(1, 13), true);
  loadPosition(b.str());
  EXPECT_TRUE(canfield()->canBitMoveFromTo(topOf(n.column(1)), holder(n.column(1)), holder(n.column(0))));
  // A card in the waste could fill it instead (a fresh deal: a position keeps only the cards it names).
  startGame(kCanfield);
  StateBuilder c(0);
  c.card(kWaste, cardOf(0, 3), true);
  c.card(kFoundation0, cardOf(2, 5), true);
  c.card(n.column(1), cardOf(1, 13), true);
  loadPosition(c.str());
  EXPECT_FALSE(canfield()->canBitMoveFromTo(topOf(n.column(1)), holder(n.column(1)), holder(n.column(0))));
}

TEST_F(CanfieldTest, ThreeCardStockAndUnlimitedRedealsWithTheDeadEndTest) {
  startGame(kCanfield);
  const Numbers n = numbersFor(kCanfield);
  StateBuilder b(0);
  // Two cards are fewer than the three a turn asks for; the tap must turn what is left instead of
  // failing. The jack is on top, so it is turned first and ends up below the queen.
  b.card(kStock, cardOf(3, 12), false).card(kStock, cardOf(3, 11), false);
  b.card(kFoundation0, cardOf(2, 5), true);
  b.card(n.reserve(), cardOf(2, 3), true);
  b.card(n.column(0), cardOf(1, 9), true);
  loadPosition(b.str());
  ASSERT_TRUE(tap(topOf(kStock)));
  EXPECT_EQ(serialsOf(kWaste), (std::vector<int>{cardOf(3, 11), cardOf(3, 12)})) << "both cards turned";
  // Neither waste card could be played in the next pass: the redeal marks the game dead.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    // Each pass starts from an empty stock, which the tap at the end of the previous pass
    // provides. Being marked dead does not block the redeal: it must work three times in a row.
    ASSERT_TRUE(tapEmpty(holder(kStock)));
    EXPECT_TRUE(serialsOf(kWaste).empty());
    EXPECT_EQ(serialsOf(kStock).size(), 2u);
    EXPECT_TRUE(canfield()->deckIsDead());
    ASSERT_TRUE(tap(topOf(kStock)));
  }
}

TEST_F(CanfieldTest, ARedealWithAPlayableCardIsNotDead) {
  startGame(kCanfieldOneCard);
  const Numbers n = numbersFor(kCanfieldOneCard);
  StateBuilder b(0);
  // The black 8 fits on the red 9 in column 0, so the next pass has a move to offer and the redeal
  // must not mark the game dead.
  b.card(kWaste, cardOf(3, 12), true).card(kWaste, cardOf(0, 8), true);
  b.card(kFoundation0, cardOf(2, 5), true);
  b.card(n.reserve(), cardOf(2, 3), true);
  b.card(n.column(0), cardOf(1, 9), true);
  loadPosition(b.str());
  ASSERT_TRUE(tapEmpty(holder(kStock)));
  EXPECT_FALSE(canfield()->deckIsDead());
  EXPECT_FALSE(tapEmpty(holder(kWaste))) << "only the empty stock redeals";
}

TEST_F(CanfieldTest, CashGamesChargeTheStakeForANewDeal) {
  struct Row {
    int game;
    int score;
  };
  for (const Row& row :
       {Row{kCanfield, 948}, Row{kDoubleCanfield, 948}, Row{kStoreHouse, 948}, Row{kDemon, 0}}) {
    SCOPED_TRACE(getHumanNameForGame(row.game));
    // Cash is put back to 1000 for every row, and before the deal, because the deal takes the
    // stake: 1000 - 52 = 948. Double Canfield pays the same 52 for its two packs, and Demon pays
    // nothing and starts at 0.
    StatTracking::setStat(statCash, 1000);
    startGame(row.game);
    EXPECT_EQ(canfield()->getScore(), row.score);
    EXPECT_EQ(StatTracking::getStat(statCash), row.game == kDemon ? 1000 : 948);
  }
}

TEST_F(CanfieldTest, StoreHouseCountsNoRedealAsAMoveLeft) {
  for (int gameIndex : {kCanfield, kStoreHouse}) {
    SCOPED_TRACE(getHumanNameForGame(gameIndex));
    startGame(gameIndex);
    // Canfield runs through the same check so that an answer of false for both games would fail.
    EXPECT_EQ(canfield()->canStillRedeal(), gameIndex == kCanfield);
  }
}

TEST_F(CanfieldTest, DoubleCanfieldIsWonWithAllEightFoundationsFull) {
  startGame(kDoubleCanfield);
  const Numbers n = numbersFor(kDoubleCanfield);
  StateBuilder b(0);
  for (int f = 0; f < 8; ++f) {
    for (int rank = 1; rank <= 13; ++rank) {
      // Leaves 103 cards on the foundations. The king held back goes to column 0, and as
      // foundation 3 already has its own king of suit 3, the tap must find foundation 7.
      if (f == 7 && rank == 13) continue;
      b.card(kFoundation0 + f, cardOf(f % 4, rank), true);
    }
  }
  b.card(n.column(0), cardOf(3, 13), true);
  loadPosition(b.str());
  EXPECT_EQ(canfield()->getBaseRank(), 1);
  EXPECT_EQ(canfield()->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(topOf(n.column(0))));
  EXPECT_NE(canfield()->checkForWinner(), nullptr);
}

TEST_F(CanfieldTest, MirroredLayoutPutsTheStockTopRight) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    // The table reads its preferences when it is first built; the game copies the flag when created.
    if (!table()) startGame(kCanfield);
    TarrowSolitaire::pref_setPreference(prefMirrored, mirrored);
    startGame(kCanfield);
    const Numbers n = numbersFor(kCanfield);
    const float W = canfield()->getGameLayer()->getContentSize().width;
    EXPECT_EQ(holder(kStock)->getPositionX() > W / 2, mirrored);
    // Mirroring moves the reserve too: it stands left of the first column normally and right of it
    // when mirrored.
    EXPECT_EQ(holder(n.reserve())->getPositionX() > holder(n.column(0))->getPositionX(), mirrored);
    // The foundations stand over the columns either way.
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(holder(kFoundation0 + i)->getPositionX(), holder(n.column(i))->getPositionX(), 1.0f);
  }
}

}  // namespace
