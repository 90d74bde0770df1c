// Winning streaks and the counters that the shell's start, win, loss and clock events change.

#include <vector>

#include "stats_fixture.h"

namespace stats_test {
namespace {

constexpr int kKlondike = 1;
constexpr int kFreecell = 3;
constexpr int kSpider = 13;

enum class Event { kStart, kWin, kLoss };

struct Step {
  int game;
  Event event;
  int currentStreak;  // after the step
  int lastWon;        // after the step
};

struct StreakCase {
  const char* name;
  std::vector<Step> steps;
  // Best streak of each game after the last step.
  std::vector<std::pair<int, int>> bestStreaks;
};

// The game in play is switched before the event is counted, since incStat credits whichever game
// is in play at that moment. It stays switched after the call.
void apply(const Step& step) {
  gGameInPlay = step.game;
  switch (step.event) {
    case Event::kStart:
      StatTracking::incStat(statGamesStarted);
      break;
    case Event::kWin:
      StatTracking::incStat(statGamesWon);
      break;
    case Event::kLoss:
      StatTracking::incStat(statGamesLost);
      break;
  }
}

// A loss and the start of another game both bring the current streak to 0, but differ in the game
// last won: the loss clears it to -1, the start leaves it. In the second case starting Klondike
// gives 0 with Freecell still last won, and the win that follows makes Klondike last won with a
// streak of 1. The best streaks, 3 and 1, survive both.
const std::vector<StreakCase> kStreakCases = {
    {"win, win, loss",
     {{kFreecell, Event::kStart, 0, -1},
      {kFreecell, Event::kWin, 1, kFreecell},
      {kFreecell, Event::kStart, 1, kFreecell},
      {kFreecell, Event::kWin, 2, kFreecell},
      {kFreecell, Event::kStart, 2, kFreecell},
      {kFreecell, Event::kLoss, 0, -1}},
     {{kFreecell, 2}}},
    {"three Freecell wins, then a Klondike win, then Freecell is started",
     {{kFreecell, Event::kWin, 1, kFreecell},
      {kFreecell, Event::kWin, 2, kFreecell},
      {kFreecell, Event::kWin, 3, kFreecell},
      {kKlondike, Event::kStart, 0, kFreecell},
      {kKlondike, Event::kWin, 1, kKlondike},
      {kFreecell, Event::kStart, 0, kKlondike}},
     {{kFreecell, 3}, {kKlondike, 1}}},
    {"after a loss any win starts a streak of one",
     {{kSpider, Event::kWin, 1, kSpider},
      {kSpider, Event::kLoss, 0, -1},
      {kSpider, Event::kWin, 1, kSpider},
      {kKlondike, Event::kWin, 1, kKlondike}},
     {{kSpider, 1}, {kKlondike, 1}}},
    {"a shorter later streak keeps the best one",
     {{kSpider, Event::kWin, 1, kSpider},
      {kSpider, Event::kWin, 2, kSpider},
      {kSpider, Event::kWin, 3, kSpider},
      {kSpider, Event::kLoss, 0, -1},
      {kSpider, Event::kWin, 1, kSpider},
      {kSpider, Event::kWin, 2, kSpider}},
     {{kSpider, 3}}},
};

TEST_F(StatsTest, StreaksFollowWinsOfOneGameAndEndOnLossOrAnotherStart) {
  for (const StreakCase& c : kStreakCases) {
    SCOPED_TRACE(c.name);
    // The framework runs SetUp once per test, not per case, so the fixture is renewed by hand.
    // Without this the best streak of 1 that Spider earns in the third case would be carried into
    // the fourth, and the last-won game would leak from case to case. The framework's own final
    // TearDown then pairs with the last SetUp made here.
    TearDown();
    SetUp();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "step " << i);
      const Step& step = c.steps[i];
      apply(step);
      EXPECT_EQ(StatTracking::lastWonGame(), step.lastWon);
      // The current streak is the first number of the streak text of the game last won (with no
      // game last won, of no game).
      gGameInPlay = step.lastWon;
      // Reading the text depends on the game in play, which is why it was just changed to the
      // last-won game; the next apply sets it again. From "2 / 3" the part before the separator is
      // "2".
      const std::string text = StatTracking::stringForStat(statStreak, 0, false);
      EXPECT_EQ(text.substr(0, text.find(" / ")), std::to_string(step.currentStreak)) << text;
    }
    // The best streak is stored per game and read by index, so the game in play left by the last
    // step does not matter here.
    for (auto [game, best] : c.bestStreaks) {
      EXPECT_EQ(StatTracking::getStatForGame(statStreak, game), best) << "game " << game;
    }
  }
}

