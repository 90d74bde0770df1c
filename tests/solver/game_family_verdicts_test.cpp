// The verdicts of the Spider, Golf, Pyramid, Beleaguered Castle, Aces Up, clock, Gaps, Osmosis, Royal
// Parade and Bisley generators on fixed deals of every game they serve:
// - a deal the solver wins replays to a win through the real game;
// - a deal the solver proves lost is never won by a plain search that forces no move, prunes none and
//   keys positions exactly, and a won deal is never proved lost by it: forced moves, pruning and the
//   canonical keys are sound there;
// - over seeded rearrangements of a won deal's cards (games whose deals allow it), the two searches
//   never decide differently;
// - Montana's re-deal shuffles: its searches never claim a loss.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"
#include "solver/game/headless_game.h"
#include "solver/game/replay.h"
#include "solver/search.h"
#include "tests/solver/game_budget.h"
#include "tests/solver/game_family_deals.h"

namespace {

using solver::Verdict;

// The family's rules with none of its search aids: every legal move is tried (but a chance move's
// result, which the family cannot compute), positions are keyed exactly as they lie.
class Plain final : public solver::Family {
 public:
  explicit Plain(const solver::Family& rules) : rules_(rules) {}
  bool prepare(solver::Position& p, std::string& error) const override { return rules_.prepare(p, error); }
  void legalMoves(const solver::Position& p, solver::MoveList& out) const override {
    rules_.legalMoves(p, out);
  }
  solver::Undo apply(solver::Position& p, const solver::Move& m) const override { return rules_.apply(p, m); }
  void undo(solver::Position& p, const solver::Move& m, const solver::Undo& u) const override {
    rules_.undo(p, m, u);
  }
  bool won(const solver::Position& p) const override { return rules_.won(p); }
  bool prune(const solver::Position&, const solver::Move& m, const solver::Move*) const override {
    return rules_.resultIsChance(m);
  }
  int priority(const solver::Position& p, const solver::Move& m) const override {
    return rules_.priority(p, m);
  }
  int score(const solver::Position& p) const override { return rules_.score(p); }
  solver::SearchStyle style() const override { return rules_.style(); }
  bool lossIsProof() const override { return rules_.lossIsProof(); }

