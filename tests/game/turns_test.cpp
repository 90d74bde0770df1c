/*
 * Covers what happens around a turn in Klondike: points for a move, undo, refused moves, paid
 * hints, the automatic move, and hiding the table. Score tests call the scoring functions directly
 * or through a game, where the cash variant also writes its score to a statistic. The turn tests
 * load small positions, tap cards and compare state strings, calling settle where a move has to
 * finish before the table is read.
 */
#include <string>

#include "pieces/deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "tests/game/klondike_positions.h"

namespace {

using namespace klondike;

// Direction matters: 2 to 3 earns 500 while 3 to 2 costs 750. A move from 2 to 2, or from a role
// without points such as 7, scores 0.
TEST(Scoring, StandardPointsByRoles) {
  struct Row {
    int from, to, points;
  };
  const Row rows[] = {
      {1, 5, 250}, {1, 4, 250}, {4, 2, 250},  {5, 2, 250},  {4, 3, 500},  {1, 3, 500},
      {5, 3, 500}, {2, 3, 500}, {6, 2, 1500}, {6, 3, 1000}, {3, 2, -750}, {2, 4, 250},
      {2, 2, 0},   {3, 3, 0},   {2, 5, 0},    {7, 2, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(CardGame::standardPoints(r.from, r.to), r.points) << r.from << "->" << r.to;
}

TEST(Scoring, CashPointsByRoles) {
  EXPECT_EQ(CardGame::cashPoints(2, 3), 5);
  EXPECT_EQ(CardGame::cashPoints(3, 2), -5);
  // Unlike the standard points, a move from role 3 to role 3 costs here.
  EXPECT_EQ(CardGame::cashPoints(3, 3), -5);
  EXPECT_EQ(CardGame::cashPoints(5, 2), 0);
}

class TurnsTest : public KlondikePositionTest {};

TEST_F(TurnsTest, StandardScoreNeverGoesBelowZero) {
  KlondikeGame* g = klondike();
  struct Row {
    int before, after;
  };
  // A foundation card going back to a column costs 750: 1000 leaves 250, and 500 would give -250
  // but stops at 0.
  for (const Row& r : {Row{500, 0}, Row{1000, 250}, Row{0, 0}}) {
    g->setScore(r.before);
    g->score(nullptr, g->getFoundation(0), g->getColumn(0));
    EXPECT_EQ(g->getScore(), r.after) << r.before;
  }
}

TEST_F(TurnsTest, CashScoreFollowsTheCashStatistic) {
  StatTracking::setStat(statCash, 1000);
  startGame(kVegasSolitaire);
  auto* g = game<KlondikeGame>();
  EXPECT_EQ(g->getScore(), 948);
  g->score(nullptr, g->getFoundation(0), g->getColumn(0));
  EXPECT_EQ(g->getScore(), 943);
  EXPECT_EQ(StatTracking::getStat(statCash), 943);
  g->score(nullptr, g->getColumn(0), g->getFoundation(1));
  EXPECT_EQ(StatTracking::getStat(statCash), 948);
}

TEST_F(TurnsTest, UndoRightAfterTheStartDoesNothing) {
  KlondikeGame* g = klondike();
  const std::string dealt = state();
  g->undo();
  EXPECT_EQ(state(), dealt);
  EXPECT_EQ(g->getTurnCount(), 0);
  // The single entry is the start turn, which undo keeps.
  EXPECT_EQ(g->getTurns().size(), 1u);
}

TEST_F(TurnsTest, TwoMovesAndTwoUndosComeBackToTheDeal) {
  KlondikeGame* g = klondike();
  // Kings and aces where the moves can be made: a king to an empty column and a stock turn.
  loadPosition(StateBuilder(-1)
                   .cards(kStock, {30, 31}, false)
                   .cards(kColumn + 0, {20, 13}, true)
                   .card(kColumn + 1, 1, true)
                   .str());
  g->setScore(0);
  // The start turn carries its own score, so it is zeroed too before undo goes back to it.
  g->turns().front()->score = 0;
  const std::string start = state();
  ASSERT_TRUE(tap(topOf(kStock)));
  ASSERT_TRUE(tap(topOf(kColumn + 1)));
  EXPECT_EQ(g->getTurnCount(), 2);
  // The stock turn scores nothing and the ace going to a foundation scores 500.
  EXPECT_EQ(g->getScore(), 500);
  g->undo();
  g->undo();
  settle();
  EXPECT_EQ(state(), start);
  EXPECT_EQ(g->getScore(), 0);
  g->undo();
  EXPECT_EQ(state(), start);
  EXPECT_EQ(g->getTurnCount(), 0);
}

TEST_F(TurnsTest, SettingThePlayersAgainLeavesOneStartTurnAndANewIdentifier) {
  KlondikeGame* g = klondike();
  ASSERT_TRUE(tap(topOf(kStock)));
  const int id = g->getGameId();
  g->setNumberOfPlayers(1);
  g->setNumberOfPlayers(1);
  // Setting the players starts the turn list over, so the stock turn is gone, and the second call
  // does not add another player.
  EXPECT_EQ(g->getTurns().size(), 1u);
  EXPECT_EQ(g->getNumberOfPlayers(), 1);
  EXPECT_EQ(g->getPlayer(0)->getName(), "Player1");
  EXPECT_NE(g->getGameId(), id);
  EXPECT_GE(g->getGameId(), 0);
}

TEST_F(TurnsTest, PlacingACardThatIsNotInItsHolderIsRefused) {
  KlondikeGame* g = klondike();
  const std::string before = state();
  Bit* card = topOf(kColumn + 3);
  // The card lies in column 3, not in the named source column 0. The refusal must leave the table
  // untouched and the game not busy.
  EXPECT_FALSE(g->animateAndPlaceBitFromTo(card, g->getColumn(0), g->getColumn(1)));
  EXPECT_FALSE(g->animateAndPlaceBitFromTo(nullptr, g->getColumn(3), g->getColumn(1)));
  EXPECT_EQ(state(), before);
  EXPECT_FALSE(g->isBusy());
}

TEST_F(TurnsTest, HintsChargeTheScore) {
  KlondikeGame* g = klondike();
  // Three cards that can each move: three aces onto empty foundations.
  const std::string three = StateBuilder(-1)
                                .card(kColumn + 0, 1, true)
                                .card(kColumn + 1, 14, true)
                                .card(kColumn + 2, 27, true)
                                .str();
  struct Row {
    int before, after;
  };
  // The rows fit a charge of 100 per hinted card, taken only while the score is above 100: 350
  // drops to 250, 150 and 50, whereas 150 pays once and 100 nothing.
  for (const Row& r : {Row{100, 100}, Row{350, 50}, Row{150, 50}}) {
    loadPosition(three);
    g->setScore(r.before);
    EXPECT_TRUE(g->playerHint());
    EXPECT_EQ(g->getScore(), r.after) << r.before;
    settle();
  }
  StatTracking::setStat(statCash, 1000);
  startGame(kVegasSolitaire);
  auto* vegas = game<KlondikeGame>();
  loadPosition(three);
  vegas->setScore(20);
  EXPECT_TRUE(vegas->playerHint());
  // The cash game charges 5 for each of the three cards: 20 - 15 = 5.
  EXPECT_EQ(vegas->getScore(), 5);
}

TEST_F(TurnsTest, AWigglingCardIsNotRestarted) {
  KlondikeGame* g = klondike();
  loadPosition(StateBuilder(-1).card(kColumn, 1, true).str());
  Bit* ace = topOf(kColumn);
  g->featureSprite(ace);
  ASSERT_EQ(ace->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(ace->getRaiseDelay(), CardGame::kHintRaiseDelay);
  // A few frames put the card in mid-wiggle, so a restart would show as a second action or a jump
  // in rotation.
  stepFrames(3);
  const float midWiggle = ace->getRotation();
  g->featureSprite(ace);
  EXPECT_EQ(ace->getNumberOfRunningActions(), 1u);
  EXPECT_FLOAT_EQ(ace->getRotation(), midWiggle);
}

TEST_F(TurnsTest, AutoMoveSendsTheFoundationCardAndSearchesAgain) {
  KlondikeGame* g = klondike();
  loadPosition(StateBuilder(-1).cards(kColumn, {43, 1}, true).str());
  // The search records the source and target that autoMove uses, so it has to run first.
  g->isThereAMove(nullptr);
  ASSERT_TRUE(g->isAutoMoveAvailable());
  EXPECT_EQ(g->getAutoMoveSource(), kColumn);
  // Every empty foundation takes the ace; the last one found is the target.
  EXPECT_EQ(g->getAutoMoveTarget(), kFoundation + 3);
  g->autoMove();
  settle();
  EXPECT_EQ(serialsOf(kFoundation + 3), std::vector<int>{1});
  EXPECT_EQ(g->getTurnCount(), 1);
  EXPECT_FALSE(g->isAutoMoveAvailable()) << "the four of spades goes nowhere";
}

}  // namespace

namespace {

using namespace klondike;

class HiddenCardsTest : public KlondikePositionTest {};

// A menu covers the table: the cards are hidden, and a face set chosen meanwhile shows on their return.
TEST_F(HiddenCardsTest, FaceSetChosenWhileHiddenIsShownAfterwards) {
  KlondikeGame* g = klondike();
  // Starting from set 3 makes the later choice of 1 a real change.
  ASSERT_EQ(table()->getDeck(), 3);
  auto* top = dynamic_cast<PlayingCard*>(topOf(kColumn));
  ASSERT_NE(top, nullptr);
  top->createFront();
  EXPECT_EQ(top->getName(), PlayingCard::frontFrameName(top->getSerialNumber(), 3));
  g->hideAllCards();
  EXPECT_TRUE(g->areCardsHidden());
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) EXPECT_FALSE(BitHolder::getUndoBitFor(i)->isVisible());
  EXPECT_TRUE(table()->selectDeck(1));
  EXPECT_FALSE(table()->selectDeck(1)) << "the same choice again changes nothing";
  g->showAllCards();
  EXPECT_FALSE(g->areCardsHidden());
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) EXPECT_TRUE(BitHolder::getUndoBitFor(i)->isVisible());
  EXPECT_EQ(top->getName(), PlayingCard::frontFrameName(top->getSerialNumber(), 1));
}

}  // namespace
