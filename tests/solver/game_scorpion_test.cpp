// Completed king-to-ace runs in Scorpion leave for the next empty foundation, after a drag and after a
// stock deal; the random walk of the agreement test rarely reaches one. Each case is played through the
// real game from a hand-made position and must end where the solver's move ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "game/tw_games.h"
#include "solver/family.h"
#include "solver/game/headless_game.h"

namespace {

// One card record: holder, serial, face.
std::string card(int holder, int serial, bool up) {
  auto padded = [](int value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(width - std::min(width, text.size()), '0') + text;
  };
  return padded(holder, 2) + "-" + padded(serial, 3) + "-" + (up ? "1" : "0") + "-";
}

// Holders: 0 stock, 1-4 foundations, 5-11 columns. Column 5 holds a face-down card under the king to
// two of the first suit; the ace lies on column 6 (on a face-down card) or on top of the stock.
std::string position(bool aceInStock) {
  std::string s = "-9-";
  if (aceInStock) s += card(0, 15, false) + card(0, 1, false);
  s += card(5, 14, false);
  for (int serial = 13; serial >= 2; --serial) s += card(5, serial, true);
  if (!aceInStock) s += card(6, 15, false) + card(6, 1, true);
  for (int column = 7; column <= 11; ++column)
    for (int serial = 16 + (column - 7); serial <= 52; serial += 5) s += card(column, serial, true);
  s.pop_back();
  return s;
}

struct Case {
  const char* name;
  bool aceInStock;
  solver::Move move;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ScorpionRuns : public ::testing::TestWithParam<Case> {};

TEST_P(ScorpionRuns, AFinishedRunGoesHomeAsInTheGame) {
  const Case& c = GetParam();
  solver::HeadlessGame g;
  ASSERT_TRUE(g.start(kScorpion));
  g.load(position(c.aceInStock));
  ASSERT_EQ(g.state(), position(c.aceInStock));
  std::string error;
  std::unique_ptr<solver::Family> family = solver::makeFamily(g.holders(), error);
  ASSERT_TRUE(family) << error;
  solver::Position p;
  ASSERT_TRUE(solver::readState(g.state(), g.holders(), p, error)) << error;
  family->apply(p, c.move);
  EXPECT_EQ(p.pile(1).size, 13) << "the run is on the first foundation";
  EXPECT_EQ(p.pile(5).size, 1);
  EXPECT_TRUE(solver::isFaceUp(p.pile(5).top())) << "the card under the run turns up";
  ASSERT_TRUE(g.play(c.move));
  EXPECT_EQ(g.state(), solver::writeState(g.holders(), p));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ScorpionRuns,
    ::testing::Values(Case{"Drag", false, solver::Move{solver::Action::kDrag, 6, 1, 5, 1}},
                      Case{"StockDeal", true, solver::Move{solver::Action::kTapCard, 0, 1, 0, 1}}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
