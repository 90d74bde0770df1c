/*
 * Checks Thieves of Egypt, Forty Thieves and Thirty Thieves through the one ThievesOfEgypt
 * interface, with the differences between them written as expected values per game. Most tests
 * start a game, load a small position over its deal, then tap or drag and compare the result.
 * Column numbers are asked from the running game, because the number of foundations varies. The
 * layout test also changes a stored preference, which the fixture puts back after each test.
 */
#include "variants/thieves.h"

#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/multi_deck.h"
#include "pieces/stack.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/holder_cards.h"
#include "tests/variants/state_builder.h"

namespace {

constexpr int kStock = ThievesOfEgypt::kStockNumber;
constexpr int kWaste = ThievesOfEgypt::kWasteNumber;
constexpr int kFoundation0 = ThievesOfEgypt::kFirstFoundationNumber;

class ThievesTest : public PositionFixture {
 protected:
  // The preference is set through a static call and not on this test's table, so without the reset
  // a later test could start with a mirrored layout.
  void TearDown() override {
    TarrowSolitaire::pref_setPreference(prefMirrored, false);
    PositionFixture::TearDown();
  }
  // Needs a running game of this family, since game<T>() gives null for any other type.
  int column0() const { return game<ThievesOfEgypt>()->firstColumnNumber(); }
};

TEST_F(ThievesTest, DealsEachGameOfTheFamily) {
  struct Row {
    int game;
    int foundations;
    std::vector<int> perColumn;
    bool onlyTopFaceUp;
    std::size_t stock;
    const char* header;
    const char* felt;
  };
  // Columns and stock add up to whole packs: 55 + 49 and 40 + 64 make 104 cards, while 30 + 22
  // makes the single pack of 52.
  const std::vector<Row> rows = {
      {kThievesOfEgypt, 8, {1, 3, 5, 7, 9, 10, 8, 6, 4, 2}, true, 49, "-1", "felt_1.png"},
      {kFortyThieves, 8, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, false, 64, "-0", "felt_0.png"},
      {kThirtyThieves, 4, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, false, 22, "-0", "felt_0.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.game);
    startGame(row.game);
    ASSERT_EQ(BitHolder::getNumberBits(), 2 + row.foundations + 10);
    EXPECT_EQ(serialsOf(kStock).size(), row.stock);
    EXPECT_EQ(state().substr(0, 2), row.header);
    EXPECT_EQ(contentsImageOf(holder(kStock)), row.felt);
    for (int c = 0; c < 10; ++c) {
      const std::vector<int> cards = serialsOf(column0() + c);
      ASSERT_EQ(cards.size(), static_cast<std::size_t>(row.perColumn[static_cast<std::size_t>(c)]));
      // The loop stops short of the top card, which is checked separately. The cards under it are
      // face down only in Thieves of Egypt.
      for (std::size_t k = 0; k + 1 < cards.size(); ++k) EXPECT_EQ(cards[k] < 0, row.onlyTopFaceUp);
      EXPECT_GT(cards.back(), 0);
    }
  }
}

TEST_F(ThievesTest, OnlyThievesOfEgyptTurnsTheStockOverOnce) {
  for (int g : {kThievesOfEgypt, kFortyThieves, kThirtyThieves}) {
    SCOPED_TRACE(g);
    startGame(g);
    const bool egypt = g == kThievesOfEgypt;
    // The builder's argument is the number of redeals left. The stock gets no cards, so a tap on
    // it asks for a redeal at once.
    StateBuilder position(egypt ? 1 : 0);
    position.cards(kWaste, {cardOf(0, 9), cardOf(1, 9)}, true);
    loadPosition(position.str());
    EXPECT_EQ(game_->canStillRedeal(), egypt);
    EXPECT_EQ(tapEmpty(holder(kStock)), egypt);
    EXPECT_EQ(contentsImageOf(holder(kStock)), "felt_0.png");
    if (egypt) {
      // Turning the waste over reverses it: the nine of suit 0 lay at the bottom and is now on top
      // of the stock, so it comes off first again.
      EXPECT_EQ(serialsOf(kStock), (std::vector<int>{-cardOf(1, 9), -cardOf(0, 9)}));
      ASSERT_TRUE(tap(topOf(kStock)));
      ASSERT_TRUE(tap(topOf(kStock)));
      EXPECT_FALSE(tapEmpty(holder(kStock))) << "one redeal only";
      // Three undos take back the two stock turns and the redeal; the refused tap added no turn.
      // The felt then shows one redeal again.
      game_->undo();
      game_->undo();
      game_->undo();
      settle();
      EXPECT_EQ(contentsImageOf(holder(kStock)), "felt_1.png");
    }
  }
}

TEST_F(ThievesTest, FortyThievesMovesSingleCardsAndFillsEmptyColumnsWithAny) {
  for (int g : {kFortyThieves, kThirtyThieves}) {
    SCOPED_TRACE(g);
    startGame(g);
    StateBuilder position(0);
    position.cards(column0(), {cardOf(1, 9), cardOf(1, 8)}, true).card(column0() + 1, cardOf(1, 10), true);
    position.card(column0() + 2, cardOf(2, 7), true).card(column0() + 4, cardOf(2, 6), true);
    loadPosition(position.str());
    // The nine alone would fit the ten of its suit, so the refusal comes from the eight lying on
    // it.
    EXPECT_FALSE(drag(cardAt(holder(column0()), 0), holder(column0() + 1))) << "two cards in sequence";
    EXPECT_FALSE(tap(topOf(column0() + 2))) << "a seven whose only place is an empty column";
    EXPECT_TRUE(drag(topOf(column0() + 2), holder(column0() + 3)));
    EXPECT_FALSE(drag(topOf(column0()), holder(column0() + 1))) << "an eight on a ten";
    // Relies on the drag two steps earlier, which put the seven of suit 2 into column 3.
    EXPECT_TRUE(drag(topOf(column0() + 4), holder(column0() + 3))) << "a six on the seven of its suit";
  }
}

TEST_F(ThievesTest, ThievesOfEgyptMovesAnyFaceUpRunByItsFirstCard) {
  startGame(kThievesOfEgypt);
  StateBuilder position(1);
  // These three cards form no sequence, so a drag that succeeds shows that only the first card of
  // the run is judged.
  position.cards(column0(), {cardOf(1, 9), cardOf(0, 13), cardOf(2, 4)}, true)
      .card(column0() + 1, cardOf(3, 10), true)
      .card(column0() + 2, cardOf(2, 10), true);
  loadPosition(position.str());
  EXPECT_FALSE(drag(cardAt(holder(column0()), 0), holder(column0() + 2))) << "a nine on a ten of its colour";
  EXPECT_TRUE(drag(cardAt(holder(column0()), 1), holder(column0() + 3)))
      << "a king-headed run into an empty column";
  // The king and the four have already left for column 3, so the nine now moves alone.
  EXPECT_TRUE(drag(cardAt(holder(column0()), 0), holder(column0() + 1)))
      << "a nine on a ten of the other colour";
}

// In Forty Thieves a card going into an empty column is a real move for the play indicator.
TEST_F(ThievesTest, MoveSearchCountsAnEmptyColumnAsARealMoveInFortyThieves) {
  startGame(kFortyThieves);
  StateBuilder position(0);
  position.card(kWaste, cardOf(0, 5), true).card(column0(), cardOf(2, 9), true);
  loadPosition(position.str());
  // Starting at -1 makes sure that the 1 checked below was written by the search.
  int verdict = -1;
  const eng::RefVector<Bit> hints = game_->isThereAMove(&verdict);
  EXPECT_EQ(verdict, 1);
  ASSERT_FALSE(hints.empty());
  EXPECT_EQ(hints[0], topOf(kWaste));
}

TEST_F(ThievesTest, FoundationCountDecidesTheWin) {
  struct Row {
    int game;
    bool wonWithFour;
  };
  for (const Row& row : {Row{kThirtyThieves, true}, Row{kFortyThieves, false}, Row{kThievesOfEgypt, false}}) {
    SCOPED_TRACE(row.game);
    startGame(row.game);
    StateBuilder position(0);
    // Three foundations are complete and the fourth stops at its queen, so the waste king brings
    // four piles to 13 cards. That wins with four foundations, but with eight the other four are
    // still empty.
    for (int f = 0; f < 4; ++f) foundationUpTo(position, kFoundation0 + f, f, f == 3 ? 12 : 13);
    position.card(kWaste, cardOf(3, 13), true);
    loadPosition(position.str());
    EXPECT_EQ(game_->checkForWinner(), nullptr);
    ASSERT_TRUE(tap(topOf(kWaste)));
    EXPECT_EQ(game_->checkForWinner() != nullptr, row.wonWithFour);
  }
}

TEST_F(ThievesTest, StockWasteAndFoundationsStandOverTheirColumns) {
  // The table reads the stored preferences when it is built, so the choice is made after that.
  startGame(kThievesOfEgypt);
  for (bool mirrored : {false, true}) {
    TarrowSolitaire::pref_setPreference(prefMirrored, mirrored);
    for (int g : {kThievesOfEgypt, kThirtyThieves}) {
      SCOPED_TRACE(std::to_string(g) + (mirrored ? " mirrored" : ""));
      startGame(g);
      auto* t = game<ThievesOfEgypt>();
      ASSERT_EQ(t->isMirrored(), mirrored);
      const int count = t->getFoundationCount();
      EXPECT_EQ(t->getStock()->getPositionX(), t->getColumn(mirrored ? 9 : 0)->getPositionX());
      EXPECT_EQ(t->getWaste()->getPositionX(), t->getColumn(mirrored ? 8 : 1)->getPositionX());
      // With eight foundations they stand over columns 2 to 9, or 0 to 7 when mirrored; with four,
      // over columns 6 to 9, or 0 to 3. The two columns at the free end are left to stock and
      // waste.
      for (int k = 0; k < count; ++k)
        EXPECT_EQ(t->getFoundation(k)->getPositionX(),
                  t->getColumn(mirrored ? k : 10 - count + k)->getPositionX());
    }
  }
}

}  // namespace
