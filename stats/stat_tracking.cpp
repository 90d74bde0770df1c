// Reading and changing the statistics in memory.

#include "stats/stat_tracking.h"

#include <climits>
#include <cstdint>

namespace {

// Counters stop at the largest integer instead of wrapping, so a huge value read from a damaged
// store cannot overflow.
void addOne(int& counter) {
  if (counter < INT_MAX) {
    ++counter;
  }
}

int clampToInt(std::int64_t value) {
  if (value > INT_MAX) {
    return INT_MAX;
  }
  return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The sum is built in 64 bits, where 54 int values cannot overflow, and is cut to the int range
// only at the end. Slots from kGameCount up are not counted.
int clampedSum(const std::array<int, StatTracking::kTableSize>& table) {
  std::int64_t sum = 0;
  for (int game = 0; game < StatTracking::kGameCount; ++game) {
    sum += table[game];
  }
  return clampToInt(sum);
}

// Widening the first operand makes the addition run in 64 bits, so INT_MAX plus 1 gives INT_MAX.
int clampedAdd(int a, int b) {
  return clampToInt(std::int64_t{a} + b);
}

}  // namespace

void StatTracking::setGameInPlaySource(GameInPlaySource source) {
  gameSource = source;
}

int StatTracking::gameInPlay() {
  return gameSource != nullptr ? gameSource() : -1;
}

int StatTracking::lastWonGame() {
  return lastWon;
}

int StatTracking::getHighScoreForGame(int game) {
  return inTable(game) ? highScores[game] : 0;
}

// Stores the score without comparing it with the old one; the caller decides whether it is a
// record.
void StatTracking::setHighScoreForGame(int game, int score) {
  if (inTable(game)) {
    highScores[game] = score;
    dirty = true;
  }
}

int StatTracking::getBestTimeForGame(int game) {
  // Zero is what a missing key loads as, so it counts as no best time rather than as a win in no
  // time.
  if (!inTable(game) || bestTimes[game] == 0) {
    return kNoBestTime;
  }
  return bestTimes[game];
}

void StatTracking::setBestTimeForGame(int game, int seconds) {
  if (inTable(game)) {
    bestTimes[game] = seconds;
    dirty = true;
  }
}

bool StatTracking::getFavoriteForGame(int game) {
  return inTable(game) && favorites[game] != 0;
}

void StatTracking::setFavoriteForGame(int game, bool favourite) {
  if (inTable(game)) {
    favorites[game] = favourite ? 1 : 0;
    dirty = true;
  }
}

// Adds up the recorded starts, unlike getStat(statGamesStarted), which counts finished games.
int StatTracking::allGamesStarted() {
  return clampedSum(starts);
}

int StatTracking::allGamesPlayedTime() {
  return clampedSum(playTime);
}

// The total is raised even when no game is in play; the per-game record is raised only for an
// index inside the tables. Wins, losses and starts also keep the running streak and the last-won
// game in step.
void StatTracking::incStat(statsTracked stat) {
  if (!inTable(stat)) {
    return;
  }
  const int game = gameInPlay();
  const bool known = inTable(game);
  int& current = totals[statStreak];
  addOne(totals[stat]);
  switch (stat) {
    case statGamesStarted:
      if (known) {
        addOne(starts[game]);
      }
      // Starting another game than the one last won ends the streak.
      if (game != lastWon) {
        current = 0;
      }
      break;
    case statGamesWon:
      if (known) {
        addOne(wins[game]);
      }
      // Two wins in a row at game 5 make a streak of 2; a win at game 7 then makes it 1. Starting
      // another game zeroes the streak but leaves lastWon alone, so a later win at the old game
      // counts up from 0.
      if (game == lastWon) {
        addOne(current);
      } else {
        current = 1;
      }
      // The comparison needs the streak already updated by this win, otherwise the best would lag
      // one behind.
      if (known && current > bestStreaks[game]) {
        bestStreaks[game] = current;
      }
      lastWon = game;
      break;
    case statGamesLost:
      // Forgetting the last-won game along with the streak makes the next win begin again at 1.
      lastWon = -1;
      current = 0;
      if (known) {
        addOne(losses[game]);
      }
      break;
    case statTotalTime:
      if (known) {
        addOne(playTime[game]);
      }
      break;
    default:
      break;
  }
  dirty = true;
}

// Writes the same value to the total and, for the four counters below, to the record of the game
// in play. The streak and the last-won game are not touched, unlike in incStat.
void StatTracking::setStat(statsTracked stat, int value) {
  if (!inTable(stat)) {
    return;
  }
  totals[stat] = value;
  const int game = gameInPlay();
  if (inTable(game)) {
    switch (stat) {
      case statGamesStarted:
        starts[game] = value;
        break;
      case statGamesWon:
        wins[game] = value;
        break;
      case statGamesLost:
        losses[game] = value;
        break;
      case statTotalTime:
        playTime[game] = value;
        break;
      default:
        break;
    }
  }
  dirty = true;
}

int StatTracking::getStat(statsTracked stat) {
  if (!inTable(stat)) {
    return 0;
  }
  const int game = gameInPlay();
  switch (stat) {
    case statGamesStarted:
      // Derived from the results, so 7 wins and 3 losses give 10 whatever the stored start counter
      // holds.
      return clampedAdd(totals[statGamesWon], totals[statGamesLost]);
    case statStarts:
    case statWins:
    case statLosses:
    case statStreak:
    case statTimeThisGame:
      return getStatForGame(stat, game);
    default:
      return totals[stat];
  }
}

int StatTracking::getStatForGame(statsTracked stat, int game) {
  if (!inTable(stat) || !inTable(game)) {
    return 0;
  }
  switch (stat) {
    case statTotalTime:
    case statTimeThisGame:
      return playTime[game];
    case statStarts:
      // Counts finished games here as well; the starts table is read by allGamesStarted instead.
      return clampedAdd(wins[game], losses[game]);
    case statWins:
      return wins[game];
    case statLosses:
      return losses[game];
    case statStreak:
      return bestStreaks[game];
    case statWinnable:
      return winnableCounts[game];
    default:
      // The remaining values have no per-game view, so the collection-wide total is returned for
      // any valid index.
      return totals[stat];
  }
}

void StatTracking::incWinnableForGame(int game) {
  // The limit is the catalogue size and not the table size, so the counts raised here are ones
  // that writeStats stores.
  if (game >= 0 && game < kGameCount) {
    addOne(winnableCounts[game]);
    dirty = true;
  }
}
