#pragma once

#include <string>

// The catalogue index of a game.
enum TWGames : int {
  kKlondike3Card = 0,
  kKlondike1Card = 1,
  kVegasSolitaire = 2,
  kFreecell = 3,
  kThievesOfEgypt = 4,
  kFortyThieves = 5,
  kRedAndBlack = 6,
  kRoyalParade = 7,
  kRoyalParadeSuited = 8,
  kDemon = 9,
  kCanfield = 10,
  kCanfieldOneCard = 11,
  kDoubleCanfield = 12,
  kSpider4Suit = 13,
  kSpider1Suit = 14,
  kSpider2Suit = 15,
  kPyramid = 16,
  kTriPeaks = 17,
  kGolf = 18,
  kGolfAroundCorner = 19,
  kPyramidGolf = 20,
  kGaps = 21,
  kMontana = 22,
  kBeleagueredCastle = 23,
  kFortress = 24,
  kBisley = 25,
  kMrsMop = 26,
  kClockPatience = 27,
  kGrandfathersClock = 28,
  kGermanClock = 29,
  kCaptiveQueens = 30,
  kScorpion = 31,
  kScorpion2 = 32,
  kWasp = 33,
  kThreeBlindMice = 34,
  kOsmosis = 35,
  kYukon = 36,
  kRussianSolitaire = 37,
  kChineseSolitaire = 38,
  kAustralianPatience = 39,
  kAcesUp = 40,
  kDoubleKlondike = 41,
  kDoubleKlondike1Card = 42,
  kTexasPatience = 43,
  kTexasFury = 44,
  kZilch = 45,
  kBakersGame = 46,
  kEightOff = 47,
  kPenguinSolitaire = 48,
  kSeahavenTowers = 49,
  kDemonsAndThieves = 50,
  kThirtyThieves = 51,
  kOsmosisByTheBook = 52,
  kStoreHouse = 53,
};

inline constexpr int kNumberOfGames = 54;

// Display name for 0..53, the empty text otherwise. Names starting with "x" are not offered.
const char* getHumanNameForGame(int index);
// Analytics name: lower case, spaces and full stops as underscores; empty above 53. The returned buffer
// is shared and overwritten by the next call.
const char* getLoggingNameForGame(int index);
// 28, 30 and everything above 53.
bool unsupportedGame(int index);
