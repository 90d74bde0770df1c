// Reading state strings into solver positions and writing them back; bad input gets a reason.

#include "solver/position.h"

#include <gtest/gtest.h>

#include <random>

#include "solver/family.h"
#include "tests/solver/klondike_table.h"

namespace {

using solvertest::Rec;

// A full, legal Klondike deal: the seven columns, the rest in the stock.
std::string aDeal() {
  // Holders in number order, as the game writes them: the stock first.
  std::vector<Rec> r;
  for (int serial = 29; serial <= 52; ++serial) r.push_back({0, serial, false});
  int serial = 1;
  for (int c = 0; c < 7; ++c)
    for (int k = 0; k <= c; ++k) r.push_back({6 + c, serial++, k == c});
  return solvertest::stateOf(-1, r);
}

TEST(ReadState, RoundTripsADeal) {
  const solver::Table t = solvertest::klondikeTable();
  solver::Position p;
  std::string error;
  ASSERT_TRUE(solver::readState(aDeal(), t, p, error)) << error;
  EXPECT_EQ(p.redealsLeft, -1);
  EXPECT_EQ(p.pile(12).size, 7);
  EXPECT_TRUE(solver::isFaceUp(p.pile(12).top()));
  EXPECT_FALSE(solver::isFaceUp(p.pile(12).at(0)));
  EXPECT_EQ(p.pile(0).size, 52 - 28);
  EXPECT_EQ(solver::writeState(t, p), aDeal());
}

TEST(ReadState, RefusesBadInputWithAReasonAndLeavesThePositionAlone) {
  const solver::Table t = solvertest::klondikeTable();
  const std::string good = aDeal();
  std::string duplicate = good;
  duplicate.replace(2 + 4, 3, "030");  // the first card, serial 29, becomes a second 30
  std::string missingHolder = good;
  missingHolder.replace(2 + 1, 2, "13");
  std::string badSerial = good;
  badSerial.replace(2 + 4, 3, "053");
  std::string zeroSerial = good;
  zeroSerial.replace(2 + 4, 3, "000");
  std::string badFace = good;
  badFace.replace(2 + 8, 1, "2");
  std::string badDash = good;
  badDash.replace(2 + 3, 1, "+");
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } rows[] = {
      {"empty", "", "starts with"},
      {"no header digit", "-x", "starts with"},
      {"torn record", good.substr(0, good.size() - 3), "length"},
      {"one card short", good.substr(0, good.size() - 9), "holds 51 cards"},
      {"one card too many", good + "-00-001-0", "holds 53 cards"},
      {"duplicate card", duplicate, "once more than"},
      {"missing holder", missingHolder, "does not have"},
      {"serial above 52", badSerial, "no card"},
      {"serial 0", zeroSerial, "no card"},
      {"face flag 2", badFace, "-HH-SSS-F"},
      {"bad separator", badDash, "-HH-SSS-F"},
  };
  for (const auto& row : rows) {
    solver::Position p;
    p.redealsLeft = 7;
    std::string error;
    EXPECT_FALSE(solver::readState(row.text, t, p, error)) << row.what;
    EXPECT_NE(error.find(row.reason), std::string::npos) << row.what << ": " << error;
    EXPECT_EQ(p.redealsLeft, 7) << row.what;
    EXPECT_TRUE(p.piles.empty()) << row.what;
  }
}

TEST(ReadState, LeftOutHoldersAreRefusedAndSkippedInWriting) {
  solver::Table t = solvertest::klondikeTable();
  t.holders.push_back({solver::roles::kExcluded, solver::HolderKind::kPile});
  solver::Position p;
  std::string error;
  std::string text = aDeal();
  text.replace(2 + 1, 2, "13");
  EXPECT_FALSE(solver::readState(text, t, p, error));
  ASSERT_TRUE(solver::readState(aDeal(), t, p, error)) << error;
  p.pile(13).push(solver::makeCard(5, true));
  EXPECT_EQ(solver::writeState(t, p), aDeal());
}

TEST(CanonicalHash, ColumnOrderDoesNotCountButCardOrderDoes) {
  const solver::Table t = solvertest::klondikeTable();
  std::string error;
  std::unique_ptr<solver::Family> f = solver::makeFamily(t, error);
  ASSERT_TRUE(f) << error;
  solver::Position p;
  ASSERT_TRUE(solver::readState(aDeal(), t, p, error)) << error;
  solver::Position swapped = p;
  std::swap(swapped.pile(6), swapped.pile(7));
  EXPECT_EQ(f->hash(p), f->hash(swapped));
  solver::Position reordered = p;
  std::swap(reordered.pile(12).at(0), reordered.pile(12).at(1));
  EXPECT_NE(f->hash(p), f->hash(reordered));
  solver::Position turned = p;
  turned.pile(0).at(0) = static_cast<solver::CardByte>(turned.pile(0).at(0) | solver::kFaceUp);
  EXPECT_NE(f->hash(p), f->hash(turned));
  solver::Position fewerRedeals = p;
  fewerRedeals.redealsLeft = 2;
  EXPECT_NE(f->hash(p), f->hash(fewerRedeals));
}

}  // namespace

namespace {

// Random damage to a good state string (bytes changed, cut, repeated, records swapped): the reader
// never crashes, and what it accepts it writes back to a text it reads to the same position.
TEST(ReadState, SurvivesDamagedInput) {
  const solver::Table t = solvertest::klondikeTable();
  std::mt19937 rng(7);
  const std::string good = aDeal();
  const std::string alphabet = "-0123456789x9";
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string s = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !s.empty(); ++e) {
      const std::size_t at = rng() % s.size();
      switch (rng() % 5) {
        case 0:
          s[at] = alphabet[rng() % alphabet.size()];
          break;
        case 1:
          s.erase(at, 1 + rng() % 9);
          break;
        case 2:
          s.insert(at, s.substr(at, 1 + rng() % 9));
          break;
        case 3: {
          // Two whole records trade places: still a deal, in another order.
          const std::size_t records = (good.size() - 2) / 9;
          const std::size_t a = 2 + 9 * (rng() % records), b = 2 + 9 * (rng() % records);
          if (a + 9 <= s.size() && b + 9 <= s.size()) {
            const std::string ra = s.substr(a, 9), rb = s.substr(b, 9);
            s.replace(a, 9, rb);
            s.replace(b, 9, ra);
          }
          break;
        }
        default:
          s.resize(at);
      }
    }
    solver::Position p;
    std::string error;
    if (!solver::readState(s, t, p, error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++accepted;
    solver::Position again;
    ASSERT_TRUE(solver::readState(solver::writeState(t, p), t, again, error)) << s << ": " << error;
    EXPECT_EQ(again, p) << s;
  }
  // Swapped records and harmless digit changes keep some inputs valid; the check above ran on them.
  EXPECT_GT(accepted, 0);
}

}  // namespace
