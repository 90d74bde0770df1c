// The search on small spaces whose answers are known: a towers-of-Hanoi family (won, with a solution
// that applies), a one-way variant that cannot be won (proven lost), and limits (gave up); then
// Klondike end games through the registered family.

#include "solver/search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "solver/family.h"
#include "tests/solver/klondike_table.h"

namespace {
const char* styleText(solver::SearchStyle style) {
  switch (style) {
    case solver::SearchStyle::kDepthFirst:
      return "DepthFirst";
    case solver::SearchStyle::kBestFirst:
      return "BestFirst";
    case solver::SearchStyle::kBeam:
      return "Beam";
    case solver::SearchStyle::kBestFirstThenBeam:
      return "BestFirstThenBeam";
  }
  return "Unknown";
}
}  // namespace

namespace solver {
// The style's name in test listings (the default would be a byte dump).
void PrintTo(SearchStyle style, std::ostream* os) {
  *os << styleText(style);
}
}  // namespace solver

namespace {

using solver::CardByte;
using solver::Move;
using solver::Position;

// Discs are card bytes 1 (smallest) to n on three pegs (holders 0 to 2); a disc goes onto an empty peg
// or a larger disc. Won when every disc is on peg 2. `oneWay` only lets a disc move to the next peg on the
// right.
class Hanoi final : public solver::Family {
 public:
  Hanoi(int discs, bool oneWay, solver::SearchStyle style) : discs_(discs), oneWay_(oneWay), style_(style) {}
  Position start() const {
    Position p;
    p.piles.resize(3);
    for (int d = discs_; d >= 1; --d) p.pile(0).push(static_cast<CardByte>(d));
    return p;
  }
  void legalMoves(const Position& p, solver::MoveList& out) const override {
    for (int f = 0; f < 3; ++f) {
      if (p.pile(f).empty()) continue;
      for (int t = 0; t < 3; ++t) {
        if (t == f || (oneWay_ && t != f + 1)) continue;
        if (p.pile(t).empty() || p.pile(t).top() > p.pile(f).top())
          out.push_back(Move{solver::Action::kDrag, static_cast<std::uint8_t>(f),
                             static_cast<std::uint8_t>(p.pile(f).size - 1), static_cast<std::uint8_t>(t), 1});
      }
    }
  }
  solver::Undo apply(Position& p, const Move& m) const override {
    p.pile(m.to).push(p.pile(m.from).pop());
    return {};
  }
  void undo(Position& p, const Move& m, const solver::Undo&) const override {
    p.pile(m.from).push(p.pile(m.to).pop());
  }
  bool won(const Position& p) const override { return p.pile(2).size == discs_; }
  int score(const Position& p) const override { return p.pile(2).size; }
  solver::SearchStyle style() const override { return style_; }

