#include "pieces/stack.h"

#include <vector>

#include "pieces/dragged_stack.h"
#include "tests/pieces/pieces_fixture.h"

namespace {

class StackTest : public PiecesFixture {
 public:
  // A column of the given cards (negative serial: face down) with its frame `height` tall.
  Stack* column(const std::vector<int>& cards, float spacing, float height, bool runs = true) {
    Stack* stack = Stack::initWithStartPosAndSpacing({50, 75}, {0, spacing});
    stack->setFrame({0, 0, 100, height});
    stack->setDragsRuns(runs);
    layer_->addChild(stack);
    for (int s : cards) stack->addBit(card(s < 0 ? -s : s, s > 0));
    return stack;
  }
  // How far each card lies below the first one.
  static std::vector<float> offsets(Stack* stack) {
    std::vector<float> out;
    const float first = stack->positionForIndex(0, 1).y;
    for (int i = 0; i < stack->getCardCount(); ++i) out.push_back(first - stack->positionForIndex(i, 1).y);
    return out;
  }
};

TEST_F(StackTest, FaceDownCardsTakeHalfAStep) {
  Stack* stack = column({-1, -2, 3}, 30, 600);
  EXPECT_EQ(offsets(stack), (std::vector<float>{0, 15, 30}));
  EXPECT_EQ(stack->positionForIndex(0, 1), eng::Vec2(50, 600 - 75));
  stack->setHalfSpacing(true);
  stack->addBit(card(4, true));
  EXPECT_EQ(offsets(stack), (std::vector<float>{0, 15, 30, 45}));
}

TEST_F(StackTest, MirroredFanStartsAtTheBottomRight) {
  Stack* stack = column({5, 6}, 30, 600);
  stack->setMirrored(true);
  EXPECT_EQ(stack->positionForIndex(0, 1), eng::Vec2(100 - 50, 75));
  EXPECT_EQ(stack->positionForIndex(1, 1), eng::Vec2(100 - 50, 105));
}

TEST_F(StackTest, RunDraggingRules) {
  struct Row {
    std::vector<int> cards;
    bool runs;
    int touched;
    bool allowed;
  };
  const Row rows[] = {
      {{-1, 2, 3}, true, 0, false},    // a face-down card in the middle
      {{-1, 2, 3}, true, 1, true},     // a face-up run
      {{1, 2, 3}, false, 1, false},    // runs not allowed
      {{-1, -2, 3}, false, 2, true},   // the top card can always be taken
      {{-1, -2, -3}, false, 2, true},  // even face down (the game refuses it)
  };
  for (const Row& r : rows) {
    Stack* stack = column(r.cards, 30, 600, r.runs);
    Bit* touched = stack->cards().at(static_cast<size_t>(r.touched));
    Bit* lifted = stack->canDragBit(touched);
    EXPECT_EQ(lifted != nullptr, r.allowed) << "touched " << r.touched;
    if (lifted) stack->cancelDragBit(lifted);
    EXPECT_EQ(stack->getCardCount(), static_cast<int>(r.cards.size()));
  }
}

TEST_F(StackTest, DraggedRunKeepsEveryCardWhereItWas) {
  Stack* stack = column({-1, 2, 3, 4}, 30, 600);
  std::vector<eng::Vec2> before;
  for (Bit* c : stack->cards()) before.push_back(c->convertToWorldSpace(Card::cardCenter()));
  auto* run = dynamic_cast<DraggedStack*>(stack->canDragBit(stack->cards().at(1)));
  ASSERT_NE(run, nullptr);
  eng::RefVector<Bit> carried = run->bits();
  ASSERT_EQ(carried.size(), 3u);
  for (size_t k = 0; k < carried.size(); ++k) {
    const eng::Vec2 now = carried.at(k)->convertToWorldSpace(Card::cardCenter());
    EXPECT_NEAR(now.x, before[k + 1].x, 0.01f);
    EXPECT_NEAR(now.y, before[k + 1].y, 0.01f);
  }
  stack->cancelDragBit(run);
  EXPECT_EQ(stack->getCardCount(), 4);
  EXPECT_EQ(run->getParent(), nullptr);
}

// A fan that passes its frame's bottom by any amount is squeezed so that its last card ends inside it.
TEST_F(StackTest, ShrinkThreshold) {
  TarrowSolitaire::setTimeMultiplier(0);
  // Clear of the menu bar, so that only the frame limits the fan.
  layer_->setPositionY(TarrowSolitaire::barHeight());
  // Ten face-up cards at step 30: the last card's centre is 270 below the first's; with the first
  // centre 75 below the top and half a card (75) under it, the fan needs 420 points.
  struct Row {
    float height;
    bool compressed;
  };
  for (const Row& r : {Row{421, false}, Row{420, false}, Row{419, true}, Row{420 - 150.0f / 4, true},
                       Row{300, true}, Row{160, true}}) {
    SCOPED_TRACE(r.height);
    Stack* stack = column({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 30, r.height);
    EXPECT_EQ(stack->getShrinkFactor() < 1, r.compressed);
    // Where the squeeze sends the last card (it moves there in a short animation).
    const float lastBottom = stack->positionForIndex(9, stack->getShrinkFactor()).y - 75;
    EXPECT_GE(lastBottom, 0) << "the last card ends below the frame";
    if (r.compressed) {
      EXPECT_LT(lastBottom, 1) << "the squeezed fan uses its frame";
    }
  }
}

// A frame that reaches under the menu bar: the fan stops at the bar's top.
TEST_F(StackTest, FanOnTheTableStopsAboveTheMenuBar) {
  TarrowSolitaire::setTimeMultiplier(0);
  Stack* stack = column({-1, -2, -3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 30, 500);
  ASSERT_LT(stack->getShrinkFactor(), 1);
  const eng::Vec2 last = stack->positionForIndex(stack->getCardCount() - 1, stack->getShrinkFactor());
  const float bottomOnTable = stack->convertToWorldSpace(last).y - 75;
  EXPECT_GE(bottomOnTable, TarrowSolitaire::barHeight() - 0.5f);
  EXPECT_LT(bottomOnTable, TarrowSolitaire::barHeight() + 2) << "the fan uses the room down to the bar";
}

// A row fanned sideways is squeezed to its frame's width the same way.
TEST_F(StackTest, SidewaysFanIsSqueezedToItsFrameWidth) {
  TarrowSolitaire::setTimeMultiplier(0);
  layer_->setPositionY(TarrowSolitaire::barHeight());
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    Stack* stack = Stack::initWithStartPosAndSpacing({50, 75}, {20, 0});
    stack->setMirrored(mirrored);
    stack->setFrame({0, 0, 300, 150});
    layer_->addChild(stack);
    for (int s = 1; s <= 18; ++s) stack->addBit(card(s, true));
    ASSERT_LT(stack->getShrinkFactor(), 1);
    for (int k = 0; k < stack->getCardCount(); ++k) {
      const float x = stack->positionForIndex(k, stack->getShrinkFactor()).x;
      EXPECT_GE(x - 50, 0);
      EXPECT_LE(x + 50, 300);
    }
  }
}

// Taking a card off a squeezed column that does not yet fit unsqueezed moves none of the others.
TEST_F(StackTest, SqueezedColumnKeepsItsFactorWhileItStillFits) {
  TarrowSolitaire::setTimeMultiplier(0);
  layer_->setPositionY(TarrowSolitaire::barHeight());
  Stack* stack = column({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 30, 400);
  const float squeezed = stack->getShrinkFactor();
  ASSERT_LT(squeezed, 1);
  stack->removeBit(stack->topBit());
  EXPECT_EQ(stack->getShrinkFactor(), squeezed);
  stack->addBit(card(13, true));
  stack->addBit(card(14, true));
  EXPECT_LT(stack->getShrinkFactor(), squeezed) << "a longer fan is squeezed further";
}

TEST_F(StackTest, CompressedColumnExpandsWhenItFitsAgain) {
  TarrowSolitaire::setTimeMultiplier(0);
  Stack* stack = column({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 30, 350);
  ASSERT_LT(stack->getShrinkFactor(), 1);
  for (int i = 0; i < 6; ++i) stack->removeBit(stack->topBit());
  EXPECT_EQ(stack->getShrinkFactor(), 1);
}

TEST_F(StackTest, ShrinkWaitsForFlyingCardsAndRunsOnce) {
  TarrowSolitaire::setTimeMultiplier(0);
  Stack* stack = column({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 30, 300);
  ASSERT_LT(stack->getShrinkFactor(), 1);
  TarrowSolitaire::setTimeMultiplier(1);
  Stack* other = column({}, 30, 2000);
  // A card flying into a roomy column keeps the crowded column's request waiting.
  PlayingCard* flyer = card(40, true);
  layer_->addChild(flyer);
  flyer->setPosition(900, 900);
  other->addBit(flyer);
  ASSERT_GT(flyer->getNumberOfRunningActions(), 0u);
  stack->removeBit(stack->topBit());
  stack->removeBit(stack->topBit());
  EXPECT_TRUE(stack->isShrinkQueued());
  EXPECT_FALSE(stack->isShrinkScheduled()) << "waits while a card moves";
  stepFrames(120);
  EXPECT_FALSE(stack->isShrinkQueued());
  EXPECT_FALSE(stack->isShrinkScheduled());
}

TEST_F(StackTest, PortraitStepsFollowTheSpacing) {
  setScreenSize(800, 1280);
  startGame(kKlondike1Card);
  ASSERT_TRUE(TarrowSolitaire::isPortraitTable());
  Card::setCardSize({100, 150});
  struct Row {
    float spacing;
    std::vector<float> expected;
  };
  // Spacings are stretched by 1.5 when a column is made on a portrait screen.
  const Row rows[] = {
      {60, {0, 22, 67}},  // 90 > half a card: every step halved
      {16, {0, 12, 48}},  // 24 < a fifth of a card: face-up steps x 1.5
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.spacing);
    Stack* stack = Stack::initWithStartPosAndSpacing({50, 75}, {0, r.spacing});
    EXPECT_TRUE(stack->isPortraitStretched());
    stack->setFrame({0, 0, 100, 2000});
    layer_->addChild(stack);
    for (int s : {-1, 2, 3}) stack->addBit(card(s < 0 ? -s : s, s > 0));
    EXPECT_EQ(offsets(stack), r.expected);
  }
}

}  // namespace
