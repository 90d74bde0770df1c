#pragma once

// The player's on/off options, index 0 to 12, read everywhere with TarrowSolitaire::pref_getPreference.
enum TWPrefernce : int {
  prefSound = 0,
  prefShowScore = 1,
  prefShowHint = 2,
  prefShowCounts = 3,
  prefSpare4 = 4,
  prefSpare5 = 5,
  prefSmallCards = 6,
  prefMirrored = 7,
  prefSpare8 = 8,
  prefCustomWallpaper = 9,
  prefCustomBack = 10,
  prefCleanBack = 11,
  prefClassicBack = 12,
};

inline constexpr int kNumberOfPreferences = 13;
// The store holds a complete set only under this format version.
inline constexpr int kPreferencesVersion = 101;
inline constexpr int kDefaultDeckChoice = 3;
inline constexpr int kDefaultTableScale = 1;
