#include "variants/klondike.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/state_builder.h"
#include "tests/variants/variant_fixture.h"

namespace {

constexpr int kStock = KlondikeGame::kStockNumber;
constexpr int kWaste = KlondikeGame::kWasteNumber;
constexpr int kFoundation0 = KlondikeGame::kFirstFoundationNumber;
constexpr int kColumn0 = KlondikeGame::kFirstColumnNumber;

// A deal that is won by playing every card to the foundations in serial order: the stock turns up
// 1..24, then the columns are drained from column 6 (25..31) down to column 0 (52). Each column holds
// its cards in descending serial order from the bottom, so the one face-up card on top is the next one
// the foundations need and each card taken off uncovers the one after it.
std::string foundationOrderDeal() {
  StateBuilder deal(-1);
  for (int serial = 24; serial >= 1; --serial) deal.card(kStock, serial, false);
  int next = 25;
  for (int column = 6; column >= 0; --column) {
    const int count = column + 1;
    const int first = next;
    next += count;
    for (int serial = first + count - 1; serial >= first; --serial)
      deal.card(kColumn0 + column, serial, serial == first);
  }
  return deal.str();
}

int foundationCards(VariantFixture& f) {
  int total = 0;
  for (int i = 0; i < 4; ++i) total += static_cast<int>(f.serialsOf(kFoundation0 + i).size());
  return total;
}

class KlondikeTest : public PositionFixture {};

TEST_F(KlondikeTest, DealLaysOutSevenColumnsAndAFullStock) {
  struct Row {
    int game;
    int turnOver;
  };
  for (const Row& row : {Row{kKlondike3Card, 3}, Row{kKlondike1Card, 1}, Row{kVegasSolitaire, 1}}) {
    SCOPED_TRACE(row.game);
    startGame(row.game);
    auto* g = game<KlondikeGame>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->turnOverCardCount(), row.turnOver);
    ASSERT_EQ(BitHolder::getNumberBits(), 13);
    const std::vector<int> tags = {1, 5, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2};
    for (int i = 0; i < 13; ++i)
      EXPECT_EQ(holder(i)->getTag(), tags[static_cast<size_t>(i)]) << "holder " << i;
    EXPECT_EQ(serialsOf(kStock).size(), 24u);
    for (int column = 0; column < 7; ++column) {
      const std::vector<int> cards = serialsOf(kColumn0 + column);
      ASSERT_EQ(static_cast<int>(cards.size()), column + 1);
      for (int k = 0; k < column; ++k)
        EXPECT_LT(cards[static_cast<size_t>(k)], 0) << "face-down card below the top";
      EXPECT_GT(cards.back(), 0) << "top card face up";
    }
    const std::string s = state();
    EXPECT_EQ(s.size(), 470u);
    EXPECT_EQ(s.substr(0, 2), row.game == kVegasSolitaire ? "-0" : "-9");
    for (size_t at = 2; at + 9 <= s.size(); at += 9) {
      if (s.substr(at, 3) == "-00") {
        EXPECT_EQ(s[at + 8], '0') << "stock card face up at " << at;
      }
    }
    EXPECT_EQ(g->getTurnCount(), 0);
  }
}

TEST_F(KlondikeTest, ReadingAStateTwiceGivesTheSameString) {
  startGame(kKlondike1Card);
  const std::string dealt = state();
  setState(dealt);
  EXPECT_EQ(state(), dealt);
  setState(dealt);
  EXPECT_EQ(state(), dealt);
}

// The whole game through the touch code's drag calls: stock taps turn the cards, every card is
// dragged onto the foundation that takes it.
TEST_F(KlondikeTest, OneCardGameIsWonThroughDrags) {
  startGame(kKlondike1Card);
  loadPosition(foundationOrderDeal());
  auto* g = game<KlondikeGame>();
  const int wonBefore = StatTracking::getStat(statGamesWon);
  for (int serial = 1; serial <= 52; ++serial) {
    SCOPED_TRACE(serial);
    if (serial <= 24) {
      ASSERT_TRUE(tap(topOf(kStock)));
      ASSERT_NE(topOf(kWaste), nullptr);
    }
    Bit* card = serial <= 24 ? topOf(kWaste) : nullptr;
    if (!card) {
      for (int column = 0; column < 7 && !card; ++column) {
        auto* top = dynamic_cast<PlayingCard*>(topOf(kColumn0 + column));
        if (top && top->getSerialNumber() == serial) card = top;
      }
    }
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(static_cast<Card*>(card)->getSerialNumber(), serial);
    const int suit = serial::suitOf(serial);
    ASSERT_TRUE(drag(card, holder(kFoundation0 + suit)));
    EXPECT_EQ(foundationCards(*this), serial);
    EXPECT_EQ(g->checkForWinner() != nullptr, serial == 52);
  }
  EXPECT_NE(g->checkForWinner(), nullptr);
  EXPECT_FALSE(table()->isGameTimerRunning());
  EXPECT_EQ(StatTracking::getStat(statGamesWon), wonBefore + 1) << "the table recorded the win";
}

// The same deal through taps only: each tap sends the card to the first foundation that takes it.
TEST_F(KlondikeTest, OneCardGameIsWonThroughTaps) {
  startGame(kKlondike1Card);
  loadPosition(foundationOrderDeal());
  auto* g = game<KlondikeGame>();
  for (int serial = 1; serial <= 24; ++serial) {
    ASSERT_TRUE(tap(topOf(kStock)));
    ASSERT_TRUE(tap(topOf(kWaste))) << serial;
  }
  EXPECT_TRUE(g->getStock()->empty());
  EXPECT_TRUE(g->getWaste()->empty());
  for (int column = 6; column >= 0; --column) {
    while (Bit* top = topOf(kColumn0 + column)) ASSERT_TRUE(tap(top)) << "column " << column;
  }
  EXPECT_EQ(foundationCards(*this), 52);
  EXPECT_NE(g->checkForWinner(), nullptr);
  // Suits in foundation order: the first ace tapped took the lowest-numbered foundation.
  for (int suit = 0; suit < 4; ++suit) EXPECT_EQ(serialsOf(kFoundation0 + suit).front(), suit * 13 + 1);
}

}  // namespace
