/*
 * Looks up a game's display name or logging name by catalogue index and tells which indexes are
 * unsupported. Both lookups read one table and give an empty string for an index outside it.
 */
#include "game/tw_games.h"

#include <array>
#include <cctype>
#include <cstring>

namespace {

// The order must match TWGames, as the index is the only link. A surplus name does not compile,
// but a missing one leaves a null pointer at the end.
constexpr std::array<const char*, kNumberOfGames> kDisplayNames = {
    "Klondike 3 Card",
    "Klondike 1 Card",
    "Vegas Solitaire",
    "Freecell",
    "Thieves Of Egypt",
    "Forty Thieves",
    "Red And Black",
    "Royal Parade",
    "Royal Parade Suited",
    "Demon",
    "Canfield",
    "Canfield 1 Card Turn",
    "Double Canfield",
    "Spider 4 Suit",
    "Spider 1 Suit",
    "Spider 2 Suit",
    "Pyramid",
    "Tri Peaks Solitaire",
    "Golf",
    "Golf Around Corner",
    "Pyramid Golf",
    "Gaps",
    "Montana",
    "Beleaguered Castle",
    "Fortress",
    "Bisley",
    "Mrs. Mop",
    "Clock Patience",
    "xGrandfather's Clock",
    "German Clock",
    "xCaptive Queens",
    "Scorpion",
    "Scorpion 2",
    "Wasp",
    "Three Blind Mice",
    "Osmosis",
    "Yukon",
    "Russian Solitaire",
    "Chinese Solitaire",
    "Australian Patience",
    "Aces Up",
    "Double Klondike",
    "Double Klondike 1 Card",
    "Texas Patience",
    "Texas Fury",
    "xZilch",
    "Bakers Game",
    "Eight Off",
    "Penguin Solitaire",
    "Seahaven Towers",
    "Demons and Thieves",
    "Thirty Thieves",
    "Osmosis by the Book",
    "StoreHouse",
};

constexpr size_t kLoggingBufferSize = 256;

}  // namespace

const char* getHumanNameForGame(int index) {
  if (index < 0 || index >= kNumberOfGames) return "";
  return kDisplayNames[static_cast<size_t>(index)];
}

const char* getLoggingNameForGame(int index) {
  // One buffer shared by every call, allocated on first use.
  static char* buffer = new char[kLoggingBufferSize];
  if (index < 0 || index >= kNumberOfGames) return "";
  const char* name = kDisplayNames[static_cast<size_t>(index)];
  size_t i = 0;
  // Stops at 255 characters to leave room for the closing zero. "Spider 4 Suit" becomes
  // "spider_4_suit", and "Mrs. Mop" gets two underscores in a row.
  for (; name[i] != '\0' && i + 1 < kLoggingBufferSize; ++i) {
    const char c = name[i];
    if (c == ' ' || c == '.') {
      buffer[i] = '_';
    } else if (c >= 'A' && c <= 'Z') {
      buffer[i] = static_cast<char>(c - 'A' + 'a');
    } else {
      buffer[i] = c;
    }
  }
  buffer[i] = '\0';
  return buffer;
}

// The "x" in a display name does not decide this: kZilch carries one and is not reported as
// unsupported.
bool unsupportedGame(int index) {
  return index == kGrandfathersClock || index == kCaptiveQueens || index > kStoreHouse;
}
