// Loading, storing and resetting the statistics through a real settings file.

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "stats_fixture.h"

namespace stats_test {
namespace {

constexpr int kKlondike = 1;
constexpr int kFreecell = 3;
// The expected keys below spell this index out as 53, as in Streak53, so they have to change
// together with the number of games.
constexpr int kLastGame = StatTracking::kGameCount - 1;

TEST_F(StatsTest, FreshInstallationHasDefaults) {
  for (int stat = 0; stat < StatTracking::kStatCount; ++stat) {
    const auto s = static_cast<statsTracked>(stat);
    // Cash starts at 1000 and wallpaper at 1; the other statistics start at 0.
    const int expected = s == statCash ? 1000 : s == statWallpaper ? 1 : 0;
    EXPECT_EQ(StatTracking::getStat(s), expected) << StatTracking::nameForStat(s, false);
  }
  for (int game = 0; game < StatTracking::kGameCount; ++game) {
    // The empty record is a marker and not 0, because a shorter time wins and no time could ever
    // beat 0.
    EXPECT_EQ(StatTracking::getBestTimeForGame(game), StatTracking::kNoBestTime) << "game " << game;
    EXPECT_EQ(StatTracking::getHighScoreForGame(game), 0);
    EXPECT_FALSE(StatTracking::getFavoriteForGame(game));
  }
  EXPECT_EQ(StatTracking::lastWonGame(), -1);
  EXPECT_FALSE(StatTracking::isDirty());
  // Loading alone leaves nothing to write.
  EXPECT_FALSE(StatTracking::writeStats());
}

TEST_F(StatsTest, WinRecordsKeepTheBestScoreAndFewestSeconds) {
  // The shell's win step: a better score or a shorter time replaces the record.
  auto win = [](int game, int score, int seconds) {
    // incStat takes no game argument and credits the game in play, so this has to be set before
    // the win is counted.
    gGameInPlay = game;
    StatTracking::incStat(statGamesWon);
    if (score > StatTracking::getHighScoreForGame(game)) {
      StatTracking::setHighScoreForGame(game, score);
    }
    // A first win needs no special case: kNoBestTime is larger than the 300 seconds of the first
    // row, so that time replaces it.
    if (seconds < StatTracking::getBestTimeForGame(game)) {
      StatTracking::setBestTimeForGame(game, seconds);
    }
  };
  struct Row {
    int score;
    int seconds;
    int bestScore;
    int bestTime;
  };
  // The rows build on each other. The second win is faster but scores less, so only the time
  // drops, from 300 to 200; the third raises only the score, to 900; the fourth equals both
  // records and changes nothing.
  for (const Row& row : std::vector<Row>{
           {500, 300, 500, 300}, {400, 200, 500, 200}, {900, 250, 900, 200}, {900, 200, 900, 200}}) {
    win(kFreecell, row.score, row.seconds);
    EXPECT_EQ(StatTracking::getHighScoreForGame(kFreecell), row.bestScore);
    EXPECT_EQ(StatTracking::getBestTimeForGame(kFreecell), row.bestTime);
  }
  EXPECT_EQ(StatTracking::getBestTimeForGame(kKlondike), StatTracking::kNoBestTime);
  ASSERT_TRUE(StatTracking::writeStats());
  // Memory is cleared and the store reopened before loading, so the values checked next can only
  // have come from the file.
  StatTracking::resetCurrentGanmeStats();
  reopenStore();
  StatTracking::startStats();
  EXPECT_EQ(StatTracking::getHighScoreForGame(kFreecell), 900);
  EXPECT_EQ(StatTracking::getBestTimeForGame(kFreecell), 200);
}

TEST_F(StatsTest, EverythingRoundTripsThroughTheFileOnDisk) {
  gGameInPlay = kFreecell;
  StatTracking::incStat(statGamesStarted);
  StatTracking::incStat(statGamesWon);
  StatTracking::incStat(statTotalTime);
  StatTracking::setStat(statCash, 777);
  StatTracking::setStat(statWallpaper, 6);
  StatTracking::setStat(statScore, -15);
  StatTracking::setStat(statWorldRank, 42);
  // Every per-game table, at the first, a middle and the last catalogue game.
  for (int game : {0, kFreecell, kLastGame}) {
    // The setStat calls below carry no game number and store under the game in play. Each table
    // gets its own base plus the game number, so a value in the wrong table or under the wrong
    // game is noticed: Freecell has 23 wins but 33 losses.
    gGameInPlay = game;
    StatTracking::setHighScoreForGame(game, 1000 + game);
    StatTracking::setBestTimeForGame(game, 60 + game);
    StatTracking::setStat(statGamesStarted, 10 + game);
    StatTracking::setStat(statGamesWon, 20 + game);
    StatTracking::setStat(statGamesLost, 30 + game);
    StatTracking::setStat(statTotalTime, 40 + game);
    StatTracking::setFavoriteForGame(game, true);
    StatTracking::incWinnableForGame(game);
    StatTracking::incWinnableForGame(game);
  }
  gGameInPlay = kLastGame;
  // These two wins come on top of the 20 + 53 set in the loop, which makes the 75 expected under
  // Wins53. They also give the last game its streak of 2.
  StatTracking::incStat(statGamesWon);
  StatTracking::incStat(statGamesWon);
  ASSERT_TRUE(StatTracking::writeStats());
  EXPECT_FALSE(StatTracking::isDirty());

  // The values sit on disk under their keys.
  reopenStore();
  struct Key {
    const char* key;
    int value;
  };
  for (const Key& k : std::vector<Key>{{"ca", 777},
                                       {"frrank", 6},
                                       {"sc", -15},
                                       {"wrlrank", 42},
                                       {"streakat", 2},
                                       {"lastwon", kLastGame},
                                       {"HighScore3", 1003},
                                       {"BestTime3", 63},
                                       {"Starts3", 13},
                                       {"Wins3", 23},
                                       {"Losses3", 33},
                                       {"Time3", 43},
                                       {"Streak53", 2},
                                       {"Favorite0", 1},
                                       {"Winnable53", 2},
                                       {"Wins53", 75},
                                       {"Wins4", 0}}) {
    // The fallback -99999 matches none of the expected values, so an absent key cannot pass. This
    // matters most for Wins4, which shows that a game without wins has its 0 written out.
    EXPECT_EQ(settings().getIntegerForKey(k.key, -99999), k.value) << k.key;
  }

  // And a fresh load brings them all back.
  StatTracking::resetCurrentGanmeStats();
  // The reset has marked the statistics as changed. Dropping the mark leaves no pending write that
  // could put the cleared values over the stored ones.
  StatTracking::resetDirty();
  StatTracking::startStats();
  EXPECT_EQ(StatTracking::getStat(statCash), 777);
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 6);
  EXPECT_EQ(StatTracking::lastWonGame(), kLastGame);
  for (int game : {0, kFreecell, kLastGame}) {
    SCOPED_TRACE(testing::Message() << "game " << game);
    EXPECT_EQ(StatTracking::getHighScoreForGame(game), 1000 + game);
    EXPECT_EQ(StatTracking::getBestTimeForGame(game), 60 + game);
    EXPECT_EQ(StatTracking::getStatForGame(statTotalTime, game), 40 + game);
    EXPECT_TRUE(StatTracking::getFavoriteForGame(game));
    EXPECT_EQ(StatTracking::getStatForGame(statWinnable, game), 2);
  }
  EXPECT_EQ(StatTracking::getStatForGame(statWins, kLastGame), 20 + kLastGame + 2);
  EXPECT_EQ(StatTracking::getStatForGame(statStreak, kLastGame), 2);
  EXPECT_FALSE(StatTracking::getFavoriteForGame(kKlondike));
  // The winning streak carries on from the stored one.
  StatTracking::incStat(statGamesWon);
  EXPECT_EQ(StatTracking::stringForStat(statStreak, 0, false), "3 / 3");
}

TEST_F(StatsTest, WritesOnlyWhenSomethingChanged) {
  gGameInPlay = kFreecell;
  StatTracking::incStat(statGamesWon);
  ASSERT_TRUE(StatTracking::writeStats());
  const std::string written = readSettingsFile();
  ASSERT_FALSE(written.empty());

  // Someone else changes a key; a write with nothing changed must not put the old value back.
  settings().setIntegerForKey("agw", 42);
  EXPECT_FALSE(StatTracking::writeStats());
  EXPECT_EQ(settings().getIntegerForKey("agw", 0), 42);
  // The 42 sits only in the settings object so far: setting a key does not reach the disk by
  // itself, and the refused write did not flush it.
  EXPECT_EQ(readSettingsFile(), written);

  // A change cleared with resetDirty is not written either.
  StatTracking::incStat(statGamesWon);
  StatTracking::resetDirty();
  EXPECT_FALSE(StatTracking::writeStats());
  EXPECT_EQ(settings().getIntegerForKey("agw", 0), 42);

  // Each kind of change makes the next write happen.
  using Change = void (*)();
  // Lambdas without captures convert to plain function pointers, so each row can hold one kind of
  // change.
  const std::vector<Change> changes = {
      [] { StatTracking::incStat(statTotalTime); },
      [] { StatTracking::setStat(statCash, 5); },
      [] { StatTracking::setHighScoreForGame(kFreecell, 5); },
      [] { StatTracking::setBestTimeForGame(kFreecell, 5); },
      [] { StatTracking::setFavoriteForGame(kFreecell, true); },
      [] { StatTracking::incWinnableForGame(kFreecell); },
      [] { StatTracking::resetStats(); },
      [] { StatTracking::resetCurrentGanmeStats(); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    // The first write has to find the change and the second has to find nothing, since a
    // successful write clears the mark. Each row therefore starts from a state that is fully
    // written.
    EXPECT_TRUE(StatTracking::writeStats()) << "change " << i;
    EXPECT_FALSE(StatTracking::writeStats()) << "change " << i;
  }
}

TEST_F(StatsTest, AFailedWriteKeepsTheChangesForTheNextWrite) {
  // A plain file where the store's folder should be makes every write fail.
  const std::filesystem::path blocked = dataDir / "blocked";
  // The temporary stream closes at the end of this statement, so the file is in place before the
  // store tries to use its path as a folder.
  std::ofstream(blocked) << "in the way";
  const std::string storePath = (blocked / "settings.store").string();
  settings().setFilePath(storePath);
  gGameInPlay = kFreecell;
  StatTracking::incStat(statGamesWon);
  EXPECT_FALSE(StatTracking::writeStats());
  // A failed write returns false just as an unneeded one does. The mark tells them apart: it stays
  // set after a failure, so the next call tries again.
  EXPECT_TRUE(StatTracking::isDirty());

  std::filesystem::remove(blocked);
  std::filesystem::create_directory(blocked);
  // No new change is made here; the win counted before the failure is what gets written once the
  // folder exists.
  EXPECT_TRUE(StatTracking::writeStats());
  EXPECT_FALSE(StatTracking::isDirty());
  settings().setFilePath(storePath);
  EXPECT_EQ(settings().getIntegerForKey("Wins3", 0), 1);
}

TEST_F(StatsTest, ResetStatsKeepsWinnableCountsAndClearsTheRest) {
  gGameInPlay = kFreecell;
  StatTracking::incStat(statGamesStarted);
  StatTracking::incStat(statGamesWon);
  StatTracking::setHighScoreForGame(kFreecell, 300);
  StatTracking::setBestTimeForGame(kFreecell, 90);
  StatTracking::setFavoriteForGame(kFreecell, true);
  StatTracking::incWinnableForGame(kFreecell);
  StatTracking::resetStats();

  // A reset sets cash and wallpaper to 0, not to the 1000 and 1 of a fresh installation. Restoring
  // the opening balance is a separate step, shown at the end of this test.
  EXPECT_EQ(StatTracking::getStat(statCash), 0);
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 0);
  EXPECT_EQ(StatTracking::getStat(statGamesWon), 0);
  EXPECT_EQ(StatTracking::allGamesStarted(), 0);
  EXPECT_EQ(StatTracking::getHighScoreForGame(kFreecell), 0);
  EXPECT_EQ(StatTracking::getBestTimeForGame(kFreecell), StatTracking::kNoBestTime);
  EXPECT_FALSE(StatTracking::getFavoriteForGame(kFreecell));
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, kFreecell), 1);
  // The last won game survives the reset too, even though its win count is now 0.
  EXPECT_EQ(StatTracking::lastWonGame(), kFreecell);

  // The reset is permanent only after a write; "never won" is stored as its own value.
  ASSERT_TRUE(StatTracking::writeStats());
  reopenStore();
  // Each fallback differs from the expected value, so an absent key would fail: 0 here against the
  // marker, and -1 below against a stored cash of 0.
  EXPECT_EQ(settings().getIntegerForKey("BestTime3", 0), StatTracking::kNoBestTime);
  EXPECT_EQ(settings().getIntegerForKey("ca", -1), 0);
  // The reset of money puts the balance back.
  StatTracking::setStat(statCash, StatTracking::kDefaultCash);
  EXPECT_EQ(StatTracking::getStat(statCash), 1000);
}