TEST_F(StatsTest, StreakTextShowsCurrentOnlyForTheGameLastWon) {
  gGameInPlay = kFreecell;
  StatTracking::incStat(statGamesWon);
  StatTracking::incStat(statGamesWon);
  // The text is the current streak, then the best one, both for the game in play.
  EXPECT_EQ(StatTracking::stringForStat(statStreak, 0, false), "2 / 2");
  gGameInPlay = kKlondike;
  // Freecell was won last, so Klondike shows no current streak, and having no wins it has no best
  // one either.
  EXPECT_EQ(StatTracking::stringForStat(statStreak, 0, false), "0 / 0");
  StatTracking::incStat(statGamesWon);
  EXPECT_EQ(StatTracking::stringForStat(statStreak, 0, false), "1 / 1");
  gGameInPlay = kFreecell;
  // The Klondike win took over as the game last won. Freecell's current streak therefore reads 0,
  // while its best of 2 is kept.
  EXPECT_EQ(StatTracking::stringForStat(statStreak, 0, false), "0 / 2");
}

TEST_F(StatsTest, EventsCountTotalsAndTheGameInPlay) {
  gGameInPlay = kFreecell;
  StatTracking::incStat(statGamesStarted);
  StatTracking::incStat(statGamesWon);
  StatTracking::incStat(statGamesStarted);
  StatTracking::incStat(statGamesLost);
  // One increment of statTotalTime stands for one second of play, so Freecell gets 5 seconds and
  // Spider below gets 1.
  for (int second = 0; second < 5; ++second) {
    StatTracking::incStat(statTotalTime);
  }
  gGameInPlay = kSpider;
  StatTracking::incStat(statGamesStarted);
  StatTracking::incStat(statGamesLost);
  StatTracking::incStat(statTotalTime);

  // These two add up the games' own figures: 2 starts of Freecell and 1 of Spider, 5 seconds and 1
  // second.
  EXPECT_EQ(StatTracking::allGamesStarted(), 3);
  EXPECT_EQ(StatTracking::allGamesPlayedTime(), 6);
  // The "games started" view counts finished games: one win and two losses.
  EXPECT_EQ(StatTracking::getStat(statGamesStarted), 3);
  EXPECT_EQ(StatTracking::getStat(statGamesWon), 1);
  EXPECT_EQ(StatTracking::getStat(statGamesLost), 2);
  EXPECT_EQ(StatTracking::getStat(statTotalTime), 6);

  // Views of the game in play (Spider).
  EXPECT_EQ(StatTracking::getStat(statStarts), 1);
  EXPECT_EQ(StatTracking::getStat(statWins), 0);
  EXPECT_EQ(StatTracking::getStat(statLosses), 1);
  EXPECT_EQ(StatTracking::getStat(statTimeThisGame), 1);

  struct Row {
    statsTracked stat;
    int freecell;
    int spider;
  };
  // The same events split by game. Each row adds up to the overall figure checked above, such as 5
  // + 1 = 6 seconds. No event here touches the winnable count, so it stays 0 for both games.
  for (const Row& row : std::vector<Row>{{statTotalTime, 5, 1},
                                         {statStarts, 2, 1},
                                         {statWins, 1, 0},
                                         {statLosses, 1, 1},
                                         {statWinnable, 0, 0}}) {
    SCOPED_TRACE(StatTracking::nameForStat(row.stat, false));
    EXPECT_EQ(StatTracking::getStatForGame(row.stat, kFreecell), row.freecell);
    EXPECT_EQ(StatTracking::getStatForGame(row.stat, kSpider), row.spider);
  }
}

