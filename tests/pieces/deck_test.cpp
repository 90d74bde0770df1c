/*
 * Checks Deck and MultiDeck by building them on the fixture's layer, changing them through their
 * public calls and comparing the resulting card order. Several tests fill a deck through deckOf,
 * bottom card first, and read it back through serials, which folds order and facing into one list
 * of signed numbers. The last test also steps frames, because a MultiDeck lays out its cards only
 * after a delay.
 */
#include "pieces/deck.h"

#include <vector>

#include "pieces/dragged_stack.h"
#include "pieces/multi_deck.h"
#include "pieces/stack.h"
#include "tests/pieces/pieces_fixture.h"

namespace {

class DeckTest : public PiecesFixture {
 public:
  Deck* deckOf(const std::vector<int>& serials, bool faceUp) {
    Deck* deck = Deck::create();
    layer_->addChild(deck);
    for (int s : serials) deck->addCard(card(s, faceUp));
    return deck;
  }
  static std::vector<int> serials(const Deck* deck) {
    std::vector<int> out;
    // A face-down card is listed as its negated serial, so {-5, 6} means card 5 face down below
    // card 6 face up.
    for (Card* c : deck->cards()) out.push_back(c->isFaceUp() ? c->getSerialNumber() : -c->getSerialNumber());
    return out;
  }
};

TEST(DeckBadge, FrameNames) {
  EXPECT_EQ(Deck::badgeFrameName(100), "b99p.png");
  EXPECT_EQ(Deck::badgeFrameName(99), "b99.png");
  EXPECT_EQ(Deck::badgeFrameName(7), "b07.png");
  EXPECT_EQ(Deck::badgeFrameName(0), "b00.png");
}

TEST_F(DeckTest, BadgeShowsOnlyAboveOneCard) {
  TarrowSolitaire::pref_setPreference(prefShowCounts, true);
  Deck* deck = deckOf({}, false);
  // With counts on, even an empty deck owns a badge that is merely hidden; turning counts off
  // removes it, so the getter then returns null.
  ASSERT_NE(deck->getCountBadge(), nullptr);
  EXPECT_FALSE(deck->getCountBadge()->isVisible());
  deck->addCard(card(1, false));
  EXPECT_FALSE(deck->getCountBadge()->isVisible());
  deck->addCard(card(2, false));
  EXPECT_TRUE(deck->getCountBadge()->isVisible());
  deck->showCount(false);
  EXPECT_EQ(deck->getCountBadge(), nullptr);
}

TEST_F(DeckTest, PlayingCardsComeInAscendingOrderPerCopy) {
  Deck* two = Deck::initWithPlayingCards(2);
  ASSERT_EQ(two->getCardCount(), 104);
  EXPECT_EQ(two->cards().at(0)->getSerialNumber(), 1);
  EXPECT_EQ(two->cards().at(51)->getSerialNumber(), 52);
  // The copies lie one after the other, not mixed: index 51 ends the first copy with 52 and index
  // 52 starts again at 1.
  EXPECT_EQ(two->cards().at(52)->getSerialNumber(), 1);
  Deck* range = Deck::initWithRangeOfCards(5, 7, 1);
  EXPECT_EQ(serials(range), (std::vector<int>{-5, -6, -7}));
}

TEST_F(DeckTest, FlipTurnsTheWasteIntoAStock) {
  Deck* waste = deckOf({10, 20, 30}, true);
  // Flipping reverses the order and turns each card, so the old bottom card 10 ends on top; a
  // second flip undoes both.
  waste->flip();
  EXPECT_EQ(serials(waste), (std::vector<int>{-30, -20, -10}));
  EXPECT_EQ(waste->topCard()->getSerialNumber(), 10);
  waste->flip();
  EXPECT_EQ(serials(waste), (std::vector<int>{10, 20, 30}));
}

TEST_F(DeckTest, ShuffleKeepsTheCardsAndLeavesOneCardAlone) {
  Deck* one = deckOf({9}, false);
  one->shuffle();
  EXPECT_EQ(serials(one), (std::vector<int>{-9}));
  Deck* full = Deck::initWithPlayingCards(1);
  full->shuffle();
  std::vector<int> seen = serials(full);
  std::sort(seen.begin(), seen.end());
  // The cards read as negatives, so sorting puts -52 at index 0 and -1 at index 51. A lost or
  // doubled card would break the sequence.
  for (int i = 0; i < 52; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], -(52 - i));
}