TEST_F(StatsTest, ResetCurrentGameStatsKeepsFavouritesAndWinnableCounts) {
  gGameInPlay = kFreecell;
  StatTracking::incStat(statGamesWon);
  StatTracking::setFavoriteForGame(kFreecell, true);
  StatTracking::incWinnableForGame(kFreecell);
  StatTracking::setBestTimeForGame(kFreecell, 90);
  StatTracking::resetCurrentGanmeStats();
  EXPECT_TRUE(StatTracking::getFavoriteForGame(kFreecell));
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, kFreecell), 1);
  // This reset reaches beyond the counters of the game in play: the shared cash balance goes to 0
  // as well. It also counts as a change, so the next write carries it to the file.
  EXPECT_EQ(StatTracking::getStat(statCash), 0);
  EXPECT_EQ(StatTracking::getStatForGame(statWins, kFreecell), 0);
  EXPECT_EQ(StatTracking::getBestTimeForGame(kFreecell), StatTracking::kNoBestTime);
  EXPECT_TRUE(StatTracking::isDirty());
}

TEST_F(StatsTest, MissingOrUnreadableValuesTakeTheirDefaults) {
  // Text where a number belongs, and keys that are simply absent.
  settings().setStringForKey("ca", "lots");
  settings().setStringForKey("frrank", "");
  settings().setStringForKey("Wins3", "three");
  settings().setIntegerForKey("Time3", 12);
  // Flushing and reopening make the load below work on what was read back from disk, not on values
  // still held in memory.
  settings().flush();
  reopenStore();
  StatTracking::startStats();
  // Text that is not a number is treated like an absent key, so cash falls back to its default of
  // 1000 and not to 0. One bad value does not spoil its neighbours: Time3 is still read as 12.
  EXPECT_EQ(StatTracking::getStat(statCash), 1000);
  EXPECT_EQ(StatTracking::getStat(statWallpaper), 1);
  EXPECT_EQ(StatTracking::getStatForGame(statWins, kFreecell), 0);
  EXPECT_EQ(StatTracking::getStatForGame(statTotalTime, kFreecell), 12);
  EXPECT_EQ(StatTracking::lastWonGame(), -1);
}

