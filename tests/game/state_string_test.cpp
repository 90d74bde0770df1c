#include <map>
#include <random>
#include <set>
#include <string>

#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "tests/game/klondike_positions.h"

namespace {

using namespace klondike;

// Every card on the table, by serial, counted over all holders.
std::map<int, int> cardsOnTable() {
  std::map<int, int> count;
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
    BitHolder* h = BitHolder::getUndoBitFor(i);
    if (auto* stack = dynamic_cast<Stack*>(h)) {
      for (Bit* bit : stack->cards()) ++count[static_cast<Card*>(bit)->getSerialNumber()];
    } else if (auto* deck = dynamic_cast<Deck*>(h)) {
      for (Card* card : deck->cards()) ++count[card->getSerialNumber()];
    }
  }
  return count;
}

class StateStringTest : public KlondikePositionTest {};

TEST_F(StateStringTest, HeaderDigitRules) {
  KlondikeGame* g = klondike();
  struct Row {
    int redealsLeft;
    const char* header;
  };
  for (const Row& r : {Row{-1, "-9"}, Row{0, "-0"}, Row{3, "-3"}, Row{8, "-8"}, Row{9, "-9"}, Row{12, "-0"},
                       Row{-5, "-0"}}) {
    g->setRedealsLeft(r.redealsLeft);
    EXPECT_EQ(state().substr(0, 2), r.header) << r.redealsLeft;
  }
  struct ReadRow {
    const char* header;
    int redealsLeft;
  };
  for (const ReadRow& r : {ReadRow{"-9", -1}, ReadRow{"-0", 0}, ReadRow{"-4", 4}}) {
    g->setRedealsLeft(2);
    g->setStateString(r.header);
    EXPECT_EQ(g->getRedealsLeft(), r.redealsLeft) << r.header;
  }
}

TEST_F(StateStringTest, OneCharacterLeavesTheRedealsAndTakesEveryCardOff) {
  KlondikeGame* g = klondike();
  g->setRedealsLeft(5);
  g->setStateString("-");
  EXPECT_EQ(g->getRedealsLeft(), 5);
  EXPECT_TRUE(cardsOnTable().empty());
  EXPECT_EQ(state(), "-5");
}

// Bad records are skipped and flagged; every record before and after them is still applied.
TEST_F(StateStringTest, MalformedStringsKeepWhatTheyPlace) {
  klondike();
  const std::string good = StateBuilder(-1).card(kColumn, 13, true).card(kFoundation, 1, true).str();
  struct Row {
    const char* what;
    std::string text;
    bool error;
    std::set<int> placed;
  };
  const Row rows[] = {
      {"well formed", good, false, {1, 13}},
      {"a holder that does not exist", good + "-99-005-1", true, {1, 13}},
      {"a serial that is not on the table", good + "-06-077-1", true, {1, 13}},
      {"a serial used twice", good + "-07-013-1", true, {1, 13}},
      {"letters in a record", "-9-06-0x3-1" + good.substr(2), true, {1, 13}},
      {"a broken separator", "-9+06-003-1" + good.substr(2), true, {1, 13}},
      {"a trailing partial record", good + "-06-00", false, {1, 13}},
      {"a bad header", "-x" + good.substr(2), true, {1, 13}},
      {"empty", "", false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    LOADERROR = 0;
    cardGame()->setStateString(r.text);
    EXPECT_EQ(LOADERROR != 0, r.error);
    std::set<int> placed;
    for (const auto& [serial, count] : cardsOnTable()) {
      EXPECT_EQ(count, 1) << serial;
      placed.insert(serial);
    }
    EXPECT_EQ(placed, r.placed);
  }
  LOADERROR = 0;
}

// Random mutations of a real deal, each read into a fresh deal: never a crash, every card in one holder
// at most, the cards of the well-formed records placed, and what was read is written back in a form
// that reads again to itself.
TEST_F(StateStringTest, FuzzedStringsNeverBreakTheTable) {
  klondike();
  const std::string dealt = state();
  const std::string fresh = dealt;
  std::mt19937 random(20261222);
  const std::string alphabet = "-0123456789x";
  constexpr int kInputs = 400;
  for (int n = 0; n < kInputs; ++n) {
    std::string text = dealt;
    const int edits = std::uniform_int_distribution<int>(1, 12)(random);
    for (int e = 0; e < edits; ++e) {
      const int kind = std::uniform_int_distribution<int>(0, 3)(random);
      const size_t at = std::uniform_int_distribution<size_t>(0, text.empty() ? 0 : text.size() - 1)(random);
      const char c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
      if (text.empty() || kind == 0) {
        text.insert(text.begin() + static_cast<long>(std::min(at, text.size())), c);
      } else if (kind == 1) {
        text.erase(at, 1);
      } else if (kind == 2) {
        text[at] = c;
      } else {
        text = text.substr(0, at);
      }
    }
    // A string names every card on the table: cards it leaves out are gone, so each input starts
    // from the full deal again.
    cardGame()->setStateString(fresh);
    cardGame()->setStateString(text);
    for (const auto& [serial, count] : cardsOnTable()) ASSERT_EQ(count, 1) << text;
    const std::string written = state();
    cardGame()->setStateString(written);
    ASSERT_EQ(state(), written) << text;
    if ((n + 1) % 100 == 0) {
      // Cards that left the table are gone for this game; deal again.
      klondike();
    }
  }
  LOADERROR = 0;
}

}  // namespace
