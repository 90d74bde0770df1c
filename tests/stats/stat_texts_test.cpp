// Display names, display values and the time texts of the statistics.

#include <string>
#include <vector>

#include "stats_fixture.h"

namespace stats_test {
namespace {

constexpr int kFreecell = 3;
constexpr int kVegas = 2;

struct TimeCase {
  int seconds;
  const char* text;
};

// The rows sit on both sides of each carry: 59 and 60, 3599 and 3600, 86399 and 86400. A unit is
// singular only at exactly 1, so 0 reads "0 mins". From one day on the seconds are dropped: 86459
// is a day and 59 seconds and reads the same as 86400. 200000 is 2 days with 27200 left, which is
// 7 hours with 2000 left, which is 33 minutes; the last 20 seconds vanish.
const std::vector<TimeCase> kTimeCases = {
    {0, "0 mins, 0 secs"},
    {1, "0 mins, 1 sec"},
    {2, "0 mins, 2 secs"},
    {59, "0 mins, 59 secs"},
    {60, "1 min, 0 secs"},
    {61, "1 min, 1 sec"},
    {119, "1 min, 59 secs"},
    {120, "2 mins, 0 secs"},
    {3599, "59 mins, 59 secs"},
    {3600, "1 hr, 0 mins, 0 secs"},
    {3601, "1 hr, 0 mins, 1 sec"},
    {3725, "1 hr, 2 mins, 5 secs"},
    {7322, "2 hrs, 2 mins, 2 secs"},
    {86399, "23 hrs, 59 mins, 59 secs"},
    {86400, "1 day, 0 hrs, 0 mins"},
    {86459, "1 day, 0 hrs, 0 mins"},
    {90061, "1 day, 1 hr, 1 min"},
    {172800, "2 days, 0 hrs, 0 mins"},
    {200000, "2 days, 7 hrs, 33 mins"},
};

TEST(StatTimeText, FormatsDaysHoursMinutesAndSeconds) {
  for (const TimeCase& c : kTimeCases) {
    EXPECT_EQ(StatTracking::timeText(c.seconds), c.text) << c.seconds << " seconds";
  }
}

TEST_F(StatsTest, TimeStatisticsUseTheTimeText) {
  // The game has to be chosen before setStat, because setting the total time also stores the value
  // for the game in play. That leaves 3725 seconds with Freecell and 61 with Vegas.
  gGameInPlay = kFreecell;
  StatTracking::setStat(statTotalTime, 3725);
  gGameInPlay = kVegas;
  StatTracking::setStat(statTotalTime, 61);
  // The total time view names its game; the time of this game follows the game in play.
  EXPECT_EQ(StatTracking::stringForStat(statTotalTime, kFreecell, false), "1 hr, 2 mins, 5 secs");
  EXPECT_EQ(StatTracking::stringForStat(statTotalTime, kVegas, false), "1 min, 1 sec");
  // The game argument has no effect on this statistic. Freecell is passed, but Vegas is in play,
  // so its 61 seconds come back; two lines down the roles are swapped.
  EXPECT_EQ(StatTracking::stringForStat(statTimeThisGame, kFreecell, false), "1 min, 1 sec");
  gGameInPlay = kFreecell;
  EXPECT_EQ(StatTracking::stringForStat(statTimeThisGame, kVegas, false), "1 hr, 2 mins, 5 secs");
}

TEST_F(StatsTest, GamesPlayedTextCountsFinishedGames) {
  gGameInPlay = kFreecell;
  struct Row {
    statsTracked finish;
    const char* text;
  };
  EXPECT_EQ(StatTracking::stringForStat(statGamesStarted, 0, false), "Never Played");
  // Starting alone does not count as played.
  StatTracking::incStat(statGamesStarted);
  EXPECT_EQ(StatTracking::stringForStat(statGamesStarted, 0, false), "Never Played");
  // The rows build on one another, so their order matters: each adds one finished game to those
  // before it. A loss counts just like a win, which makes one win, one loss and one win read 1, 2
  // and 3.
  for (const Row& row : std::vector<Row>{{statGamesWon, "Played Once"},
                                         {statGamesLost, "Played 2 times"},
                                         {statGamesWon, "Played 3 times"}}) {
    StatTracking::incStat(row.finish);
    EXPECT_EQ(StatTracking::stringForStat(statGamesStarted, 0, false), row.text);
  }
}

TEST_F(StatsTest, ScoresShowAsCashOrPoints) {
  gGameInPlay = kVegas;
  StatTracking::setStat(statScore, 250);
  // Both games get a high score so that the rows can tell which one is read. They pass kFreecell
  // and still expect 1234 rather than 99, so the game in play decides.
  StatTracking::setHighScoreForGame(kVegas, 1234);
  StatTracking::setHighScoreForGame(kFreecell, 99);
  struct Row {
    statsTracked stat;
    bool cash;
    const char* text;
  };
  // The cash flag puts a dollar sign before the score and the high score, but not before statCash.
  // statCash and statWallpaper are not set in this test; 1000 and 1 are what they hold after the
  // fixture has started the statistics on an empty file.
  for (const Row& row : std::vector<Row>{{statScore, false, "250"},
                                         {statScore, true, "$250"},
                                         {statHighScore, false, "1234"},
                                         {statHighScore, true, "$1234"},
                                         {statCash, true, "1000"},
                                         {statWallpaper, false, "1"}}) {
    EXPECT_EQ(StatTracking::stringForStat(row.stat, kFreecell, row.cash), row.text)
        << StatTracking::nameForStat(row.stat, row.cash) << (row.cash ? " (cash)" : "");
  }
}

TEST_F(StatsTest, OtherStatisticsShowTheirViewOfTheGameInPlay) {
  // Freecell ends with two wins and one loss, Vegas with one loss. The overall and the per-game
  // loss counts therefore differ, and a mix-up between them shows.
  gGameInPlay = kFreecell;
  StatTracking::incStat(statGamesWon);
  StatTracking::incStat(statGamesWon);
  StatTracking::incStat(statGamesLost);
  gGameInPlay = kVegas;
  StatTracking::incStat(statGamesLost);
  gGameInPlay = kFreecell;
  struct Row {
    statsTracked stat;
    const char* text;
  };
  // statLosses gives Freecell's own 1, while statGamesLost gives the 2 of both games together.
  // statStarts is 3 although no start was counted here: it is the two wins plus the one loss. The
  // kVegas argument changes none of these.
  for (const Row& row : std::vector<Row>{{statStarts, "3"},
                                         {statWins, "2"},
                                         {statLosses, "1"},
                                         {statGamesWon, "2"},
                                         {statGamesLost, "2"},
                                         {statBestTime, "0"}}) {
    EXPECT_EQ(StatTracking::stringForStat(row.stat, kVegas, false), row.text)
        << StatTracking::nameForStat(row.stat, false);
  }
}

TEST(StatNames, NamesOrSettingsKeys) {
  struct Row {
    statsTracked stat;
    const char* plain;
    const char* cash;
  };
  // Only statScore changes its name with the cash flag. Rows with short lower-case texts are
  // statistics for which nameForStat returns a key instead of a title.
  const std::vector<Row> rows = {
      {statGamesStarted, "ags", "ags"},
      {statGamesWon, "agw", "agw"},
      {statGamesLost, "agl", "agl"},
      {statTotalTime, "tt", "tt"},
      {statScore, "Score", "Cash"},
      {statHighScore, "Highest Score", "Highest Score"},
      {statStarts, "Starts", "Starts"},
      {statWins, "Wins", "Wins"},
      {statLosses, "Losses", "Losses"},
      {statStreak, "Winning Streak", "Winning Streak"},
      {statTimeThisGame, "Time this game", "Time this game"},
      {statCash, "ca", "ca"},
      {statWallpaper, "frrank", "frrank"},
      {statWorldRank, "wrlrank", "wrlrank"},
      {statWinnable, "win", "win"},
      {statBestTime, "Best Time", "Best Time"},
  };
  // A statistic added to the enum without a row here stops the test at this point. Only the number
  // of rows is compared, so a duplicated row could still hide a left-out one.
  ASSERT_EQ(rows.size(), static_cast<size_t>(StatTracking::kStatCount));
  for (const Row& row : rows) {
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(StatTracking::nameForStat(row.stat, false), row.plain);
    EXPECT_STREQ(StatTracking::nameForStat(row.stat, true), row.cash);
  }
}

}  // namespace
}  // namespace stats_test
