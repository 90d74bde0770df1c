#pragma once

#include <array>
#include <string>

// The sixteen collection-wide totals. Several of them also select a view of the game in play in
// getStat, getStatForGame, nameForStat and stringForStat; statCash and statWallpaper carry the cash
// balance of the cash-scored games and the number of the chosen wallpaper.
enum statsTracked : int {
  statGamesStarted = 0,
  statGamesWon = 1,
  statGamesLost = 2,
  statTotalTime = 3,
  statScore = 4,
  statHighScore = 5,
  statStarts = 6,
  statWins = 7,
  statLosses = 8,
  statStreak = 9,
  statTimeThisGame = 10,
  statCash = 11,
  statWallpaper = 12,
  statWorldRank = 13,
  statWinnable = 14,
  statBestTime = 15,
};

// The player's statistics: the totals above and nine records per catalogue game, held in memory and
// mirrored one integer per key in the engine's settings store. Every change marks them dirty; they
// are written back only when dirty, at moments the callers choose. Static only, main thread only.
class StatTracking {
 public:
  using enum statsTracked;

  static constexpr int kStatCount = 16;
  // Number of catalogue games whose records are loaded, reset and stored.
  static constexpr int kGameCount = 54;
  // Room in every table; indices from kGameCount up live in memory only.
  static constexpr int kTableSize = 256;
  // A best time of "never won".
  static constexpr int kNoBestTime = 9999999;
  static constexpr int kDefaultCash = 1000;
  static constexpr int kDefaultWallpaper = 1;

  // Answers the catalogue index of the game in play, or a negative number when there is none.
  using GameInPlaySource = int (*)();

  StatTracking() = delete;

  // The table layer tells the statistics where to find the game in play; it is read at every call
  // that speaks of the game in play. Without a source there is no game in play.
  static void setGameInPlaySource(GameInPlaySource source);

  // Loads the last-won game, the sixteen totals and every per-game record from the settings store.
  static void startStats();
  static void loadHighScores();
  // Stores everything and flushes the store when something changed; true when it was written. When
  // the store cannot be written the statistics stay dirty and the answer is false. With
  // `waitForDisk` the flush waits until the disk has it (a win).
  static bool writeStats(bool waitForDisk = false);
  static void resetDirty();
  static bool isDirty();

  static void resetStats();
  static void resetCurrentGanmeStats();

  static int getHighScoreForGame(int game);
  static void setHighScoreForGame(int game, int score);
  static int getBestTimeForGame(int game);
  static void setBestTimeForGame(int game, int seconds);
  static bool getFavoriteForGame(int game);
  static void setFavoriteForGame(int game, bool favourite);

  static int allGamesStarted();
  static int allGamesPlayedTime();

  static void incStat(statsTracked stat);
  static void setStat(statsTracked stat, int value);
  static int getStat(statsTracked stat);
  static int getStatForGame(statsTracked stat, int game);
  static void incWinnableForGame(int game);
  // Catalogue index of the game most recently won, -1 after a loss or when nothing is known.
  static int lastWonGame();

  static const char* nameForStat(statsTracked stat, bool cash);
  // The display value; returned by value, so it stays valid after later calls.
  static std::string stringForStat(statsTracked stat, int game, bool cash);
  // "1 hr, 2 mins, 5 secs" and friends: days, hours and minutes from one day up, otherwise hours
  // (when there are any), minutes and seconds.
  static std::string timeText(int seconds);

  // Settings key of a total; null for a value outside the enumeration.
  static const char* keyForStat(statsTracked stat);

 private:
  using Table = std::array<int, kTableSize>;

  static int gameInPlay();
  // Indices outside the tables are refused rather than read or written out of bounds.
  static bool inTable(int index) { return index >= 0 && index < kTableSize; }

  static inline GameInPlaySource gameSource = nullptr;
  static inline Table totals{};
  static inline Table highScores{};
  static inline Table bestTimes{};
  static inline Table starts{};
  static inline Table wins{};
  static inline Table losses{};
  static inline Table playTime{};
  static inline Table bestStreaks{};
  static inline Table favorites{};
  static inline Table winnableCounts{};
  static inline int lastWon = -1;
  static inline bool dirty = false;

  struct PerGameTable {
    const char* keyPrefix;
    Table* values;
  };
  // The nine per-game tables in the order they are loaded and stored.
  static const std::array<PerGameTable, 9> kPerGameTables;
};
