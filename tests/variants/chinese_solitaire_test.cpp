/*
 * Checks two seven-column games that share one set of holder numbers, above all where they differ:
 * the deal, the redeal and the rule for building on a column. The position tests start a game,
 * write a layout as text with StateBuilder, load it over the deal and then tap or drag cards as a
 * player would. The game is started first because the position goes into the holders of the
 * running game. Suits 0 and 3 share a colour, as do 1 and 2, and a negative serial means a
 * face-down card.
 */
#include "variants/chinese_solitaire.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "pieces/card.h"
#include "pieces/stack.h"
#include "tests/variants/holder_cards.h"
#include "tests/variants/state_builder.h"
#include "variants/layout_figures.h"

namespace {

constexpr int kStock = ChineseSolitaire::kStockNumber;
constexpr int kWaste = ChineseSolitaire::kWasteNumber;
constexpr int kFoundation0 = ChineseSolitaire::kFirstFoundationNumber;
constexpr int kColumn0 = ChineseSolitaire::kFirstColumnNumber;

class ChineseSolitaireTest : public PositionFixture {};

TEST_F(ChineseSolitaireTest, DealsSevenOrFourCardsPerColumn) {
  struct Row {
    int game;
    std::size_t stock;
    std::vector<int> faceDown;
    std::size_t perColumn;
    const char* felt;
  };
  // Both deals use the whole pack of 52: seven columns of seven leave 3 cards for the stock, seven
  // columns of four leave 24. In Chinese Solitaire the last column starts with 6 face-down cards,
  // so only its seventh shows.
  const std::vector<Row> rows = {
      {kChineseSolitaire, 3, {0, 0, 0, 3, 4, 5, 6}, 7, "felt_03.png"},
      {kAustralianPatience, 24, {0, 0, 0, 0, 0, 0, 0}, 4, "felt_0.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.game);
    startGame(row.game);
    ASSERT_EQ(BitHolder::getNumberBits(), 13);
    EXPECT_EQ(serialsOf(kStock).size(), row.stock);
    EXPECT_EQ(contentsImageOf(holder(kStock)), row.felt);
    for (int c = 0; c < ChineseSolitaire::kColumns; ++c) {
      const std::vector<int> cards = serialsOf(kColumn0 + c);
      ASSERT_EQ(cards.size(), row.perColumn);
      for (int k = 0; k < static_cast<int>(cards.size()); ++k)
        EXPECT_EQ(cards[static_cast<std::size_t>(k)] < 0, k < row.faceDown[static_cast<std::size_t>(c)])
            << "column " << c << " card " << k;
    }
  }
}

TEST_F(ChineseSolitaireTest, OnlyChineseSolitaireTurnsTheStockOver) {
  for (int g : {kChineseSolitaire, kAustralianPatience}) {
    SCOPED_TRACE(g);
    startGame(g);
    // The number given to StateBuilder is the count of redeals left: -1 for no limit, 0 for none.
    // It has to suit the game being started, since the redeal is what this test compares.
    StateBuilder position(g == kChineseSolitaire ? -1 : 0);
    position.cards(kWaste, {cardOf(0, 9), cardOf(1, 9)}, true);
    loadPosition(position.str());
    const bool chinese = g == kChineseSolitaire;
    EXPECT_EQ(game_->canStillRedeal(), chinese);
    EXPECT_EQ(tapEmpty(holder(kStock)), chinese);
    // Both waste cards go back when the redeal is allowed; a refused tap leaves the stock empty.
    EXPECT_EQ(serialsOf(kStock).size(), chinese ? 2u : 0u);
    EXPECT_FALSE(game_->deckIsDead());
  }
}

TEST_F(ChineseSolitaireTest, ColumnRuleOfEachGame) {
  struct Row {
    int game;
    int five;
    int six;
    bool accepted;
  };
  const Row rows[] = {
      {kChineseSolitaire, cardOf(0, 5), cardOf(1, 6), true},     // other colour
      {kChineseSolitaire, cardOf(0, 5), cardOf(0, 6), false},    // same suit
      {kAustralianPatience, cardOf(0, 5), cardOf(3, 6), false},  // same colour, other suit
      {kAustralianPatience, cardOf(0, 5), cardOf(1, 6), false},  // other colour
      {kAustralianPatience, cardOf(0, 5), cardOf(0, 6), true},   // own suit
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.game) + ": " + std::to_string(row.five) + " on " +
                 std::to_string(row.six));
    startGame(row.game);
    StateBuilder position(row.game == kChineseSolitaire ? -1 : 0);
    position.card(kColumn0, row.six, true).card(kWaste, row.five, true);
    loadPosition(position.str());
    EXPECT_EQ(drag(topOf(kWaste), holder(kColumn0)), row.accepted);
  }
}

// The fan step is a seventh of the spread height less a card: the whole layer's height on a layer taller
// than wide, the laid-out column frame's otherwise; the frame itself always stays below the top row.
TEST_F(ChineseSolitaireTest, ColumnSpacingIsASeventhOfTheSpreadHeight) {
  struct Screen {
    float width, height;
  };
  for (const Screen& screen : {Screen{1280, 800}, Screen{800, 1280}}) {
    SCOPED_TRACE(screen.width);
    setScreenSize(screen.width, screen.height);
    startGame(kChineseSolitaire);
    const eng::Size layer = game_->getGameLayer()->getContentSize();
    auto* column = static_cast<Stack*>(holder(kColumn0));
    const eng::Rect frame = column->getFrame();
    // The column frame as laid out, before it is kept clear of the menu bar: H - ch - 4d.
    const CardFigures f = CardFigures::forPitch(layer.width, ChineseSolitaire::kPitchDivisor);
    const float spread = layer.width < layer.height ? layer.height : layer.height - f.height - 4 * f.gap;
    const float stretch = column->isPortraitStretched() ? Stack::kPortraitStretch : 1.0f;
    // A stretched column has its spacing multiplied by kPortraitStretch, so that factor is divided
    // out first. With a spread of 700 and a card 140 high, the step would be floor(560 / 7) = 80.
    EXPECT_FLOAT_EQ(column->getSpacing().height / stretch,
                    std::floor((spread - Card::cardSize().height) / ChineseSolitaire::kSpacingSteps));
    EXPECT_LE(frame.getMaxY() + Card::cardSize().height / 2, holder(kStock)->getPositionY());
  }
}

TEST_F(ChineseSolitaireTest, LastKingsWinTheGame) {
  startGame(kAustralianPatience);
  StateBuilder position(0);
  for (int f = 0; f < ChineseSolitaire::kFoundations; ++f) foundationUpTo(position, kFoundation0 + f, f, 12);
  // The card written last lies on top, so column 0 gives up the king of suit 0 first and the king
  // of suit 1 second.
  position.cards(kColumn0, {cardOf(1, 13), cardOf(0, 13)}, true).card(kWaste, cardOf(2, 13), true);
  position.card(kStock, cardOf(3, 13), false);
  loadPosition(position.str());
  ASSERT_TRUE(tap(topOf(kColumn0)));
  ASSERT_TRUE(tap(topOf(kColumn0)));
  ASSERT_TRUE(tap(topOf(kWaste)));
  // This tap only turns the fourth king onto the waste. With 51 cards on the foundations the game
  // is still open, and the next tap must finish it.
  ASSERT_TRUE(tap(topOf(kStock)));
  EXPECT_EQ(game_->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(topOf(kWaste)));
  EXPECT_NE(game_->checkForWinner(), nullptr);
}

}  // namespace
