// Zilch is not offered in the menus, so the every-game agreement walk passes it by; this walk holds its
// generator to the game the same way: from positions random accepted actions reach, each solver move is
// taken by the game and leads where the solver says, and each action the game takes leads to a position
// one of the solver's moves leads to.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>

#include "game/card_game.h"
#include "game/tw_games.h"
#include "solver/family.h"
#include "solver/game/headless_game.h"

namespace {

// Every solver move is taken by the game and leads where the solver says; every action the game takes
// leads to a position one of the solver's moves leads to. Returns how many moves the solver offers.
std::size_t compareHere(solver::HeadlessGame& g, const solver::Family& family) {
  const std::string here = g.state();
  solver::Position p;
  std::string error;
  EXPECT_TRUE(solver::readState(here, g.holders(), p, error)) << error;
  EXPECT_EQ(family.won(p), g.won()) << here;
  solver::MoveList moves;
  family.legalMoves(p, moves);
  std::set<std::string> solverResults;
  for (const solver::Move& m : moves) {
    const solver::Undo u = family.apply(p, m);
    const std::string expected = solver::writeState(g.holders(), p);
    family.undo(p, m, u);
    EXPECT_EQ(solver::writeState(g.holders(), p), here) << "undo of " << solver::describe(m);
    solverResults.insert(expected);
    const int turns = g.game()->getTurnCount();
    EXPECT_TRUE(g.play(m)) << "the game refuses " << solver::describe(m) << " at " << here;
    EXPECT_EQ(g.state(), expected) << "after " << solver::describe(m) << " at " << here;
    while (g.game()->getTurnCount() > turns) g.undo();
  }
  for (const solver::Accepted& a : solver::acceptedActions(g))
    EXPECT_TRUE(solverResults.count(a.after))
        << "the game takes " << solver::describe(a.move) << " at " << here;
  EXPECT_EQ(g.state(), here);
  return moves.size();
}

std::unique_ptr<solver::Family> zilchFamily(solver::HeadlessGame& g) {
  EXPECT_TRUE(g.start(kZilch));
  std::string error;
  std::unique_ptr<solver::Family> family = solver::makeFamily(g.holders(), error);
  EXPECT_TRUE(family) << error;
  return family;
}

TEST(ZilchGenerator, MovesAreThePlayersMovesTheGameTakes) {
  solver::HeadlessGame g;
  std::unique_ptr<solver::Family> family = zilchFamily(g);
  ASSERT_TRUE(family);
  std::mt19937 rng(20261224);
  constexpr int kSteps = 120;
  for (int step = 0; step < kSteps && !::testing::Test::HasFailure(); ++step) {
    compareHere(g, *family);
    const std::vector<solver::Accepted> accepted = solver::acceptedActions(g);
    if (accepted.empty()) {
      ASSERT_TRUE(g.start(kZilch));
      continue;
    }
    const solver::Move next =
        accepted[std::uniform_int_distribution<std::size_t>(0, accepted.size() - 1)(rng)].move;
    ASSERT_TRUE(g.play(next)) << solver::describe(next);
  }
}

// The player's reserve (holder 2) shows an ace: it may go to any empty foundation.
TEST(ZilchGenerator, TheReservesTopCardPlays) {
  solver::HeadlessGame g;
  std::unique_ptr<solver::Family> family = zilchFamily(g);
  ASSERT_TRUE(family);
  g.load(
      "-9-00-010-0-00-006-0-00-003-0-00-011-0-00-015-0-00-035-0-00-023-0-00-022-0-00-050-0-00-034-0-00-034-0-"
      "00-"
      "047-0-00-043-0-00-036-0-00-049-0-00-020-0-00-004-0-00-007-0-00-009-0-00-017-0-00-044-0-00-006-0-00-"
      "012-0-"
      "00-042-0-00-018-0-00-030-0-00-052-0-00-016-0-00-026-0-02-049-0-02-008-0-02-033-0-02-031-0-02-039-0-02-"
      "038-"
      "0-02-014-0-02-032-0-02-029-0-02-028-0-02-019-0-02-039-0-02-040-1-03-023-0-03-002-0-03-025-0-03-024-0-"
      "03-"
      "033-0-03-048-0-03-043-0-03-001-0-03-041-0-03-036-0-03-014-0-03-022-0-03-040-0-03-038-0-03-027-0-03-"
      "050-0-"
      "03-037-0-03-016-0-03-001-0-03-017-0-03-009-0-03-029-0-03-010-0-03-051-0-03-041-0-03-048-0-03-021-0-03-"
      "052-"
      "0-03-046-0-05-020-0-05-015-0-05-030-0-05-025-0-05-027-0-05-003-0-05-005-0-05-047-0-05-044-0-05-042-0-"
      "05-"
      "045-0-05-032-0-05-013-1-14-045-1-15-021-0-15-035-1-16-013-0-16-012-0-16-019-1-17-011-0-17-037-0-17-"
      "026-0-"
      "17-005-1-18-031-0-18-028-0-18-004-0-18-051-1-19-046-0-19-018-0-19-002-1-20-024-0-20-008-1-21-007-1");
  solver::Position p;
  std::string error;
  ASSERT_TRUE(solver::readState(g.state(), g.holders(), p, error)) << error;
  solver::MoveList moves;
  family->legalMoves(p, moves);
  int fromReserve = 0;
  for (const solver::Move& m : moves) fromReserve += m.from == 2 ? 1 : 0;
  EXPECT_EQ(fromReserve, 8);
  compareHere(g, *family);
}

}  // namespace