TEST_F(StatsTest, SetStatOfTheFirstFourAlsoSetsTheGameInPlay) {
  gGameInPlay = kFreecell;
  // For these four statistics one call writes two places, the overall figure and the one of the
  // game in play. The checks read the second place, through allGamesStarted and getStatForGame
  // with statWins, statLosses and statTotalTime.
  StatTracking::setStat(statGamesStarted, 7);
  StatTracking::setStat(statGamesWon, 4);
  StatTracking::setStat(statGamesLost, 2);
  StatTracking::setStat(statTotalTime, 100);
  StatTracking::setStat(statCash, 1500);
  EXPECT_EQ(StatTracking::allGamesStarted(), 7);
  EXPECT_EQ(StatTracking::getStatForGame(statWins, kFreecell), 4);
  EXPECT_EQ(StatTracking::getStatForGame(statLosses, kFreecell), 2);
  EXPECT_EQ(StatTracking::getStatForGame(statTotalTime, kFreecell), 100);
  EXPECT_EQ(StatTracking::getStat(statCash), 1500);
  // No other game is touched.
  EXPECT_EQ(StatTracking::getStatForGame(statWins, kKlondike), 0);
  EXPECT_EQ(StatTracking::getStatForGame(statTotalTime, kKlondike), 0);
}

TEST_F(StatsTest, WinnableCountsIgnoreIndicesOutsideTheCatalogue) {
  // Indices 0 and 53 are the first and last that count; the other four must be dropped without
  // writing anywhere. A write past the end could otherwise land in a neighbouring game's or
  // statistic's figures.
  for (int game : {-1, 0, 53, 54, 255, 256}) {
    StatTracking::incWinnableForGame(game);
  }
  StatTracking::incWinnableForGame(kSpider);
  StatTracking::incWinnableForGame(kSpider);
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, 0), 1);
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, 53), 1);
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, kSpider), 2);
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, 54), 0);
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, 255), 0);
}

TEST_F(StatsTest, NoGameInPlayCountsOnlyTheTotals) {
  // This undoes the source that the fixture installed, which leaves the statistics with no game to
  // credit.
  StatTracking::setGameInPlaySource(nullptr);
  StatTracking::incStat(statGamesStarted);
  StatTracking::incStat(statGamesWon);
  StatTracking::incStat(statTotalTime);
  StatTracking::setStat(statGamesLost, 3);
  EXPECT_EQ(StatTracking::getStat(statGamesWon), 1);
  EXPECT_EQ(StatTracking::getStat(statTotalTime), 1);
  EXPECT_EQ(StatTracking::getStat(statGamesLost), 3);
  EXPECT_EQ(StatTracking::getStat(statWins), 0);
  // allGamesStarted sums the per-game counts, and with no game in play the start was credited to
  // none of them. The played time behaves alike: the overall total is 1 second, the sum over the
  // games 0.
  EXPECT_EQ(StatTracking::allGamesStarted(), 0);
  EXPECT_EQ(StatTracking::allGamesPlayedTime(), 0);
  // A table layer that answers an index beyond the tables is refused the same way.
  gGameInPlay = 4000;
  // The source is back, but it now answers 4000. The per-game win must be refused, while the
  // overall count still goes from 1 to 2.
  StatTracking::setGameInPlaySource(&gameInPlay);
  StatTracking::incStat(statGamesWon);
  EXPECT_EQ(StatTracking::getStat(statWins), 0);
  EXPECT_EQ(StatTracking::getStat(statGamesWon), 2);
}

}  // namespace
}  // namespace stats_test