TEST_F(StatsTest, ADamagedSettingsFileGivesDefaults) {
  gGameInPlay = kFreecell;
  StatTracking::setStat(statCash, 5);
  StatTracking::incStat(statGamesWon);
  ASSERT_TRUE(StatTracking::writeStats());
  {
    // Truncating discards the good contents written above. The inner block closes the stream, so
    // the damaged text is on disk before the store is reopened.
    std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
    out << "\x01\x02 not a settings file {{{";
  }
  reopenStore();
  StatTracking::startStats();
  // The cash of 5 and the win saved a moment ago are gone: a file that cannot be read counts as a
  // fresh start.
  EXPECT_EQ(StatTracking::getStat(statCash), 1000);
  EXPECT_EQ(StatTracking::getStat(statGamesWon), 0);
  EXPECT_EQ(StatTracking::lastWonGame(), -1);
}

TEST_F(StatsTest, HugeStoredCountersStopInsteadOfWrapping) {
  settings().setIntegerForKey("Time3", INT_MAX);
  settings().setIntegerForKey("Starts3", INT_MAX);
  // With two games at the limit, their sum no longer fits a 32-bit int, so allGamesStarted has to
  // stop at INT_MAX instead of turning negative.
  settings().setIntegerForKey("Starts4", INT_MAX);
  settings().setIntegerForKey("tt", INT_MAX);
  StatTracking::startStats();
  gGameInPlay = kFreecell;
  // One call raises both the overall time and the time of the game in play. Both already stand at
  // INT_MAX, and both have to stay there.
  StatTracking::incStat(statTotalTime);
  EXPECT_EQ(StatTracking::getStat(statTotalTime), INT_MAX);
  EXPECT_EQ(StatTracking::getStat(statTimeThisGame), INT_MAX);
  EXPECT_EQ(StatTracking::allGamesStarted(), INT_MAX);
}

}  // namespace
}  // namespace stats_test
