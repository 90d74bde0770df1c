// Display names and display values of the statistics.

#include <string>

#include "stats/stat_tracking.h"

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;

// "1 min", "2 mins", "0 mins": the unit is singular only for exactly one.
std::string amount(int count, const char* singular, const char* plural) {
  return std::to_string(count) + ' ' + (count == 1 ? singular : plural);
}

// The flag adds only the dollar sign; the number is printed the same way with or without it.
std::string money(int value, bool cash) {
  return (cash ? "$" : "") + std::to_string(value);
}

}  // namespace

// Each unit is the whole count of that unit less what the larger units already cover. For 93784
// seconds that is 1 day, 26 - 24 = 2 hours and 1563 - 26 * 60 = 3 minutes, shown as "1 day, 2 hrs,
// 3 mins" with the 4 seconds left out.
std::string StatTracking::timeText(int seconds) {
  const int days = seconds / kSecondsPerDay;
  const int hours = seconds / kSecondsPerHour - days * kHoursPerDay;
  const int minutes = seconds / kSecondsPerMinute - (seconds / kSecondsPerHour) * kMinutesPerHour;
  const int secs = seconds % kSecondsPerMinute;
  const std::string minuteText = amount(minutes, "min", "mins");
  if (seconds >= kSecondsPerDay) {
    return amount(days, "day", "days") + ", " + amount(hours, "hr", "hrs") + ", " + minuteText;
  }
  const std::string secondText = amount(secs, "sec", "secs");
  // Minutes are shown even when zero: 3600 gives "1 hr, 0 mins, 0 secs" and 59 gives "0 mins, 59
  // secs".
  if (hours != 0) {
    return amount(hours, "hr", "hrs") + ", " + minuteText + ", " + secondText;
  }
  return minuteText + ", " + secondText;
}

const char* StatTracking::nameForStat(statsTracked stat, bool cash) {
  switch (stat) {
    case statScore:
      return cash ? "Cash" : "Score";
    case statHighScore:
      return "Highest Score";
    case statStarts:
      return "Starts";
    case statWins:
      return "Wins";
    case statLosses:
      return "Losses";
    case statStreak:
      return "Winning Streak";
    case statTimeThisGame:
      return "Time this game";
    case statBestTime:
      return "Best Time";
    default: {
      // Totals without a display name show their settings key, so statGamesWon gives "agw". The
      // empty string keeps a null pointer from reaching the caller.
      const char* key = keyForStat(stat);
      return key != nullptr ? key : "";
    }
  }
}

// The game argument matters only for statTotalTime; the other per-game values follow the game in
// play.
std::string StatTracking::stringForStat(statsTracked stat, int game, bool cash) {
  const int inPlay = gameInPlay();
  switch (stat) {
    case statGamesStarted: {
      // getStat answers wins plus losses here, so a game that was started but not finished still
      // reads "Never Played".
      const int finished = getStat(statGamesStarted);
      if (finished == 0) {
        return "Never Played";
      }
      if (finished == 1) {
        return "Played Once";
      }
      return "Played " + std::to_string(finished) + " times";
    }
    case statTotalTime:
      return timeText(getStatForGame(statTotalTime, game));
    case statTimeThisGame:
      return timeText(getStatForGame(statTotalTime, inPlay));
    case statScore:
      return money(totals[statScore], cash);
    case statHighScore:
      return money(getHighScoreForGame(inPlay), cash);
    case statStreak: {
      // One running streak is shared by all games and belongs to the one last won, so any other
      // game shows 0. Three wins in a row with a best of five read "3 / 5".
      const int current = inPlay == lastWon ? totals[statStreak] : 0;
      return std::to_string(current) + " / " + std::to_string(getStatForGame(statStreak, inPlay));
    }
    default:
      return std::to_string(getStat(stat));
  }
}
