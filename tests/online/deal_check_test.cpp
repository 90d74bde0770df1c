/*
 * Pins down how many cards each catalogue entry has and how long its deal text must be, then gives
 * the deal checker texts of the wrong size or shape. Entries without cards and numbers outside the
 * catalogue must yield zero sizes and fit no deal.
 */
#include <gtest/gtest.h>

#include "online_fixture.h"

using online_test::dealFor;

TEST(DealCheck, CardCountsFollowTheCatalogue) {
  struct Row {
    int game, cards;
  };
  const Row rows[] = {{0, 52}, {1, 52},   {4, 104}, {8, 104}, {21, 48}, {22, 48}, {41, 104},
                      {45, 0}, {50, 104}, {53, 52}, {54, 0},  {-1, 0},  {999, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(online::cardsForGame(r.game), r.cards) << "game " << r.game;
    // Two leading characters plus nine per card: 52 cards give 2 + 9 * 52 = 470. A game with no
    // cards has length 0, not 2.
    EXPECT_EQ(online::dealLengthForGame(r.game), r.cards ? 2 + 9 * r.cards : 0) << "game " << r.game;
  }
  EXPECT_EQ(online::dealLengthForGame(0), 470);
  EXPECT_EQ(online::dealLengthForGame(4), 938);
  EXPECT_EQ(online::dealLengthForGame(21), 434);
}

TEST(DealCheck, OnlyAWellFormedDealOfTheRightSizeFits) {
  const std::string good = dealFor(0);
  ASSERT_TRUE(online::dealFitsGame(good, 0));
  EXPECT_TRUE(online::dealFitsGame(dealFor(4), 4));
  EXPECT_TRUE(online::dealFitsGame(dealFor(21), 21));
  // Keeps the length, so a refusal must come from the changed character. The first record fills
  // positions 2 to 10, as in -00-053-0: holder from 3, serial from 6, face flag at 10.
  auto with = [&](std::size_t at, char c) {
    std::string d = good;
    d[at] = c;
    return d;
  };
  struct Row {
    std::string deal;
    int game;
    const char* why;
  };
  const Row rows[] = {
      {good, 4, "a 52-card deal for a two-deck game"},
      {dealFor(4), 0, "a 104-card deal for a one-deck game"},
      {good.substr(0, good.size() - 1), 0, "one character short"},
      {good + "-", 0, "one character long"},
      {"", 0, "empty"},
      {good, 45, "the unserved entry"},
      {good, 54, "beyond the catalogue"},
      {with(0, 'x'), 0, "no leading dash"},
      {with(1, 'a'), 0, "header not a digit"},
      {with(2, '+'), 0, "record without its dash"},
      {with(3, 'x'), 0, "holder not a number"},
      {with(5, '_'), 0, "missing dash before the serial"},
      {with(10, '2'), 0, "face flag other than 0 or 1"},
      {good.substr(0, 2) + "-00-000-0" + good.substr(11), 0, "serial 0"},
      {good.substr(0, 2) + "-00-053-0" + good.substr(11), 0, "serial 53"},
      {std::string(470, '\0'), 0, "NUL bytes"},
  };
  for (const Row& r : rows) EXPECT_FALSE(online::dealFitsGame(r.deal, r.game)) << r.why;
}