 private:
  const solver::Family& rules_;
};

struct Dealt {
  solver::HeadlessGame game;
  std::unique_ptr<solver::Family> family;
};

// Starts the game and builds its family; empty family (with a failure recorded) when that fails.
void deal(int index, Dealt& s) {
  ASSERT_TRUE(s.game.start(index));
  std::string error;
  s.family = solver::makeFamily(s.game.holders(), error);
  ASSERT_TRUE(s.family) << error;
}

solver::Position positionOf(const Dealt& s, const std::string& deal) {
  solver::Position p;
  std::string error;
  EXPECT_TRUE(solver::readState(deal, s.game.holders(), p, error)) << error;
  EXPECT_TRUE(s.family->prepare(p, error)) << error;
  return p;
}

// A node budget, so that a verdict does not hang on the machine's speed; the time bound only keeps a
// slow build (sanitizers) from running long.
solver::Limits limits(std::uint64_t nodes) {
  solver::Limits l;
  l.nodes = nodes;
  l.seconds = 120;
  return l;
}
constexpr std::uint64_t kDecideNodes = 4'000'000;
constexpr std::uint64_t kPlainNodes = 1'000'000;
constexpr std::uint64_t kCompareNodes = 300'000;
constexpr int kOnePack = 52;

// The deal's cards shuffled over the places it fills (each place keeps which way up it lies).
std::string rearranged(const std::string& deal, std::mt19937& rng) {
  constexpr std::size_t kHeader = 2;
  constexpr std::size_t kRecord = 9;
  constexpr std::size_t kSerialAt = 4;
  constexpr std::size_t kSerialDigits = 3;
  std::vector<std::string> serials;
  for (std::size_t at = kHeader; at + kRecord <= deal.size(); at += kRecord)
    serials.push_back(deal.substr(at + kSerialAt, kSerialDigits));
  std::shuffle(serials.begin(), serials.end(), rng);
  std::string out = deal;
  for (std::size_t k = 0; k < serials.size(); ++k)
    out.replace(kHeader + k * kRecord + kSerialAt, kSerialDigits, serials[k]);
  return out;
}

class FamilyDeal : public ::testing::TestWithParam<solvertest::FamilyDeals> {};

TEST_P(FamilyDeal, AWonDealReplaysToAWinAndThePlainSearchFindsNoLoss) {
  const solvertest::FamilyDeals& row = GetParam();
  if (std::string(row.won).empty()) GTEST_SKIP() << "no won deal kept for game " << row.game;
  Dealt s;
  ASSERT_NO_FATAL_FAILURE(deal(row.game, s));
  const solver::Position start = positionOf(s, row.won);
  const solver::Result r = solver::solve(*s.family, start, limits(kDecideNodes));
  ASSERT_EQ(r.verdict, Verdict::kWon) << "deal " << row.won;
  const solver::Replay replay = solver::replaySolution(s.game, row.won, r.solution);
  EXPECT_TRUE(replay.won) << "after " << replay.played << " of " << r.solution.size()
                          << " moves: " << replay.problem << "\n  deal " << row.won;
  const Plain plain(*s.family);
  EXPECT_NE(solver::solve(plain, start, limits(kPlainNodes)).verdict, Verdict::kLost) << "deal " << row.won;
}

TEST_P(FamilyDeal, ALostDealIsNotWonByThePlainSearch) {
  const solvertest::FamilyDeals& row = GetParam();
  if (std::string(row.lost).empty()) GTEST_SKIP() << "no lost deal kept for game " << row.game;
  Dealt s;
  ASSERT_NO_FATAL_FAILURE(deal(row.game, s));
  const solver::Position start = positionOf(s, row.lost);
  EXPECT_EQ(solver::solve(*s.family, start, limits(kDecideNodes)).verdict, Verdict::kLost)
      << "deal " << row.lost;
  const Plain plain(*s.family);
  EXPECT_NE(solver::solve(plain, start, limits(kPlainNodes)).verdict, Verdict::kWon) << "deal " << row.lost;
}

TEST_P(FamilyDeal, RearrangedDealsGetTheSameVerdictWithAndWithoutSearchAids) {
  const solvertest::FamilyDeals& row = GetParam();
  Dealt s;
  ASSERT_NO_FATAL_FAILURE(deal(row.game, s));
  if (!s.family->permutableDeal() || std::string(row.won).empty())
    GTEST_SKIP() << "the deals of game " << row.game << " are not rearranged";
  // Two-pack Spider deals are rarely decided on a small budget by either search: nothing to compare.
  if (s.game.holders().cardCount() > kOnePack)
    GTEST_SKIP() << "game " << row.game << " is too large to compare";
  std::mt19937 rng(solvertest::budget().seed + static_cast<unsigned>(row.game));
  constexpr int kDeals = 6;
  for (int k = 0; k < kDeals; ++k) {
    const std::string deal = rearranged(row.won, rng);
    const solver::Position start = positionOf(s, deal);
    const solver::Result aided = solver::solve(*s.family, start, limits(kCompareNodes));
    const Plain plain(*s.family);
    const solver::Result bare = solver::solve(plain, start, limits(kCompareNodes));
    if (aided.verdict == Verdict::kGaveUp || bare.verdict == Verdict::kGaveUp) continue;
    EXPECT_EQ(aided.verdict, bare.verdict) << "deal " << deal;
  }
}

std::string rowName(const ::testing::TestParamInfo<solvertest::FamilyDeals>& info) {
  return solvertest::gameName(info.param.game);
}

INSTANTIATE_TEST_SUITE_P(TenFamilies, FamilyDeal, ::testing::ValuesIn(solvertest::kFamilyDeals), rowName);

TEST(MontanaSearch, NeverClaimsALossAndNeverReDeals) {
  Dealt s;
  ASSERT_NO_FATAL_FAILURE(deal(kMontana, s));
  EXPECT_FALSE(s.family->lossIsProof());
  EXPECT_FALSE(s.family->chanceNote().empty());
  for (const solvertest::FamilyDeals& row : solvertest::kFamilyDeals) {
    if (row.game != kMontana) continue;
    for (const std::string& deal : {std::string(row.won), std::string(row.lost)}) {
      if (deal.empty()) continue;
      const solver::Result r = solver::solve(*s.family, positionOf(s, deal), limits(kPlainNodes));
      EXPECT_NE(r.verdict, Verdict::kLost) << "deal " << deal;
      for (const solver::Move& m : r.solution)
        EXPECT_FALSE(s.family->resultIsChance(m)) << solver::describe(m);
    }
  }
}

}  // namespace
