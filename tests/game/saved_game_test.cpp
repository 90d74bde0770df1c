/*
 * Saves Klondike games to the settings store and loads them into newly dealt ones. A save holds a
 * flag for a resumable game, the game number, and the states of the turns under numbered keys;
 * loading brings back the position, score and turn list so that undo still works. Tests of loading
 * deal another game after the save, so what matches afterwards must come from the store.
 */
#include <string>

#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "tests/game/klondike_positions.h"

namespace {

using namespace klondike;

class SavedGameTest : public KlondikePositionTest {
 public:
  eng::SettingsStore* store() { return eng::SettingsStore::getInstance(); }
  // A few stock turns, each one recorded turn.
  void playTurns(int n) {
    // A failed ASSERT leaves only this helper, so the calling test goes on.
    for (int i = 0; i < n; ++i) {
      Bit* top = topOf(kStock);
      ASSERT_NE(top, nullptr);
      ASSERT_TRUE(tap(top));
    }
  }
};

TEST_F(SavedGameTest, RestoresPositionScoreTurnsAndRedeals) {
  KlondikeGame* g = klondike();
  playTurns(3);
  g->setScore(1234);
  const std::string position = state();
  ASSERT_TRUE(g->saveGame());
  EXPECT_TRUE(store()->getBoolForKey("realsave", false));
  EXPECT_EQ(store()->getIntegerForKey("gameNumber", -1), kKlondike1Card);

  KlondikeGame* restored = klondike();
  // Two equal deals would make the comparison after loading pass without proving anything.
  ASSERT_NE(state(), position);
  ASSERT_TRUE(restored->loadGame());
  restored->undoActionFinished();
  settle();
  EXPECT_EQ(state(), position);
  EXPECT_EQ(restored->getScore(), 1234);
  EXPECT_EQ(restored->getTurnCount(), 3);
  // The list holds the start turn as well, hence 3 + 1.
  EXPECT_EQ(restored->getTurns().size(), 4u);
  for (int i = 0; i < 3; ++i) restored->undo();
  settle();
  EXPECT_EQ(restored->getTurnCount(), 0);
  EXPECT_EQ(serialsOf(kWaste).size(), 0u) << "undo reaches the deal";
}

TEST_F(SavedGameTest, WonGameIsNotResumable) {
  KlondikeGame* g = klondike();
  ASSERT_TRUE(g->saveGame());
  ASSERT_TRUE(store()->getBoolForKey("realsave", false));
  // Four full foundations.
  StateBuilder won(-1);
  for (int suit = 0; suit < 4; ++suit) {
    for (int rank = 1; rank <= 13; ++rank) won.card(kFoundation + suit, cardOf(suit, rank), true);
  }
  loadPosition(won.str());
  ASSERT_NE(g->checkForWinner(), nullptr);
  ASSERT_TRUE(g->saveGame());
  // Saving a won game succeeds but clears the flag; the default true makes a missing key fail as
  // well.
  EXPECT_FALSE(store()->getBoolForKey("realsave", true));
  KlondikeGame* next = klondike();
  EXPECT_FALSE(next->loadGame());
}

TEST_F(SavedGameTest, AnotherGameNumberIsNotLoaded) {
  KlondikeGame* g = klondike(kKlondike1Card);
  playTurns(1);
  ASSERT_TRUE(g->saveGame());
  KlondikeGame* other = klondike(kKlondike3Card);
  const std::string dealt = state();
  // The game start records its own number; the saved game's number is what the store held before.
  store()->setIntegerForKey("gameNumber", kKlondike1Card);
  EXPECT_FALSE(other->loadGame());
  EXPECT_EQ(state(), dealt);
  // With the number matching, the same save loads, so the number alone caused the refusal.
  store()->setIntegerForKey("gameNumber", kKlondike3Card);
  EXPECT_TRUE(other->loadGame());
}

// A shorter save after a longer one must not bring back the longer one's turns.
TEST_F(SavedGameTest, StaleTurnsOfAnEarlierSaveAreNeverRead) {
  KlondikeGame* g = klondike();
  playTurns(6);
  ASSERT_TRUE(g->saveGame());
  KlondikeGame* shorter = klondike();
  playTurns(2);
  ASSERT_TRUE(shorter->saveGame());
  // Six turns and the start filled key0 to key6; two turns and the start need only key0 to key2.
  EXPECT_FALSE(store()->hasKey("key5")) << "entries past the new save are removed";

  KlondikeGame* restored = klondike();
  ASSERT_TRUE(restored->loadGame());
  EXPECT_EQ(restored->getTurns().size(), 3u);
  for (int i = 0; i < 5; ++i) restored->undo();
  settle();
  EXPECT_EQ(restored->getTurnCount(), 0);
  EXPECT_EQ(state(), restored->firstTurnState());
}

TEST_F(SavedGameTest, RepeatedStatesAreSavedOnceAndTheNumberingStaysDense) {
  KlondikeGame* g = klondike();
  playTurns(1);
  // A turn that changed nothing repeats the state before it.
  g->endTurn();
  playTurns(1);
  ASSERT_EQ(g->getTurns().size(), 4u);
  ASSERT_TRUE(g->saveGame());
  // Start, turn, repeat, turn are four entries, and dropping the repeat leaves key0 to key2.
  EXPECT_EQ(store()->getIntegerForKey("numTurns", -1), 3);
  EXPECT_NE(store()->getStringForKey("key1"), store()->getStringForKey("key0"));
  KlondikeGame* restored = klondike();
  ASSERT_TRUE(restored->loadGame());
  EXPECT_EQ(restored->getTurns().size(), 3u);
  // The count of played turns stays 3, so after a dropped repeat it is no longer one less than the
  // list size.
  EXPECT_EQ(restored->getTurnCount(), 3);
}

TEST_F(SavedGameTest, SavesDoNotNest) {
  KlondikeGame* g = klondike();
  EXPECT_FALSE(CardGame::isSavingOrLoading());
  ASSERT_TRUE(g->saveGame());
  EXPECT_FALSE(CardGame::isSavingOrLoading());
}

// Vegas pays its stake for a new deal, never for the game restored at program start.
TEST_F(SavedGameTest, VegasChargesANewDealButNotARestoredOne) {
  StatTracking::setStat(statCash, 1000);
  startGame(kVegasSolitaire);
  auto* g = game<KlondikeGame>();
  // The stake is 52: 1000 - 52 = 948, and the last deal takes it again, 948 - 52 = 896.
  EXPECT_EQ(g->getScore(), 948);
  EXPECT_EQ(StatTracking::getStat(statCash), 948);
  EXPECT_EQ(g->getStock()->getContentsSprite() ? g->getStock()->getContentsSprite()->getName() : "",
            "felt_0.png");
  ASSERT_TRUE(tap(topOf(kStock)));
  ASSERT_TRUE(g->saveGame());

  // Must be set before the game starts, because the start is what charges the stake.
  table()->setInitialising(true);
  startGame(kVegasSolitaire);
  auto* restored = game<KlondikeGame>();
  EXPECT_EQ(StatTracking::getStat(statCash), 948) << "no stake while the table restores its game";
  ASSERT_TRUE(restored->loadGame());
  table()->setInitialising(false);
  EXPECT_EQ(restored->getScore(), 948);
  startGame(kVegasSolitaire);
  EXPECT_EQ(StatTracking::getStat(statCash), 896);
}

}  // namespace