 private:
  int discs_;
  bool oneWay_;
  solver::SearchStyle style_;
};

bool solutionWins(const solver::Family& f, Position p, const std::vector<Move>& solution) {
  for (const Move& m : solution) {
    solver::MoveList legal;
    f.legalMoves(p, legal);
    if (std::find(legal.begin(), legal.end(), m) == legal.end()) return false;
    f.apply(p, m);
  }
  return f.won(p);
}

class SearchStyles : public ::testing::TestWithParam<solver::SearchStyle> {};

TEST_P(SearchStyles, VerdictsOnSpacesWithKnownAnswers) {
  const solver::Limits roomy;
  const struct {
    int discs;
    bool oneWay;
    solver::Verdict verdict;
  } rows[] = {
      {1, false, solver::Verdict::kWon}, {3, false, solver::Verdict::kWon}, {6, false, solver::Verdict::kWon},
      {1, true, solver::Verdict::kWon},  {2, true, solver::Verdict::kLost}, {5, true, solver::Verdict::kLost},
  };
  for (const auto& row : rows) {
    const Hanoi h(row.discs, row.oneWay, GetParam());
    const solver::Result r = solver::solve(h, h.start(), roomy);
    EXPECT_EQ(r.verdict, row.verdict) << row.discs << (row.oneWay ? " one way" : "");
    if (r.verdict == solver::Verdict::kWon) {
      EXPECT_TRUE(solutionWins(h, h.start(), r.solution)) << row.discs;
      EXPECT_GE(r.solution.size(), (std::size_t{1} << row.discs) - 1) << "shorter than the shortest solution";
    } else {
      EXPECT_TRUE(r.solution.empty());
    }
    EXPECT_GT(r.nodes, 0u);
  }
}

TEST_P(SearchStyles, LimitsMakeItGiveUpNotLose) {
  const Hanoi h(12, false, GetParam());
  solver::Limits few;
  few.nodes = 200;
  const solver::Result byNodes = solver::solve(h, h.start(), few);
  EXPECT_EQ(byNodes.verdict, solver::Verdict::kGaveUp);
  EXPECT_LE(byNodes.nodes, 200u + 3u);
  solver::Limits small;
  small.memoryBytes = 4096;
  EXPECT_EQ(solver::solve(h, h.start(), small).verdict, solver::Verdict::kGaveUp);
  solver::Limits brief;
  brief.seconds = 1e-9;
  EXPECT_EQ(solver::solve(Hanoi(16, false, GetParam()), Hanoi(16, false, GetParam()).start(), brief).verdict,
            solver::Verdict::kGaveUp);
}

std::string styleName(const ::testing::TestParamInfo<solver::SearchStyle>& info) {
  return styleText(info.param);
}

INSTANTIATE_TEST_SUITE_P(Every, SearchStyles,
                         ::testing::Values(solver::SearchStyle::kDepthFirst, solver::SearchStyle::kBestFirst,
                                           solver::SearchStyle::kBeam,
                                           solver::SearchStyle::kBestFirstThenBeam),
                         styleName);

// Suit 1 in six columns of a face-down low card under a face-up high one (ace under king, two under
// queen...), and its seven alone in the last column or in the stock.
std::vector<solvertest::Rec> oneSuitColumns(bool sevenOnTheTable) {
  std::vector<solvertest::Rec> r;
  for (int c = 0; c < 6; ++c) {
    r.push_back({6 + c, 13 + 1 + c, false});
    r.push_back({6 + c, 13 + 13 - c, true});
  }
  r.push_back({sevenOnTheTable ? 12 : 0, 13 + 7, sevenOnTheTable});
  return r;
}

// Klondike end games: the verdict and, for wins, a solution the family's own rules accept move by move.
// A walk up a line of 0 to 20 cards in one pile: a step takes a card off, or adds one or two. Taking
// off is tried first, then two, so depth-first wanders 0, 2, 1, 3, 5, 4, 6... and reaches 20 in 19
// moves; the shortest walk takes 10.
class Walk final : public solver::Family {
 public:
  static constexpr int kGoal = 20;
  void legalMoves(const Position& p, solver::MoveList& out) const override {
    const int k = p.pile(0).size;
    if (k > 0) out.push_back(Move{solver::Action::kTapCard, 0, static_cast<std::uint8_t>(k - 1), 0, 1});
    for (int step = 2; step >= 1; --step)
      if (k + step <= kGoal)
        out.push_back(Move{solver::Action::kDrag, 1, 0, 0, static_cast<std::uint8_t>(step)});
  }
  solver::Undo apply(Position& p, const Move& m) const override {
    if (m.action == solver::Action::kTapCard)
      p.pile(0).pop();
    else
      for (int k = 0; k < m.count; ++k) p.pile(0).push(1);
    return {};
  }
  void undo(Position& p, const Move& m, const solver::Undo&) const override {
    if (m.action == solver::Action::kTapCard)
      p.pile(0).push(1);
    else
      for (int k = 0; k < m.count; ++k) p.pile(0).pop();
  }
  bool won(const Position& p) const override { return p.pile(0).size == kGoal; }
  int priority(const Position&, const Move& m) const override {
    return m.action == solver::Action::kTapCard ? 3 : m.count;
  }
};

TEST(SolutionDetours, AreCutOutAndTheShorterSolutionStillWins) {
  const Walk walk;
  Position start;
  start.piles.resize(1);
  const solver::Result r = solver::solve(walk, start, solver::Limits{});
  ASSERT_EQ(r.verdict, solver::Verdict::kWon);
  EXPECT_TRUE(solutionWins(walk, start, r.solution));
  EXPECT_LT(r.solution.size(), 19u) << "the depth-first walk came back as it was found";
  EXPECT_GE(r.solution.size(), 10u);
}

TEST(KlondikeEndGames, Verdicts) {
  using solvertest::Rec;
  const auto with = [](std::vector<Rec> home, const std::vector<Rec>& rest) {
    home.insert(home.end(), rest.begin(), rest.end());
    return home;
  };
  const struct {
    const char* what;
    int game;
    int redeals;
    std::vector<Rec> records;
    solver::Verdict verdict;
  } rows[] = {
      {"four kings on columns", kKlondike1Card, -1,
       with(solvertest::foundations({12, 12, 12, 12}),
            {{6, 13, true}, {7, 26, true}, {8, 39, true}, {9, 52, true}}),
       solver::Verdict::kWon},
      {"the last cards in the stock, once through", kVegasSolitaire, 0,
       with(solvertest::foundations({11, 13, 13, 13}), {{0, 12, false}, {0, 13, false}}),
       solver::Verdict::kWon},
      // One suit left, each low card face down under a high one of the same colour: nothing builds,
      // no column empties, no king has anywhere to go.
      {"one colour left, every low card buried", kVegasSolitaire, 0,
       with(solvertest::foundations({13, 0, 13, 13}), oneSuitColumns(true)), solver::Verdict::kLost},
      // The same with the seven in the stock and an empty column: a king moves over, and the kings,
      // queens and jacks of the other suits come back from the foundations to build on.
      {"one colour left, foundations lend their cards", kKlondike1Card, -1,
       with(solvertest::foundations({13, 0, 13, 13}), oneSuitColumns(false)), solver::Verdict::kWon},
  };
  for (const auto& row : rows) {
    const solver::Table t = solvertest::klondikeTable(row.game);
    std::string error;
    std::unique_ptr<solver::Family> f = solver::makeFamily(t, error);
    ASSERT_TRUE(f) << error;
    Position p;
    const std::string text = solvertest::stateOf(row.redeals, row.records);
    ASSERT_TRUE(solver::readState(text, t, p, error)) << row.what << ": " << error;
    ASSERT_TRUE(f->prepare(p, error)) << error;
    const solver::Result r = solver::solve(*f, p, solver::Limits{});
    EXPECT_EQ(r.verdict, row.verdict) << row.what;
    if (r.verdict == solver::Verdict::kWon) {
      EXPECT_TRUE(solutionWins(*f, p, r.solution)) << row.what;
    }
  }
}

}  // namespace
