#include <string>

#include "pieces/bit_holder.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/menu_bit.h"
#include "pieces/stack.h"
#include "tests/pieces/pieces_fixture.h"

namespace {

TEST(SerialArithmetic, SuitRankColourAndPokerRank) {
  struct Row {
    int serial, suit, rank, colour, poker;
  };
  const Row rows[] = {
      {1, 0, 1, 1, 14},   {13, 0, 13, 1, 13}, {14, 1, 1, 0, 14},  {26, 1, 13, 0, 13}, {27, 2, 1, 0, 14},
      {39, 2, 13, 0, 13}, {40, 3, 1, 1, 14},  {52, 3, 13, 1, 13}, {2, 0, 2, 1, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.serial);
    EXPECT_EQ(serial::suitOf(r.serial), r.suit);
    EXPECT_EQ(serial::rankOf(r.serial), r.rank);
    EXPECT_EQ(serial::colorOf(r.serial), r.colour);
    EXPECT_EQ(serial::pokerRankOf(r.serial), r.poker);
  }
}

TEST(FaceSets, FrontFrameNames) {
  struct Row {
    int faceSet;
    const char* name;
  };
  for (const Row& r : {Row{0, "27.png"}, Row{1, "c27.png"}, Row{2, "27.png"}, Row{3, "i27.png"},
                       Row{4, "ii27.png"}, Row{5, "e27.png"}, Row{9, "27.png"}}) {
    EXPECT_EQ(PlayingCard::frontFrameName(27, r.faceSet), r.name) << r.faceSet;
  }
}

class PieceTest : public PiecesFixture {};

TEST_F(PieceTest, CardStartsFaceDownRegisteredAndSized) {
  PlayingCard* c = PlayingCard::initWithSerialNumber(40);
  EXPECT_FALSE(c->isFaceUp());
  EXPECT_EQ(c->getTag(), Card::kCardTag);
  EXPECT_TRUE(TarrowSolitaire::isTouchable(c));
  EXPECT_EQ(c->suit(), 3);
  EXPECT_FLOAT_EQ(c->getContentSize().width * c->getScaleX(), 100);
  EXPECT_FLOAT_EQ(c->getContentSize().height * c->getScaleY(), 150);
}

TEST_F(PieceTest, SmallCardsPreferenceScalesTheCardSize) {
  TarrowSolitaire::pref_setPreference(prefSmallCards, true);
  Card::setCardSize({60, 90});
  TarrowSolitaire::pref_setPreference(prefSmallCards, false);
  EXPECT_FLOAT_EQ(Card::cardSize().width, 45);
  EXPECT_FLOAT_EQ(Card::cardSize().height, 67.5f);
  EXPECT_EQ(Card::getCardScaleX(), 0) << "the next card sets the scale again";
}

TEST_F(PieceTest, CustomBackIsKeptButNotComposedWhileItsPreferenceIsOff) {
  TarrowSolitaire::pref_setPreference(prefCustomBack, false);
  eng::SpriteFrame* picture = eng::SpriteFrame::create("tws_cardback.png", {0, 0, 64, 96});
  ASSERT_NE(picture, nullptr);
  Card::setCustomBack(picture);
  EXPECT_EQ(Card::getCustomBackPicture(), picture);
  EXPECT_EQ(Card::getComposedBack(), nullptr);
  EXPECT_NE(Card::cardBack(), Card::getCustomBackPicture());
  Card::setCustomBack(nullptr);
}

TEST_F(PieceTest, PrettyTurnOfAFaceUpCardDoesNothing) {
  PlayingCard* c = card(5, true);
  layer_->addChild(c);
  c->setFaceUpPretty(true);
  EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(c->getRaiseDelay(), 0);
  c->setFaceUpPretty(false);
  EXPECT_FALSE(c->isFaceUp()) << "the flag changes at once";
  EXPECT_GT(c->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(c->getRaiseDelay(), Card::kTurnRaiseDelay);
}

TEST_F(PieceTest, RegistryNumbersAndOutOfRangeLookups) {
  Deck* a = Deck::create();
  Deck* b = Deck::create();
  EXPECT_EQ(a->getHolderNumber(), 0);
  EXPECT_EQ(b->getHolderNumber(), 1);
  EXPECT_EQ(BitHolder::getUndoBitFor(1), b);
  EXPECT_EQ(BitHolder::getUndoBitFor(-1), nullptr);
  EXPECT_EQ(BitHolder::getUndoBitFor(BitHolder::getNumberBits()), nullptr);
  BitHolder::removeFromUndo(a);
  EXPECT_EQ(BitHolder::getUndoBitFor(0), b);
  EXPECT_EQ(b->getHolderNumber(), 1) << "stored numbers do not change";
}

TEST_F(PieceTest, PieceInsideADraggedRunHasNoHolder) {
  Stack* stack = Stack::initWithStartPosAndSpacing({50, 75}, {0, 30});
  layer_->addChild(stack);
  stack->setFrame({0, 0, 100, 600});
  stack->setDragsRuns(true);
  PlayingCard* low = card(8, true);
  PlayingCard* high = card(20, true);
  stack->addBit(low);
  stack->addBit(high);
  EXPECT_EQ(low->getHolder(), stack);
  auto* run = dynamic_cast<DraggedStack*>(stack->canDragBit(low));
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(low->getHolder(), nullptr);
  EXPECT_EQ(run->getHolder(), stack);
  stack->cancelDragBit(run);
  EXPECT_EQ(low->getHolder(), stack);
  EXPECT_EQ(stack->getCardCount(), 2);
}

TEST_F(PieceTest, PickingUpRemembersTheFirstZOrderAndKeepsALaterOne) {
  PlayingCard* c = card(3, true);
  layer_->addChild(c, 4);
  c->setPickedUp(true);
  EXPECT_EQ(c->getLocalZOrder(), Bit::kLiftedZ);
  c->setPickedUp(true);
  c->setPickedUp(false);
  EXPECT_EQ(c->getLocalZOrder(), 4);
  c->setPickedUp(true);
  c->setLocalZOrder(77);
  c->setPickedUp(false);
  EXPECT_EQ(c->getLocalZOrder(), 77);
}

TEST_F(PieceTest, HighlightIsMadeOnceAndRemovedOnce) {
  Deck* deck = Deck::create();
  layer_->addChild(deck);
  const size_t before = deck->getChildrenCount();
  deck->setHighlighted(false);
  EXPECT_EQ(deck->getChildrenCount(), before);
  deck->setHighlighted(true);
  deck->setHighlighted(true);
  EXPECT_EQ(deck->getChildrenCount(), before + 1);
  deck->setHighlighted(false);
  EXPECT_EQ(deck->getChildrenCount(), before);
}

TEST_F(PieceTest, MenuBitIsPlacedOnWholePoints) {
  MenuBit* bit = MenuBit::menuBitInSuperLayer(layer_, "ip_undo.png", 7, {0, 0, 40, 20}, {10.7f, 20.2f});
  ASSERT_NE(bit, nullptr);
  EXPECT_EQ(bit->getPosition(), eng::Vec2(10, 20));
  EXPECT_EQ(bit->getTag(), 7);
  EXPECT_TRUE(TarrowSolitaire::isTouchable(bit));
  EXPECT_EQ(MenuBit::labelMenuBitInSuperLayer(layer_, "x.png", "label", 1, {}, {}), nullptr);
}

}  // namespace
