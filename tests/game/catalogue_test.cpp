/*
 * Checks the catalogue's name lookups and the registry that creates games by index. Out-of-range
 * indexes yield empty names and no game, unless the fallback creator is asked.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/card_game.h"
#include "game/tw_games.h"
#include "variants/registry.h"

namespace {

// Logging names are lower case with space and dot each turned into an underscore, so "Mrs. Mop"
// gets two in a row; the apostrophe stays.
TEST(Catalogue, DisplayAndLoggingNames) {
  struct Row {
    int index;
    const char* display;
    const char* logging;
  };
  const Row rows[] = {
      {0, "Klondike 3 Card", "klondike_3_card"},
      {26, "Mrs. Mop", "mrs__mop"},
      {28, "xGrandfather's Clock", "xgrandfather's_clock"},
      {53, "StoreHouse", "storehouse"},
      {54, "", ""},
      {-1, "", ""},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(getHumanNameForGame(r.index), r.display) << r.index;
    EXPECT_STREQ(getLoggingNameForGame(r.index), r.logging) << r.index;
  }
}

TEST(Catalogue, LoggingNamesShareOneBuffer) {
  const char* first = getLoggingNameForGame(1);
  const char* second = getLoggingNameForGame(2);
  EXPECT_EQ(first, second);
  // The second call overwrote the text behind first, so a caller must copy a name before asking
  // for another.
  EXPECT_STREQ(first, "vegas_solitaire");
}

TEST(Catalogue, UnsupportedEntries) {
  for (int i = 0; i < 60; ++i) EXPECT_EQ(unsupportedGame(i), i == 28 || i == 30 || i > 53) << i;
}

TEST(Registry, KlondikeFamilyAndFallbacksAreRegistered) {
  for (int index : {0, 1, 2, 28, 30}) {
    CardGame* game = createGame(index);
    EXPECT_NE(game, nullptr) << index;
    delete game;
  }
  EXPECT_EQ(createGame(54), nullptr);
  CardGame* fallback = createGameOrFallback(54);
  EXPECT_NE(fallback, nullptr);
  delete fallback;
  EXPECT_FALSE(registerGame(1, []() -> CardGame* { return nullptr; })) << "the first registration stays";
  EXPECT_FALSE(registerGame(54, []() -> CardGame* { return nullptr; }));
}

}  // namespace
