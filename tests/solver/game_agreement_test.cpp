// The solver's moves against the real game's: from positions a random walk of accepted actions
// reaches, every move the solver generates is taken by the game through the touch code's calls and
// leads to the position the solver computes, and every action the game takes leads to a position one
// of the solver's moves leads to. Games without a generator are skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "game/card_game.h"
#include "solver/family.h"
#include "solver/game/headless_game.h"
#include "tests/solver/game_budget.h"
#include "variants/registry.h"

namespace {

class Agreement : public ::testing::TestWithParam<int> {};

// Empty when the two sides agree at the game's current position, else what differs.
std::string compareAt(solver::HeadlessGame& g, const solver::Family& family) {
  const std::string here = g.state();
  solver::Position p;
  std::string error;
  if (!solver::readState(here, g.holders(), p, error)) return "the solver cannot read " + here + ": " + error;
  if (!family.prepare(p, error)) return "the family refuses " + here + ": " + error;
  std::ostringstream out;
  if (family.won(p) != g.won()) out << "the game and the solver differ on whether the position is won\n";
  solver::MoveList moves;
  family.legalMoves(p, moves);
  std::set<std::string> solverResults;
  std::set<std::string> chanceMoves;
  for (const solver::Move& m : moves) {
    if (family.resultIsChance(m)) {
      chanceMoves.insert(solver::describe(m));
      continue;
    }
    const solver::Undo u = family.apply(p, m);
    const std::string expected = solver::writeState(g.holders(), p);
    const bool wonAfter = family.won(p);
    family.undo(p, m, u);
    if (solver::writeState(g.holders(), p) != here)
      out << "undo of " << solver::describe(m) << " does not restore\n";
    solverResults.insert(expected);
    const int turns = g.game()->getTurnCount();
    if (!g.play(m)) {
      out << "the game refuses the solver's " << solver::describe(m) << "\n";
    } else if (g.state() != expected) {
      out << "after " << solver::describe(m) << " the game has\n  " << g.state() << "\nthe solver\n  "
          << expected << "\n";
    } else if (g.won() != wonAfter) {
      out << "after " << solver::describe(m) << " the game " << (g.won() ? "is" : "is not")
          << " won, the solver says " << (wonAfter ? "won" : "not won") << "\n";
    }
    while (g.game()->getTurnCount() > turns) g.undo();
  }
  // Joined moves of the search: their expansion is played move by move and must end where the joined
  // move's apply does.
  // A spread of at most kJoinedChecks of them: each replays many stock turns.
  solver::MoveList searched;
  family.searchMoves(p, searched);
  std::erase_if(searched, [](const solver::Move& m) { return m.prelude == 0; });
  constexpr std::size_t kJoinedChecks = 6;
  const std::size_t stride = std::max<std::size_t>(1, searched.size() / kJoinedChecks);
  for (std::size_t k = 0; k < searched.size(); k += stride) {
    const solver::Move& m = searched[k];
    std::vector<solver::Move> steps;
    family.expand(p, m, steps);
    const solver::Undo u = family.apply(p, m);
    const std::string expected = solver::writeState(g.holders(), p);
    family.undo(p, m, u);
    if (solver::writeState(g.holders(), p) != here)
      out << "undo of the joined " << solver::describe(m) << " does not restore\n";
    const int turns = g.game()->getTurnCount();
    bool taken = true;
    for (const solver::Move& step : steps) taken = taken && g.play(step);
    if (!taken || g.state() != expected)
      out << "the joined " << solver::describe(m) << " does not replay as its expansion\n";
    while (g.game()->getTurnCount() > turns) g.undo();
  }
  for (const solver::Accepted& a : solver::acceptedActions(g)) {
    if (chanceMoves.count(solver::describe(a.move))) continue;
    if (!solverResults.count(a.after))
      out << "the game takes " << solver::describe(a.move) << " the solver lacks\n";
  }
  if (g.state() != here) out << "the comparison left the game changed\n";
  std::string problems = out.str();
  return problems.empty() ? problems : "at " + here + ":\n" + problems;
}

TEST_P(Agreement, SolverMovesAreTheMovesTheGameTakes) {
  const int game = GetParam();
  solver::HeadlessGame g;
  ASSERT_TRUE(g.start(game));
  std::string error;
  std::unique_ptr<solver::Family> family = solver::makeFamily(g.holders(), error);
  if (!solver::hasFamily(game)) GTEST_SKIP() << getHumanNameForGame(game) << " has no solver family yet";
  ASSERT_TRUE(family) << error;
  std::mt19937 rng(solvertest::budget().seed + static_cast<unsigned>(game));
  int compared = 0;
  for (int step = 0; step < solvertest::budget().walk; ++step) {
    // As a restored game: every counter the game keeps beside the cards is derived from them again.
    g.load(g.state());
    // A position whose counters the cards no longer tell (Canfield with every foundation emptied) is
    // not one the solver reads; the walk goes on past it.
    solver::Position readable;
    if (solver::readState(g.state(), g.holders(), readable, error) && family->prepare(readable, error)) {
      const std::string problem = compareAt(g, *family);
      ASSERT_EQ(problem, "") << getHumanNameForGame(game) << ", step " << step;
      ++compared;
    }
    std::vector<solver::Accepted> accepted = solver::acceptedActions(g);
    if (accepted.empty()) {
      // A dead end: a new deal goes on with the walk.
      ASSERT_TRUE(g.start(game));
      continue;
    }
    const solver::Move next =
        accepted[std::uniform_int_distribution<std::size_t>(0, accepted.size() - 1)(rng)].move;
    ASSERT_TRUE(g.play(next)) << solver::describe(next);
  }
  EXPECT_GT(compared, 0);
}

std::vector<int> offeredGames() {
  std::vector<int> games;
  for (int g : registeredGames())
    if (getHumanNameForGame(g)[0] != 'x') games.push_back(g);
  return games;
}

INSTANTIATE_TEST_SUITE_P(EveryGame, Agreement, ::testing::ValuesIn(offeredGames()),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return solvertest::gameName(row.param);
                         });

}  // namespace
