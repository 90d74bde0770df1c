/*
 * Feeds hand-made Klondike positions to the move search and checks its verdict: a real move, a
 * weak move such as turning the stock, or none. StateBuilder writes a position string, verdictOf
 * deals a fresh game and loads it, and the search returns the cards to hint. Later tests cover how
 * missing redeals or a dead deck turn a weak move into none, and that searching leaves the table
 * as it was.
 */
#include <string>

#include "pieces/playing_card.h"
#include "tests/game/klondike_positions.h"

namespace {

using namespace klondike;

// Serials run through 13 ranks per suit: 19 = 1 * 13 + 6 is the six of suit 1, and 46 = 3 * 13 + 7
// the seven of suit 3.
constexpr int kRedSix = 19;      // suit 1
constexpr int kBlackSeven = 7;   // suit 0
constexpr int kOtherSeven = 46;  // suit 3
constexpr int kKing = 13;

bool hinted(const eng::RefVector<Bit>& hints, int serial) {
  for (Bit* bit : hints) {
    if (auto* card = dynamic_cast<Card*>(bit); card && card->getSerialNumber() == serial) return true;
  }
  return false;
}

class MoveSearchTest : public KlondikePositionTest {};

TEST_F(MoveSearchTest, VerdictsOnHandMadePositions) {
  struct Row {
    const char* what;
    std::string position;
    int verdict;
    int hint;  // a serial that must be among the hints, or 0 for none at all
  };
  const Row rows[] = {
      {"king with a card under it into an empty column",
       StateBuilder(-1).card(kColumn, 2, false).card(kColumn, kKing, true).str(), verdict::kRealMove, kKing},
      {"a king alone in its column is not moved to another empty one",
       StateBuilder(-1).card(kColumn, kKing, true).str(), verdict::kNoMove, 0},
      {"the red six on a black seven is not moved to the other black seven",
       StateBuilder(-1)
           .cards(kColumn, {kBlackSeven, kRedSix}, true)
           .card(kColumn + 1, kOtherSeven, true)
           .str(),
       verdict::kNoMove, 0},
      {"the red six on a face-down card is offered",
       StateBuilder(-1)
           .card(kColumn, kBlackSeven, false)
           .card(kColumn, kRedSix, true)
           .card(kColumn + 1, kOtherSeven, true)
           .str(),
       verdict::kRealMove, kRedSix},
      {"only the stock is left",
       StateBuilder(-1).card(kStock, 30, false).card(kColumn, kOtherSeven, true).str(), verdict::kWeakMove,
       30},
      {"stock and waste empty and nothing moves", StateBuilder(-1).card(kColumn, kOtherSeven, true).str(),
       verdict::kNoMove, 0},
      {"a waste card that can be redealt",
       StateBuilder(-1).card(kWaste, 30, true).card(kColumn, kOtherSeven, true).str(), verdict::kWeakMove, 0},
      {"an ace to a foundation", StateBuilder(-1).cards(kColumn, {kOtherSeven, 1}, true).str(),
       verdict::kRealMove, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    eng::RefVector<Bit> hints;
    EXPECT_EQ(verdictOf(r.position, &hints), r.verdict) << r.position;
    // A weak move with hint 0, as for the waste card that can be redealt, leaves the hints
    // unchecked.
    if (r.hint) {
      EXPECT_TRUE(hinted(hints, r.hint));
    } else if (r.verdict == verdict::kNoMove) {
      EXPECT_TRUE(hints.empty());
    }
    EXPECT_EQ(cardGame()->getHintCard(), nullptr);
  }
}

TEST_F(MoveSearchTest, VegasWithoutRedealsEndsWithTheStock) {
  // The same cards give a weak move in the table above, where the redeals are -1 rather than 0.
  EXPECT_EQ(verdictOf(StateBuilder(0).card(kWaste, 30, true).card(kColumn, kOtherSeven, true).str(), nullptr,
                      kVegasSolitaire),
            verdict::kNoMove);
}

TEST_F(MoveSearchTest, ADeadGameReportsNoMoveForWeakMoves) {
  KlondikeGame* g = klondike();
  // The waste holds a card that fits nowhere, so the redeal finds the coming pass dead.
  loadPosition(StateBuilder(-1).card(kWaste, 30, true).card(kColumn, kOtherSeven, true).str());
  ASSERT_TRUE(tapEmpty(holder(kStock)));
  EXPECT_TRUE(g->deckIsDead());
  int v = -1;
  // The redeal put the card back in the stock, so it can be turned, but a dead deck no longer
  // counts that.
  g->isThereAMove(&v);
  EXPECT_EQ(v, verdict::kNoMove) << "the stock turn is only a weak move";
}

TEST_F(MoveSearchTest, SearchChangesNothing) {
  klondike();
  const std::string dealt = state();
  for (int i = 0; i < 3; ++i) cardGame()->isThereAMove(nullptr);
  EXPECT_EQ(state(), dealt);
}

}  // namespace
