/*
 * Plays Clock Patience and German Clock through their deals, moves, refusals, wins and undo. In
 * the first, a card goes to the hour of its rank and turns up the next card of that hour's pile,
 * with the centre serving as the pile of the kings. In the second, cards come from a stock by way
 * of the waste, and one suit is followed until all thirteen places show it. The tests load small
 * positions so that a single rule decides each answer, and some German Clock tests call
 * undoActionFinished() after loading, before they rely on the suit in play.
 */
#include "variants/clock.h"

#include <gtest/gtest.h>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "tests/variants/state_builder.h"

namespace {

// Clock Patience numbers hour i's place 2i and its outer pile 2i + 1.
constexpr int hourNumber(int hour) {
  return ClockGame::kFirstHourNumber + 2 * (hour - 1);
}
constexpr int pileNumber(int hour) {
  return hourNumber(hour) + 1;
}
constexpr int kCentre = ClockGame::kCentreNumber;
constexpr int kKing = ClockGame::kKingNumber;
// German Clock numbers the hours 2 to 13 and the king's place 14.
constexpr int germanHour(int hour) {
  return GermanClock::kFirstHourNumber + hour - 1;
}
constexpr int kGermanStock = GermanClock::kStockNumber;
constexpr int kGermanWaste = GermanClock::kWasteNumber;
constexpr int kGermanKing = GermanClock::kKingNumber;

class ClockTest : public PositionFixture {};

TEST_F(ClockTest, ClockDealLeavesFortyEightFaceDownAndOneFaceUpInTheCentre) {
  startGame(kClockPatience);
  ClockGame* g = game<ClockGame>();
  ASSERT_NE(g, nullptr);
  // Twelve hours with a place and a pile each make 24 holders; the centre and the king's place
  // bring them to 26.
  EXPECT_EQ(BitHolder::getNumberBits(), 26);
  for (int hour = 1; hour <= 12; ++hour) {
    EXPECT_EQ(holder(hourNumber(hour)), g->getHour(hour));
    EXPECT_EQ(holder(pileNumber(hour)), g->getPile(hour));
    EXPECT_EQ(g->getHour(hour)->getUserValue(), hour);
    EXPECT_EQ(g->getHour(hour)->getCardCount(), 0);
    ASSERT_EQ(g->getPile(hour)->getCardCount(), 4);
    for (Card* card : g->getPile(hour)->cards()) EXPECT_FALSE(card->isFaceUp());
  }
  // Twelve o'clock stands upright at 0 rather than at 360 degrees, and three o'clock is a quarter
  // turn away.
  EXPECT_FLOAT_EQ(g->getHour(12)->getRotation(), 0.0f);
  EXPECT_FLOAT_EQ(g->getHour(3)->getRotation(), 90.0f);
  ASSERT_EQ(g->getCentre()->getCardCount(), 4);
  EXPECT_TRUE(g->getCentre()->topCard()->isFaceUp());
}

TEST_F(ClockTest, ClockCardsGoToTheirHourAndTurnUpThatHoursPile) {
  startGame(kClockPatience);
  ClockGame* g = game<ClockGame>();
  // Cards are listed from the bottom up, so the 5 lies on top of the centre and the 2 on top of
  // the pile at five o'clock.
  loadPosition(StateBuilder(-1)
                   .cards(kCentre, {cardOf(0, 9), cardOf(1, 13)}, false)
                   .card(kCentre, cardOf(2, 5), true)
                   .cards(pileNumber(5), {cardOf(3, 13), cardOf(0, 2)}, false)
                   .str());
  Card* five = g->getCentre()->topCard();
  EXPECT_FALSE(g->canBitMoveFromTo(five, g->getCentre(), g->getHour(4)));
  EXPECT_TRUE(g->canBitMoveFromTo(five, g->getCentre(), g->getHour(5)));
  ASSERT_TRUE(tap(five));
  EXPECT_EQ(g->getHour(5)->topCard(), five);
  EXPECT_EQ(g->getScore(), 600);
  // The card on its own hour stays; the pile at five o'clock showed its top card, a 2.
  EXPECT_FALSE(g->canBitMoveFrom(five, g->getHour(5)));
  Card* two = g->getPile(5)->topCard();
  ASSERT_TRUE(two->isFaceUp());
  ASSERT_TRUE(tap(two));
  EXPECT_EQ(g->getHour(2)->topCard(), two);
  // The pile at two o'clock is empty, so nothing turns up: the game has stopped short of the full clock.
  EXPECT_EQ(g->checkForWinner(), nullptr);
  // Neither the 5 nor the 2 turned up the centre, although the 5 came from there. That takes a
  // king, so the card left on top stays face down and can't be played.
  EXPECT_FALSE(g->getCentre()->topCard()->isFaceUp());
  EXPECT_FALSE(tap(g->getCentre()->topCard()));
}

TEST_F(ClockTest, ClockKingTurnsUpTheCentre) {
  startGame(kClockPatience);
  ClockGame* g = game<ClockGame>();
  loadPosition(
      StateBuilder(-1).card(kCentre, cardOf(0, 4), false).card(pileNumber(7), cardOf(1, 13), true).str());
  // The king leaves the pile at seven o'clock, yet the card that turns up is the centre's: what
  // counts is the place a card goes to, not the one it came from.
  ASSERT_TRUE(tap(g->getPile(7)->topCard()));
  EXPECT_EQ(g->getKingPlace()->getCardCount(), 1);
  EXPECT_TRUE(g->getCentre()->topCard()->isFaceUp());
}

TEST_F(ClockTest, ClockWonWhenEveryPlaceHoldsFour) {
  startGame(kClockPatience);
  StateBuilder s(-1);
  // Hour 13 stands for the king's place. Twelve hours of 4 cards and 3 kings make 51, which leaves
  // the fourth king on the centre as the only card to play.
  for (int hour = 1; hour <= 13; ++hour) {
    const int place = hour == 13 ? kKing : hourNumber(hour);
    for (int suit = 0; suit < (hour == 13 ? 3 : 4); ++suit) s.card(place, cardOf(suit, hour), true);
  }
  s.card(kCentre, cardOf(3, 13), true);
  loadPosition(s.str());
  const std::string before = state();
  EXPECT_EQ(cardGame()->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(topOf(kCentre)));
  EXPECT_NE(cardGame()->checkForWinner(), nullptr);
  // Undo must also work from a won game and bring back exactly the text saved before the last
  // move.
  cardGame()->undo();
  settle();
  EXPECT_EQ(state(), before);
}

TEST_F(ClockTest, GermanClockDealTurnsOneCardOntoTheWaste) {
  startGame(kGermanClock);
  GermanClock* g = game<GermanClock>();
  ASSERT_NE(g, nullptr);
  // The 15 holders are the stock, the waste, twelve hours and the king's place.
  EXPECT_EQ(BitHolder::getNumberBits(), 15);
  EXPECT_EQ(g->getStock()->getCardCount(), 51);
  ASSERT_EQ(g->getWaste()->getCardCount(), 1);
  EXPECT_TRUE(g->getWaste()->topCard()->isFaceUp());
  EXPECT_EQ(g->getCurrentSuit(), GermanClock::kNoSuit);
  EXPECT_EQ(g->getRedealsLeft(), 2);
  EXPECT_EQ(holder(kGermanKing), g->getKingPlace());
  EXPECT_EQ(g->getKingPlace()->getUserValue(), 13);
}

TEST_F(ClockTest, GermanClockFollowsOneSuitUntilEveryPlaceShowsIt) {
  startGame(kGermanClock);
  GermanClock* g = game<GermanClock>();
  // Hearts (suit 1) lie on twelve places and a black 6 on the thirteenth; the 6 of hearts on the waste
  // completes the round.
  StateBuilder s(2);
  s.card(kGermanStock, cardOf(0, 9), false);
  for (int hour = 1; hour <= 13; ++hour) {
    s.card(hour == 13 ? kGermanKing : germanHour(hour), hour == 6 ? cardOf(0, 6) : cardOf(1, hour), true);
  }
  s.card(kGermanWaste, cardOf(0, 8), true).card(kGermanWaste, cardOf(1, 6), true);
  loadPosition(s.str());
  // StateBuilder is given cards and redeals but no suit in play, so the suit is asked for only
  // after this call. Twelve of the thirteen places show suit 1, which makes it the suit to follow.
  g->undoActionFinished();
  ASSERT_EQ(g->getCurrentSuit(), 1);
  Card* spade8 = g->getWaste()->cards()[0];
  // The 8 has the right hour and the opposite colour to the 8 of hearts lying there, so only the
  // suit in play refuses it. Being covered doesn't matter to this question: the 6 lies on the card
  // now and the 9 will later, when the same move is allowed.
  EXPECT_FALSE(g->canBitMoveFromTo(spade8, g->getWaste(), g->getHour(8)))
      << "a spade while hearts are in play";

  ASSERT_TRUE(tap(g->getWaste()->topCard()));
  EXPECT_EQ(g->getHour(6)->getCardCount(), 2);
  EXPECT_EQ(g->getCurrentSuit(), GermanClock::kNoSuit);
  // The next stock card turned up on the waste by itself.
  EXPECT_EQ(g->getStock()->getCardCount(), 0);
  // The 6 left the waste and the 9 came from the stock, so the count is 2 again.
  EXPECT_EQ(g->getWaste()->getCardCount(), 2);
  EXPECT_TRUE(g->getWaste()->topCard()->isFaceUp());
  EXPECT_TRUE(g->canBitMoveFromTo(spade8, g->getWaste(), g->getHour(8))) << "any suit starts the next round";
}

TEST_F(ClockTest, GermanClockKingNeverChoosesTheSuit) {
  startGame(kGermanClock);
  GermanClock* g = game<GermanClock>();
  loadPosition(
      StateBuilder(2).card(kGermanWaste, cardOf(2, 13), true).card(kGermanStock, cardOf(0, 2), false).str());
  g->undoActionFinished();
  // No suit is in play and the king is the first card placed, yet suit 2 must not become the suit
  // to follow.
  ASSERT_TRUE(tap(g->getWaste()->topCard()));
  EXPECT_EQ(g->getKingPlace()->getCardCount(), 1);
  EXPECT_EQ(g->getCurrentSuit(), GermanClock::kNoSuit);
}

TEST_F(ClockTest, GermanClockRefusals) {
  startGame(kGermanClock);
  GermanClock* g = game<GermanClock>();
  loadPosition(StateBuilder(2)
                   .card(germanHour(3), cardOf(1, 3), true)
                   .card(kGermanWaste, cardOf(2, 3), true)
                   .card(kGermanStock, cardOf(0, 4), false)
                   .str());
  Card* red3 = g->getWaste()->topCard();
  EXPECT_FALSE(g->canBitMoveFromTo(red3, g->getWaste(), g->getHour(3))) << "red on red";
  EXPECT_FALSE(g->canBitMoveFromTo(red3, g->getWaste(), g->getHour(4))) << "wrong hour";
  // The stock card is a 4 offered to the empty hour 4, so its rank and the place are right and the
  // refusal has to come from its lying face down in the stock.
  EXPECT_FALSE(g->canBitMoveFromTo(g->getStock()->topCard(), g->getStock(), g->getHour(4))) << "face down";
}

TEST_F(ClockTest, GermanClockAllowsTwoRedeals) {
  startGame(kGermanClock);
  GermanClock* g = game<GermanClock>();
  loadPosition(StateBuilder(2).cards(kGermanWaste, {cardOf(0, 4), cardOf(3, 9)}, true).str());
  EXPECT_TRUE(g->canStillRedeal());
  EXPECT_EQ(contentsImageOf(g->getStock()), "felt_2.png");
  // Each redeal puts both waste cards back and lowers the number left, from 2 to 1 to 0, and the
  // felt follows. The two cards must be turned again before the next redeal, which is asked for on
  // an empty stock.
  for (int expected : {1, 0}) {
    ASSERT_TRUE(tapEmpty(g->getStock()));
    EXPECT_EQ(g->getRedealsLeft(), expected);
    EXPECT_EQ(contentsImageOf(g->getStock()), "felt_" + std::to_string(expected) + ".png");
    EXPECT_EQ(g->getStock()->getCardCount(), 2);
    // Turn the two cards back onto the waste.
    ASSERT_TRUE(tap(g->getStock()->topCard()));
    ASSERT_TRUE(tap(g->getStock()->topCard()));
  }
  EXPECT_FALSE(g->canStillRedeal());
  EXPECT_FALSE(tapEmpty(g->getStock()));
  // The refused tap recorded no action, so this undo takes back the last card turned onto the
  // waste and leaves 1 card in the stock.
  g->undo();
  settle();
  EXPECT_EQ(g->getStock()->getCardCount(), 1);
}

TEST_F(ClockTest, GermanClockWonWhenEveryHourHoldsFour) {
  startGame(kGermanClock);
  StateBuilder s(2);
  for (int hour = 1; hour <= 12; ++hour) {
    // Colours alternate on each hour: suits 0, 1, 3, 2 (black, red, black, red).
    const int suits[] = {0, 1, 3, 2};
    // Hour 12 stops at the black queen of suit 3, so the red queen on the waste fits on it. The
    // position holds no king at all: twelve hours of 4 cards are enough to win.
    for (int k = 0; k < (hour == 12 ? 3 : 4); ++k) s.card(germanHour(hour), cardOf(suits[k], hour), true);
  }
  s.card(kGermanWaste, cardOf(2, 12), true);
  loadPosition(s.str());
  static_cast<GermanClock*>(cardGame())->undoActionFinished();
  const std::string before = state();
  EXPECT_EQ(cardGame()->checkForWinner(), nullptr);
  ASSERT_TRUE(tap(topOf(kGermanWaste)));
  EXPECT_NE(cardGame()->checkForWinner(), nullptr);
  cardGame()->undo();
  settle();
  EXPECT_EQ(state(), before);
}

}  // namespace
