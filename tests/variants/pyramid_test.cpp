/*
 * Plays the pyramid game, in which free cards leave in pairs that add up to thirteen, and kings
 * alone, until the apex in slot 0 is gone. startGame() deals afresh, and most tests then overwrite
 * the deal with a StateBuilder position whose number is the count of redeals left. drag() and
 * tap() report whether the game took the move, and serialsOf() shows where the cards ended up,
 * bottom card first.
 */
#include "variants/pyramid.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/state_builder.h"
#include "tests/variants/touch_probe.h"

namespace {

constexpr int kStock = Pyramid::kStockNumber;
constexpr int kWaste = Pyramid::kWasteNumber;
constexpr int kDiscard = Pyramid::kDiscardNumber;
constexpr int slotHolder(int slot) {
  return Pyramid::kFirstSlotNumber + slot;
}

class PyramidTest : public PositionFixture {
 protected:
  Pyramid* pyramid() { return game<Pyramid>(); }
};

TEST_F(PyramidTest, DealsTwentyOneSlotsAndAFaceUpStock) {
  startGame(kPyramid);
  // Stock, waste, discard and 21 slots (six rows of one to six cards) make 24 holders. 52 cards
  // less 21 in the slots and 1 on the waste leave 30 in the stock.
  ASSERT_EQ(BitHolder::getNumberBits(), 24);
  const std::vector<int> tags = {1, 5, 3};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(holder(i)->getTag(), tags[static_cast<size_t>(i)]);
  EXPECT_EQ(holder(kDiscard)->getUserValue(), -1);
  EXPECT_EQ(serialsOf(kStock).size(), 30u);
  for (int s : serialsOf(kStock)) EXPECT_GT(s, 0) << "the whole stock lies face up";
  EXPECT_EQ(serialsOf(kWaste).size(), 1u);
  for (int slot = 0; slot < 21; ++slot) {
    EXPECT_EQ(serialsOf(slotHolder(slot)).size(), 1u);
    EXPECT_EQ(holder(slotHolder(slot))->getUserValue(), slot);
  }
  EXPECT_EQ(pyramid()->getRedealsLeft(), 2);
  // The stock's felt image follows the number of redeals left, and the state text opens with the
  // same count.
  EXPECT_EQ(contentsName(holder(kStock)), "felt_2.png");
  EXPECT_EQ(state().substr(0, 2), "-2");
}

// A 6 in row 4 (slot 10) is covered by slots 15 and 16 of row 5.
TEST_F(PyramidTest, ACoveredCardPairsOnlyOnceBothCoversAreGone) {
  struct Row {
    std::vector<int> covers;
    bool pairs;
  };
  for (const Row& row : {Row{{15, 16}, false}, Row{{15}, false}, Row{{16}, false}, Row{{}, true}}) {
    SCOPED_TRACE(row.covers.size());
    // A new game for each row, because an accepted pair changes both the table and the score.
    startGame(kPyramid);
    StateBuilder b(2);
    b.card(kStock, cardOf(3, 3), true);
    b.card(kWaste, cardOf(0, 7), true);
    b.card(slotHolder(0), cardOf(2, 9), true);
    b.card(slotHolder(10), cardOf(1, 6), true);
    // Slots 15 and 16 get a 2 and a 3 (15 - 13 and 16 - 13), neither of which makes thirteen with
    // the 6 or the 7.
    for (int cover : row.covers) b.card(slotHolder(cover), cardOf(2, cover - 13), true);
    loadPosition(b.str());
    Bit* six = topOf(slotHolder(10));
    // The question and the real drag must give the same answer. 6 + 7 is thirteen in all four
    // rows, so the covers alone decide.
    EXPECT_EQ(pyramid()->canBitMoveFromTo(six, holder(slotHolder(10)), holder(kWaste)), row.pairs);
    EXPECT_EQ(drag(six, holder(kWaste)), row.pairs);
    if (row.pairs) {
      EXPECT_EQ(serialsOf(kDiscard), (std::vector<int>{cardOf(1, 6), cardOf(0, 7)}))
          << "the dropped card, then the one it was dropped on";
      EXPECT_FALSE(holder(slotHolder(10))->isVisible());
      EXPECT_EQ(pyramid()->getScore(), 500);
    }
  }
}

TEST_F(PyramidTest, PairsMustMakeThirteenWithAFreeCard) {
  struct Row {
    const char* what;
    int card;
    int target;  // holder
    int targetCard;
    bool accepted;
  };
  // 12 + 1 and 11 + 2 make thirteen, 7 + 7 makes fourteen. The stock lies face up, so its top card
  // can be paired where it is. The 6 would match the 7 on the discard, but cards there are out of
  // play.
  const std::vector<Row> rows = {
      {"queen on an ace of the waste", cardOf(0, 12), kWaste, cardOf(1, 1), true},
      {"jack on a two", cardOf(0, 11), kWaste, cardOf(1, 2), true},
      {"seven on a seven", cardOf(0, 7), kWaste, cardOf(1, 7), false},
      {"queen on a covered ace", cardOf(0, 12), slotHolder(14), cardOf(1, 1), false},
      {"queen on the stock's ace", cardOf(0, 12), kStock, cardOf(1, 1), true},
      {"a six on the discard", cardOf(0, 6), kDiscard, cardOf(1, 7), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startGame(kPyramid);
    StateBuilder b(2);
    b.card(row.target, row.targetCard, true);
    // The card to be moved waits in the bottom row, where nothing covers it.
    b.card(slotHolder(20), row.card, true);
    b.card(slotHolder(19), cardOf(3, 4), true);  // covers slot 14
    // The apex stays filled, since the game is won once its card has left.
    b.card(slotHolder(0), cardOf(3, 9), true);
    loadPosition(b.str());
    EXPECT_EQ(pyramid()->canBitMoveFromTo(topOf(slotHolder(20)), holder(slotHolder(20)), holder(row.target)),
              row.accepted);
  }
}

// A king counts thirteen by itself and needs no partner. One leaves from the stock and one from
// the bottom row, for 1000 points together.
TEST_F(PyramidTest, AKingLeavesAloneByATap) {
  startGame(kPyramid);
  StateBuilder b(2);
  b.card(kStock, cardOf(2, 5), true).card(kStock, cardOf(0, 13), true);
  b.card(kWaste, cardOf(1, 3), true);
  b.card(slotHolder(0), cardOf(3, 9), true);
  b.card(slotHolder(15), cardOf(1, 13), true);
  loadPosition(b.str());
  // The stock's king goes to the discard without being turned onto the waste.
  ASSERT_TRUE(tap(topOf(kStock)));
  EXPECT_EQ(serialsOf(kDiscard), std::vector<int>{cardOf(0, 13)});
  EXPECT_EQ(serialsOf(kWaste), std::vector<int>{cardOf(1, 3)});
  // A king of the bottom row leaves and its place is hidden.
  ASSERT_TRUE(tap(topOf(slotHolder(15))));
  EXPECT_EQ(serialsOf(kDiscard).size(), 2u);
  EXPECT_FALSE(holder(slotHolder(15))->isVisible());
  EXPECT_EQ(pyramid()->getScore(), 1000);
  // The undo has to show the hidden slot again as well as bring back its king.
  pyramid()->undo();
  settle();
  EXPECT_TRUE(holder(slotHolder(15))->isVisible());
}

// Follows two cards through both redeals. The waste holds 3, 5 from the bottom up; turned over it
// becomes a stock of 5, 3, so the 3 comes out first again and the order repeats in the next pass.
TEST_F(PyramidTest, TheWasteIsTurnedBackTwice) {
  startGame(kPyramid);
  StateBuilder b(2);
  b.card(kStock, cardOf(2, 5), true);
  b.card(kWaste, cardOf(1, 3), true);
  b.card(slotHolder(0), cardOf(3, 9), true);
  loadPosition(b.str());
  EXPECT_FALSE(tap(topOf(kWaste))) << "not while the stock has cards";
  ASSERT_TRUE(tap(topOf(kStock)));
  EXPECT_TRUE(serialsOf(kStock).empty());
  // Indexed by pass: one redeal is left after the first, none after the second.
  const std::vector<std::string> felts = {"felt_1.png", "felt_0.png"};
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // The waste itself or the empty stock turns it over.
    ASSERT_TRUE(pass == 0 ? tap(topOf(kWaste)) : tapEmpty(holder(kStock)));
    EXPECT_EQ(serialsOf(kStock), (std::vector<int>{cardOf(2, 5), cardOf(1, 3)})) << "face up again";
    EXPECT_TRUE(serialsOf(kWaste).empty());
    EXPECT_EQ(contentsName(holder(kStock)), felts[static_cast<size_t>(pass)]);
    // Both cards go back to the waste, so that the next pass, or the refusals after the loop,
    // begin with an empty stock.
    ASSERT_TRUE(tap(topOf(kStock)));
    ASSERT_TRUE(tap(topOf(kStock)));
  }
  EXPECT_EQ(pyramid()->getRedealsLeft(), 0);
  EXPECT_FALSE(pyramid()->canStillRedeal());
  EXPECT_FALSE(tap(topOf(kWaste)));
  EXPECT_FALSE(tapEmpty(holder(kStock)));
  // An undo brings back the count and its image.
  pyramid()->undo();
  pyramid()->undo();
  pyramid()->undo();
  settle();
  // The three undos took back the last two stock taps and the turning before them, so the count
  // rises from 0 to 1.
  EXPECT_EQ(pyramid()->getRedealsLeft(), 1);
  EXPECT_EQ(contentsName(holder(kStock)), "felt_1.png");
}

TEST_F(PyramidTest, WonWhenTheApexLeaves) {
  startGame(kPyramid);
  StateBuilder b(1);
  b.card(kStock, cardOf(2, 5), true);
  b.card(kWaste, cardOf(1, 1), true);
  // The apex is all that is left of the pyramid, and its queen pairs with the ace on the waste, 12
  // + 1.
  b.card(slotHolder(0), cardOf(0, 12), true);
  loadPosition(b.str());
  EXPECT_EQ(pyramid()->checkForWinner(), nullptr);
  ASSERT_TRUE(drag(topOf(slotHolder(0)), holder(kWaste)));
  EXPECT_NE(pyramid()->checkForWinner(), nullptr);
  EXPECT_EQ(serialsOf(kStock).size(), 1u) << "cards may stay in the stock";
}

TEST_F(PyramidTest, MirroredLayoutSwapsTheTopRow) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    // The table reads its preferences when it is first built; the game copies the flag when created.
    if (!table()) startGame(kPyramid);
    // Set before the second start, because a game already created would keep its old layout.
    TarrowSolitaire::pref_setPreference(prefMirrored, mirrored);
    startGame(kPyramid);
    const float W = pyramid()->getGameLayer()->getContentSize().width;
    // These comparisons hold only in the mirrored layout, so matching them against the flag checks
    // both: stock on the left and discard on the right normally, the reverse when mirrored.
    EXPECT_EQ(holder(kStock)->getPositionX() > W / 2, mirrored);
    EXPECT_EQ(holder(kDiscard)->getPositionX() < W / 2, mirrored);
    EXPECT_EQ(holder(kWaste)->getPositionX() < holder(kStock)->getPositionX(), mirrored);
  }
}

}  // namespace