TEST_F(DeckTest, OnlyTheShownCardCanBeDragged) {
  Deck* deck = deckOf({1, 2, 3}, true);
  Card* bottom = deck->cards().at(0);
  EXPECT_EQ(deck->canDragBit(bottom), nullptr);
  Card* top = deck->topCard();
  EXPECT_EQ(deck->canDragBit(top), top);
  // A granted drag takes the card out of the deck at once, so card 2 is the one shown until the
  // drag is cancelled.
  EXPECT_EQ(deck->getCardCount(), 2);
  EXPECT_EQ(deck->shownCard()->getSerialNumber(), 2);
  deck->cancelDragBit(top);
  EXPECT_EQ(serials(deck), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(deck->shownCard(), top);
}

TEST_F(DeckTest, DroppedRunIsAddedInItsOrder) {
  Stack* stack = Stack::initWithStartPosAndSpacing({50, 75}, {0, 30});
  stack->setFrame({0, 0, 100, 600});
  // Without this only the top card could be lifted, and no run would reach the deck.
  stack->setDragsRuns(true);
  layer_->addChild(stack);
  for (int s : {11, 12, 13}) stack->addBit(card(s, true));
  Bit* run = stack->canDragBit(stack->cards().at(0));
  ASSERT_NE(dynamic_cast<DraggedStack*>(run), nullptr);
  Deck* deck = deckOf({}, true);
  EXPECT_TRUE(deck->dropBitAtPoint(run, {}));
  EXPECT_EQ(serials(deck), (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(deck->topCard()->getSerialNumber(), 13);
  EXPECT_EQ(run->getParent(), nullptr) << "the empty run leaves the table";
}

TEST_F(DeckTest, RemoveAllCardsEmptiesTheDeckInOrder) {
  Deck* deck = deckOf({4, 5, 6}, true);
  eng::RefVector<Card> all = deck->removeAllCards();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all.at(0)->getSerialNumber(), 4);
  EXPECT_EQ(all.at(2)->getParent(), nullptr);
  EXPECT_TRUE(deck->empty());
  EXPECT_EQ(deck->shownCard(), nullptr);
}

// A burst of changes within the redisplay delay is shown once.
TEST_F(DeckTest, MultiDeckCoalescesABurstIntoOneRedisplay) {
  MultiDeck* waste = MultiDeck::create();
  layer_->addChild(waste);
  waste->setShowMultiple(true);
  for (int s : {1, 2, 3}) waste->addCard(card(s, true));
  EXPECT_TRUE(waste->isPending());
  // Three additions leave one running action, so the later two joined the pending redisplay.
  EXPECT_EQ(waste->getNumberOfRunningActions(), 1u);
  stepFrames(12);
  EXPECT_FALSE(waste->isPending());
  EXPECT_EQ(waste->shownCard()->getSerialNumber(), 3);
  const float centre = Card::cardCenter().x;
  const float step = waste->getContentSize().width / MultiDeck::kFanSteps;
  EXPECT_FLOAT_EQ(waste->cards().at(1)->getPositionX(), centre + std::floor(step));
  // The offset is rounded down after multiplying: a step of 12.6 gives 12 for the card below the
  // top and 25, not 24, for the next one.
  EXPECT_FLOAT_EQ(waste->cards().at(0)->getPositionX(), centre + std::floor(2 * step));
  EXPECT_EQ(waste->topCard()->getLocalZOrder(), MultiDeck::kTopZ);
}

}  // namespace
