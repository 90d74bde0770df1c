// The rules monkey over every registered catalogue game, with the suite's bounded budget (the soak
// command, rules_monkey --soak N, runs the same test with a larger one).

#include "tests/variants/monkey.h"

#include <iostream>

#include "variants/registry.h"

namespace monkey {

constexpr int kDealsBeforeGivingUp = 8;

TEST_P(RulesMonkey, RandomLegalActionsKeepTheTableSound) {
  Tally tally;
  std::string problem = play(GetParam(), budget(), tally);
  // Deals are shuffled afresh, and some games (Fortress, Yukon) now and then deal a table with no
  // legal move at all; a monkey that found nothing to do deals again a few times before it counts.
  for (int deal = 1;
       deal < kDealsBeforeGivingUp && problem.empty() && tally.turns == 0 && budget().deal.empty(); ++deal) {
    problem = play(GetParam(), budget(), tally);
  }
  EXPECT_EQ(problem, "") << getHumanNameForGame(GetParam());
  // A monkey that never managed a move proves nothing.
  EXPECT_GT(tally.drags + tally.taps + tally.holderTaps, 0);
  EXPECT_GT(tally.turns, 0) << "no action of the monkey changed the table";
  if (budget().report) {
    std::cout << getHumanNameForGame(GetParam()) << ": " << tally.drags << " drags, " << tally.taps
              << " taps, " << tally.holderTaps << " holder taps, " << tally.undos << " undos, "
              << tally.refused << " refused lifts, " << tally.turns << " turns recorded, " << tally.wins
              << " wins, " << tally.rewinds << " rewinds to turn 0\n";
  }
  RecordProperty("drags", tally.drags);
  RecordProperty("taps", tally.taps);
  RecordProperty("undos", tally.undos);
  RecordProperty("wins", tally.wins);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, RulesMonkey, ::testing::ValuesIn(registeredGames()), gameName);

}  // namespace monkey
