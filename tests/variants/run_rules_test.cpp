// The rule helpers the families share for turning the corner, Golf and Pyramid ranks and runs, tested
// once with tables of card pairs and runs.

#include <vector>

#include "game/rule_helpers.h"
#include "pieces/playing_card.h"
#include "tests/variants/state_builder.h"

namespace {

class RunRulesTest : public VariantFixture {
 protected:
  // Overriding SetUp replaces the fixture's own, so the base version is called first, before a
  // game is started.
  void SetUp() override {
    VariantFixture::SetUp();
    startGame(kKlondike1Card);
  }
  // A playing card of that serial, kept alive by the run list the test holds.
  PlayingCard* card(int serial) {
    PlayingCard* c = PlayingCard::initWithSerialNumber(serial);
    made_.pushBack(c);
    return c;
  }
  // Lists the cards in the order given. For the falling runs below that means highest card first,
  // as they would lie from the bottom of a column.
  eng::RefVector<Bit> run(const std::vector<int>& serials) {
    eng::RefVector<Bit> list;
    for (int s : serials) list.pushBack(card(s));
    return list;
  }

  // Lives as long as the fixture, which gtest builds anew for each test, so the raw pointers from
  // card() stay usable to the end of the test body.
  eng::RefVector<Bit> made_;
};

TEST_F(RunRulesTest, RanksTurnTheCorner) {
  struct Row {
    int rank;
    int next;
    int previous;
  };
  // The ends of the circle are the cases to watch: after 13 comes 1, and before 1 comes 13.
  for (const Row& row : {Row{1, 2, 13}, Row{7, 8, 6}, Row{12, 13, 11}, Row{13, 1, 12}}) {
    EXPECT_EQ(rules::nextRankAround(row.rank), row.next) << row.rank;
    EXPECT_EQ(rules::previousRankAround(row.rank), row.previous) << row.rank;
  }
}

TEST_F(RunRulesTest, PairsOfCards) {
  enum Rule { NextInSuitAround, DownInSuitAround, DownAlternatingAround, OneApart, Thirteen };
  // card is the one being placed and top the one it would lie on. The order matters: an ace
  // follows a king in suit, but a king does not follow an ace.
  struct Row {
    Rule rule;
    int card;
    int top;
    bool holds;
  };
  // The three "around" rules join ace and king in one direction each, while OneApart does not join
  // them at all. Suits 0 and 3 count as one colour here, so a king of 3 is refused on an ace of 0.
  // Thirteen adds the ranks: 12 + 1 and 6 + 7 pass, 13 + 13 and 6 + 6 do not.
  const std::vector<Row> rows = {
      {NextInSuitAround, cardOf(0, 1), cardOf(0, 13), true},
      {NextInSuitAround, cardOf(0, 8), cardOf(0, 7), true},
      {NextInSuitAround, cardOf(1, 8), cardOf(0, 7), false},
      {NextInSuitAround, cardOf(0, 13), cardOf(0, 1), false},
      {DownInSuitAround, cardOf(2, 13), cardOf(2, 1), true},
      {DownInSuitAround, cardOf(2, 6), cardOf(2, 7), true},
      {DownInSuitAround, cardOf(1, 6), cardOf(2, 7), false},
      {DownInSuitAround, cardOf(2, 1), cardOf(2, 13), false},
      {DownAlternatingAround, cardOf(0, 13), cardOf(1, 1), true},
      {DownAlternatingAround, cardOf(3, 13), cardOf(0, 1), false},
      {DownAlternatingAround, cardOf(2, 6), cardOf(3, 7), true},
      {DownAlternatingAround, cardOf(2, 8), cardOf(3, 7), false},
      {OneApart, cardOf(0, 4), cardOf(1, 5), true},
      {OneApart, cardOf(0, 6), cardOf(1, 5), true},
      {OneApart, cardOf(0, 5), cardOf(1, 5), false},
      {OneApart, cardOf(0, 1), cardOf(1, 13), false},
      {Thirteen, cardOf(0, 12), cardOf(1, 1), true},
      {Thirteen, cardOf(0, 6), cardOf(3, 7), true},
      {Thirteen, cardOf(0, 13), cardOf(3, 13), false},
      {Thirteen, cardOf(0, 6), cardOf(3, 6), false},
  };
  for (const Row& row : rows) {
    // A failing row is named by rule number and serials: the first OneApart row reads "3: 4 / 18".
    SCOPED_TRACE(std::to_string(row.rule) + ": " + std::to_string(row.card) + " / " +
                 std::to_string(row.top));
    const PlayingCard* c = card(row.card);
    const PlayingCard* t = card(row.top);
    bool holds = false;
    switch (row.rule) {
      case NextInSuitAround:
        holds = rules::isNextInSuitAround(c, t);
        break;
      case DownInSuitAround:
        holds = rules::buildsDownInSuitAround(c, t);
        break;
      case DownAlternatingAround:
        holds = rules::buildsDownAlternatingAround(c, t);
        break;
      case OneApart:
        holds = rules::ranksOneApart(c, t);
        break;
      case Thirteen:
        holds = rules::ranksMakeThirteen(c, t);
        break;
    }
    EXPECT_EQ(holds, row.holds);
  }
  // A missing card on either side makes the answer false; one rule is tried with each side
  // missing.
  EXPECT_FALSE(rules::isNextInSuitAround(nullptr, card(1)));
  EXPECT_FALSE(rules::ranksOneApart(card(1), nullptr));
}

TEST_F(RunRulesTest, RunsAreBuiltCardByCard) {
  struct Row {
    std::vector<int> run;
    bool inSuit;
    bool alternating;
  };
  // An empty list is no run, while a single card is a run under both rules since it has no
  // neighbour to disagree with. The last two rows fail on rank alone: 5 to 3 skips a step and 5 to
  // 6 climbs.
  const std::vector<Row> rows = {
      {{}, false, false},
      {{cardOf(0, 5)}, true, true},
      {{cardOf(0, 5), cardOf(0, 4), cardOf(0, 3)}, true, false},
      {{cardOf(0, 5), cardOf(1, 4), cardOf(0, 3)}, false, true},
      {{cardOf(0, 5), cardOf(1, 4), cardOf(3, 3)}, false, true},
      {{cardOf(0, 5), cardOf(3, 4)}, false, false},
      {{cardOf(0, 5), cardOf(0, 3)}, false, false},
      {{cardOf(0, 5), cardOf(0, 6)}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.run.size());
    const eng::RefVector<Bit> cards = run(row.run);
    // The pair rule is passed in as a function, so the same walk serves both ways of building.
    EXPECT_EQ(rules::isRunBuiltBy(cards, rules::buildsDownInSuit), row.inSuit);
    EXPECT_EQ(rules::isRunBuiltBy(cards, rules::buildsDownAlternating), row.alternating);
  }
}

}  // namespace
