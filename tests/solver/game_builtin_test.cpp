// The built-in winnable deals: each is in the program, has the shape of its game's deal, and its
// solution (kept as test data) replays through the real game to a win; the first start of a game in
// a fresh installation deals it, and the next start deals afresh.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/card_game.h"
#include "online/builtin_deals.h"
#include "solver/family.h"
#include "solver/game/headless_game.h"
#include "solver/game/replay.h"
#include "tests/solver/game_budget.h"

namespace {

struct Recorded {
  int game = -1;
  std::string deal;
  std::vector<std::string> solution;
  int moves = 0;
};

// The value after `"key":` in one line of our own JSON lines (strings without escapes but \n).
std::string field(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const std::size_t at = line.find(tag);
  if (at == std::string::npos) return {};
  std::size_t from = at + tag.size();
  if (line[from] == '"') return line.substr(from + 1, line.find('"', from + 1) - from - 1);
  if (line[from] == '[') return line.substr(from, line.find(']', from) - from + 1);
  std::size_t to = from;
  while (to < line.size() && line[to] != ',' && line[to] != '}') ++to;
  return line.substr(from, to - from);
}

std::vector<std::string> strings(const std::string& array) {
  std::vector<std::string> out;
  for (std::size_t at = array.find('"'); at != std::string::npos;
       at = array.find('"', array.find('"', at + 1) + 1))
    out.push_back(array.substr(at + 1, array.find('"', at + 1) - at - 1));
  return out;
}

std::map<int, Recorded> recorded() {
  std::map<int, Recorded> out;
  std::ifstream in(std::string(TARROW_SOLVER_DATA) + "/builtin_deals.jsonl");
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    Recorded r;
    r.game = std::stoi(field(line, "game"));
    r.deal = field(line, "deal");
    r.solution = strings(field(line, "solution"));
    r.moves = std::stoi(field(line, "moves"));
    out[r.game] = r;
  }
  return out;
}

std::size_t expectedLength(int game) {
  for (int g : {4, 5, 6, 7, 8, 12, 13, 14, 15, 26, 41, 42, 43, 44, 50})
    if (g == game) return 938;
  return game == 21 || game == 22 ? 434 : 470;
}

std::vector<int> everyDealtGame() {
  std::vector<int> games;
  for (int g = 0; g < kNumberOfGames; ++g)
    if (g != kZilch) games.push_back(g);
  return games;
}

class BuiltIn : public ::testing::TestWithParam<int> {};

TEST_P(BuiltIn, DealReplaysToAWinAndIsDealtFirst) {
  const int game = GetParam();
  const std::string deal = builtInDealFor(game);
  if (deal.empty())
    GTEST_SKIP() << getHumanNameForGame(game) << " has no built-in deal yet (no solver family)";
  const std::map<int, Recorded> data = recorded();
  const auto it = data.find(game);
  ASSERT_NE(it, data.end()) << "no recorded solution for game " << game;
  const Recorded& r = it->second;
  EXPECT_EQ(r.deal, deal) << "the program's deal and the recorded one differ";
  EXPECT_EQ(deal.size(), expectedLength(game));

  // A fresh installation (settings of its own, no game started yet): the first start deals the
  // built-in deal. The entries 28 and 30 are dealt as Klondike 1 Card and are that game once started,
  // so their first start deals Klondike 1 Card's built-in deal.
  const std::string dealtFirst = game == 28 || game == 30 ? builtInDealFor(kKlondike1Card) : deal;
  solver::HeadlessGame::initEngine();
  solver::HeadlessGame g;
  ASSERT_TRUE(g.start(game));
  EXPECT_EQ(g.state(), dealtFirst) << "the first start did not deal the built-in deal";
  EXPECT_EQ(g.game()->firstTurnState(), dealtFirst) << "a restart would not replay the built-in deal";

  // The deal has the shape of a real deal of the game: the same holders filled with as many cards.
  ASSERT_TRUE(g.start(game));
  const std::string fresh = g.state();
  EXPECT_NE(fresh, deal) << "the second start dealt the built-in deal again";
  ASSERT_EQ(fresh.size(), deal.size());
  EXPECT_EQ(fresh.substr(0, 2), deal.substr(0, 2)) << "another redeal count than a deal has";
  std::map<std::string, int> freshHolders, dealHolders;
  for (std::size_t at = 2; at + 9 <= deal.size(); at += 9) {
    ++freshHolders[fresh.substr(at + 1, 2)];
    ++dealHolders[deal.substr(at + 1, 2)];
  }
  // Gaps and Montana take the aces out wherever they lie, so their deals leave different places empty.
  if (game == kGaps || game == kMontana)
    EXPECT_EQ(freshHolders.size(), dealHolders.size()) << "the deal fills more or fewer places than a deal";
  else
    EXPECT_EQ(freshHolders, dealHolders) << "the deal fills other holders than the game's deal";

  std::vector<solver::Move> moves;
  for (const std::string& text : r.solution) {
    solver::Move m;
    ASSERT_TRUE(solver::parseMove(text, m)) << text;
    moves.push_back(m);
  }
  ASSERT_FALSE(moves.empty());
  const solver::Replay replay = solver::replaySolution(g, deal, moves);
  EXPECT_TRUE(replay.won) << getHumanNameForGame(game) << ": " << replay.problem;
  EXPECT_EQ(replay.played, static_cast<int>(moves.size()));
  EXPECT_EQ(replay.moves, r.moves) << "the table counts the solution's moves differently than recorded";
}

INSTANTIATE_TEST_SUITE_P(EveryGame, BuiltIn, ::testing::ValuesIn(everyDealtGame()),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return solvertest::gameName(row.param);
                         });

// Zilch has none, and nothing answers outside the catalogue.
TEST(BuiltInTable, HasNoDealForZilchOrOutsideTheCatalogue) {
  EXPECT_EQ(builtInDealFor(kZilch), "");
  EXPECT_EQ(builtInDealFor(-1), "");
  EXPECT_EQ(builtInDealFor(kNumberOfGames), "");
  EXPECT_EQ(builtInDeals().count(kZilch), 0u);
}

}  // namespace
