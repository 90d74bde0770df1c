/*
 * Checks the game picker's pure functions: which games are offered, in what order, and what text,
 * picture number and scroll position a row gets. The order tests go through sortedPicker, which
 * chains offeredGames and sortGames, and namesOf, which turns the game numbers into names that can
 * be compared. No table or menu is created, and favourites are a plain set handed in through a
 * callback, so nothing is carried from one test to the next.
 */
#include "menus/game_picker.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/tw_games.h"

namespace {

std::vector<std::string> namesOf(const std::vector<int>& order) {
  std::vector<std::string> names;
  for (int g : order) names.emplace_back(getHumanNameForGame(g));
  return names;
}

// Drops the bool that sortGames returns; the test about marking Yukon is the one that checks it.
std::vector<int> sortedPicker(const std::set<int>& favourites) {
  std::vector<int> order = game_picker::offeredGames(getHumanNameForGame);
  game_picker::sortGames(order, getHumanNameForGame, [&](int g) { return favourites.count(g) > 0; });
  return order;
}

// Returns -1 for an absent name. That is less than every real index, so an EXPECT_LT on two
// indexes still passes if its left name is missing.
long indexOf(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<long>(i);
  return -1;
}

TEST(GamePickerOrder, OffersFiftyOneGamesWithoutTheUnsupportedOnes) {
  const std::vector<int> offered = game_picker::offeredGames(getHumanNameForGame);
  EXPECT_EQ(offered.size(), 51u);
  // A name that starts with 'x' marks a game that must not be offered; the three games below are
  // also checked by number.
  for (int g : offered) EXPECT_NE(getHumanNameForGame(g)[0], 'x') << g;
  for (int hidden : {kGrandfathersClock, kCaptiveQueens, kZilch})
    EXPECT_EQ(std::count(offered.begin(), offered.end(), hidden), 0) << hidden;
}

TEST(GamePickerOrder, WithoutFavouritesTheNamesAscendByteByByte) {
  const std::vector<std::string> names = namesOf(sortedPicker({}));
  ASSERT_EQ(names.size(), 51u);
  EXPECT_EQ(names[0], "Aces Up");
  EXPECT_EQ(names[1], "Australian Patience");
  EXPECT_EQ(names[49], "Wasp");
  EXPECT_EQ(names[50], "Yukon");
  // A name that is a prefix of another sorts before it. In the next pair the second letter
  // decides, 'p' before 't'.
  EXPECT_LT(indexOf(names, "Demon"), indexOf(names, "Demons and Thieves"));
  EXPECT_LT(indexOf(names, "Spider 4 Suit"), indexOf(names, "StoreHouse"));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST(GamePickerOrder, FavouritesComeFirstEachGroupSorted) {
  const std::vector<int> order = sortedPicker({kYukon, kFreecell, kAcesUp});
  const std::vector<std::string> names = namesOf(order);
  ASSERT_EQ(names.size(), 51u);
  EXPECT_EQ(names[0], "Aces Up");
  EXPECT_EQ(names[1], "Freecell");
  EXPECT_EQ(names[2], "Yukon");
  // With three favourites at 0 to 2, the rest starts at 3. Aces Up and Yukon have left that group,
  // so its ends are now Australian Patience and Wasp.
  EXPECT_EQ(names[3], "Australian Patience");
  EXPECT_EQ(names[50], "Wasp");
  EXPECT_TRUE(std::is_sorted(names.begin() + 3, names.end()));
}

TEST(GamePickerOrder, MarkingYukonMovesItToTheTopAndReportsTheChange) {
  std::vector<int> order = sortedPicker({});
  std::set<int> favourites;
  // Captures the set by reference, so the later insert and clear change what the next sort sees.
  auto isFav = [&](int g) { return favourites.count(g) > 0; };
  EXPECT_FALSE(game_picker::sortGames(order, getHumanNameForGame, isFav)) << "a sorted list must not move";
  favourites.insert(kYukon);
  EXPECT_TRUE(game_picker::sortGames(order, getHumanNameForGame, isFav));
  EXPECT_EQ(order.front(), kYukon);
  favourites.clear();
  // Clearing the favourite must count as a change too: Yukon goes from the front back to the end.
  EXPECT_TRUE(game_picker::sortGames(order, getHumanNameForGame, isFav));
  EXPECT_EQ(order.back(), kYukon);
}

TEST(GamePickerRows, TextsForNeverPlayedAndPlayedGames) {
  struct Case {
    int n;
    const char* played;
    const char* wins;
    const char* losses;
  };
  const Case cases[] = {
      {0, "Haven't Played Yet", "Never won", "Never lost"},
      {1, "Played Once", "Won once", "Lost once"},
      {2, "Played 2 times", "Won 2 times", "Lost 2 times"},
      {117, "Played 117 times", "Won 117 times", "Lost 117 times"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game_picker::playedText(c.n), c.played);
    EXPECT_EQ(game_picker::winsText(c.n), c.wins);
    EXPECT_EQ(game_picker::lossesText(c.n), c.losses);
  }
  // A score of 0 gives an empty text, not "High Score - 0".
  EXPECT_EQ(game_picker::highScoreText(0), "");
  EXPECT_EQ(game_picker::highScoreText(4520), "High Score - 4520");
}

TEST(GamePickerRows, PictureNumbersFollowTheCatalogue) {
  // Pairs of game and picture. Numbers outside the catalogue, such as -1 and 54, must give 0, as
  // must some games within it.
  const std::pair<int, int> cases[] = {{0, 0},   {8, 40},  {20, 39}, {24, 38}, {28, 0}, {30, 0},
                                       {41, 63}, {45, 54}, {51, 68}, {53, 10}, {-1, 0}, {54, 0}};
  for (const auto& [game, picture] : cases)
    EXPECT_EQ(game_picker::pictureNumberForGame(game), picture) << game;
}

TEST(GamePickerRows, ScrollBringsTheRowIntoView) {
  struct Case {
    int row, rows;
    float percent;
  };
  // Rows in the upper half go to the top edge (one row less), the lower half to the bottom edge.
  const Case cases[] = {{0, 51, 0.0f},
                        {24, 51, 24 * 100.0f / 51},
                        {25, 51, 26 * 100.0f / 51},
                        {50, 51, 100.0f},
                        {0, 1, 100.0f},
                        {1, 4, 25.0f},
                        {2, 4, 75.0f}};
  // The halves split at rows / 2 in whole numbers. Of 51 rows, row 24 gives 24 * 100 / 51, while
  // row 25 already counts itself and gives 26 * 100 / 51. A single row falls in the lower half,
  // hence 100.
  for (const Case& c : cases)
    EXPECT_NEAR(game_picker::scrollPercentForRow(c.row, c.rows), c.percent, 1e-4) << c.row << "/" << c.rows;
  // No rows must give exactly 0, with no division by the row count.
  EXPECT_EQ(game_picker::scrollPercentForRow(0, 0), 0.0f);
}

TEST(GamePickerRows, JoinedNamesSeparateRowsWithBars) {
  EXPECT_EQ(game_picker::joinedNames({kAcesUp, kYukon, kFreecell}, getHumanNameForGame),
            "Aces Up|Yukon|Freecell");
  EXPECT_EQ(game_picker::joinedNames({}, getHumanNameForGame), "");
}

}  // namespace
