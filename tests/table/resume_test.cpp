// The game in play survives the program: every offered game resumes exactly after a quit, and a
// saved game that is out of range or damaged is never resumed half-way (a fresh deal, no loss
// counted, nothing crashing or hanging).
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/card_game.h"
#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "table_fixture.h"

namespace {

// Frames run after a deal or a tap before the game's state is read, so that a move has time to
// finish and be counted.
constexpr int kSettleFrames = 40;

// Lists the cards in the holder's own order. A holder that is neither a Stack nor a Deck gives an
// empty list, and bits in a Stack that are not cards are left out.
std::vector<Card*> cardsOf(BitHolder* holder) {
  std::vector<Card*> cards;
  if (auto* stack = dynamic_cast<Stack*>(holder)) {
    for (Bit* bit : stack->cards())
      if (auto* card = dynamic_cast<Card*>(bit)) cards.push_back(card);
  } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
    for (Card* card : deck->cards()) cards.push_back(card);
  }
  return cards;
}

// Looks for a point where a tap would reach this very node. A card in a fan may show only a strip,
// so five heights along its vertical middle are tried; for a node 100 high they are 90, 70, 50, 30
// and 10. On false, out is left unchanged.
bool touchable(eng::Node* node, TarrowSolitaire::HitFilter filter, eng::Vec2& out) {
  const eng::Size& s = node->getContentSize();
  for (float fy : {0.9f, 0.7f, 0.5f, 0.3f, 0.1f}) {
    const eng::Vec2 p = node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height * fy));
    if (TarrowSolitaire::hitTestPoint(p, filter, nullptr) == node) {
      out = p;
      return true;
    }
  }
  return false;
}

class ResumeFixture : public TableFixture {
 protected:
  // Taps the cards (top ones first) and then the holders until one tap ends a turn. False when no
  // tap does: the deal offers no move at all.
  bool makeAMove() {
    // Success is judged by the turn count rising, so a tap that changes something without ending a
    // turn does not stop the search.
    const int before = game()->getTurnCount();
    // The card list is gathered before the first tap and not rebuilt, but whether a card can be
    // reached is tested just before its own tap, since earlier taps may have changed the table.
    std::vector<eng::Node*> targets;
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      std::vector<Card*> cards = cardsOf(BitHolder::getUndoBitFor(i));
      for (auto it = cards.rbegin(); it != cards.rend(); ++it) targets.push_back(*it);
    }
    for (eng::Node* node : targets) {
      eng::Vec2 p;
      if (!touchable(node, TarrowSolitaire::HitFilter::kBit, p)) continue;
      tapAt(p);
      step(kSettleFrames);
      if (game()->getTurnCount() > before) return true;
    }
    // Holders come second, for moves made by tapping a place where no card takes the hit.
    for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
      eng::Vec2 p;
      BitHolder* holder = BitHolder::getUndoBitFor(i);
      if (!touchable(holder, TarrowSolitaire::HitFilter::kHolder, p)) continue;
      tapAt(p);
      step(kSettleFrames);
      if (game()->getTurnCount() > before) return true;
    }
    return false;
  }

  // A Klondike 3 Card game with one move made, saved and the program stopped.
  void saveOneMoveGame() {
    launch();
    table()->startGameNumbered(kKlondike3Card, true);
    // The fixed deal replaces the one just started, so the tap below makes the same move in every
    // run and the tests that damage the save start from a known record.
    table()->loadDealAsStart(sortedColumns());
    step(60);
    ASSERT_TRUE(tapCard(1));
    step(30);
    ASSERT_EQ(game()->getTurnCount(), 1);
    shutDown();
  }

  // Changes the stored settings while the program is not running.
  void editStore(const std::function<void(eng::SettingsStore&)>& edit) {
    auto* store = eng::SettingsStore::getInstance();
    // This is the file the next launch reads, so the edit reaches the program as if it had been
    // stored by the earlier run.
    store->setFilePath(dataDir_ + "/settings.store");
    edit(*store);
    ASSERT_TRUE(store->flush());
    // Dropping the instance after the flush makes the next launch load the file instead of finding
    // the edited values still in memory.
    eng::SettingsStore::destroyInstance();
  }

  static int storedLosses() {
    // Reads the store directly instead of asking StatTracking, so a loss that was written is seen
    // there too. A missing key counts as no losses.
    return eng::SettingsStore::getInstance()->getIntegerForKey(StatTracking::keyForStat(statGamesLost), 0);
  }
};

class EveryOfferedGame : public ResumeFixture, public testing::WithParamInterface<int> {};

TEST_P(EveryOfferedGame, ResumesAfterAMoveAndHome) {
  const auto index = static_cast<TWGames>(GetParam());
  launch();
  table()->startGameNumbered(index, true);
  step(kSettleFrames);
  ASSERT_EQ(table()->getCurrentIndex(), index);
  // A deal may offer no move at all. The test then goes on with the untouched deal, which must
  // resume just as exactly.
  const bool moved = makeAMove();
  const std::string state = game()->stateString();
  const int turns = game()->getTurnCount();
  const int score = game()->getScore();
  // Taken before the quit and compared after the relaunch, because resuming must not count the
  // interrupted game as lost.
  const int lost = StatTracking::getStat(statGamesLost);
  ASSERT_EQ(turns > 0, moved);
  eng::Director::getInstance()->injectKey(eng::EventKeyboard::KeyCode::KEY_HOME, true);
  eng::Director::getInstance()->injectKey(eng::EventKeyboard::KeyCode::KEY_HOME, false);
  step(1);
  shutDown();

  // No game is started after this launch, so whatever is on the table came from the save.
  launch();
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(table()->getCurrentIndex(), index);
  EXPECT_EQ(game()->stateString(), state);
  EXPECT_EQ(game()->getTurnCount(), turns);
  EXPECT_EQ(game()->getScore(), score);
  EXPECT_EQ(StatTracking::getStat(statGamesLost), lost);
  EXPECT_EQ(storedLosses(), lost);
}

// Keeps the catalogue numbers whose name is not empty and does not begin with x. The suite below
// calls this while tests are being registered, before any launch, so the name lookup must work
// without a running table.
std::vector<int> offeredGames() {
  std::vector<int> games;
  for (int i = 0; i < kNumberOfGames; ++i) {
    const std::string name = TarrowSolitaire::getHumanNameForGame(i);
    if (!name.empty() && name[0] != 'x') games.push_back(i);
  }
  return games;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryOfferedGame, testing::ValuesIn(offeredGames()),
                         [](const testing::TestParamInfo<int>& param) {
                           // Test names allow only letters, digits and underscores, so the number
                           // is used instead of the game's human name.
                           return "game" + std::to_string(param.param);
                         });

// The suite above takes its size from the same list, so a game dropping out would merely run fewer
// tests. This fixed count makes such a change show; update it when the catalogue changes on
// purpose.
TEST(OfferedGames, AreFiftyOne) {
  EXPECT_EQ(offeredGames().size(), 51u);
}

// A stored game number outside the catalogue means there is no saved game.
class BadGameNumber : public ResumeFixture, public testing::WithParamInterface<int> {};

// Only the game number is altered and the rest of the save stays good. The saved game was Klondike
// 3 Card, so landing on the one-card game shows that the save was passed over as a whole, and it
// must not be counted as a loss.
TEST_P(BadGameNumber, StartsAFreshKlondikeOneCard) {
  saveOneMoveGame();
  const int number = GetParam();
  editStore([number](eng::SettingsStore& s) { s.setIntegerForKey("gameNumber", number); });
  launch();
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(table()->getCurrentIndex(), kKlondike1Card);
  EXPECT_EQ(game()->getTurnCount(), 0);
  EXPECT_EQ(storedLosses(), 0);
}

// Both ends are covered: a check of the upper bound alone would let -1 through as an index.
INSTANTIATE_TEST_SUITE_P(OutOfRange, BadGameNumber, testing::Values(INT_MAX, 1000000, 54, -5, -1, INT_MIN));

struct Damage {
  const char* name;
  std::function<void(eng::SettingsStore&)> edit;
};

// Overwrites one record, counted from 0. With a header of 2 characters and records of 9, record 3
// starts at 2 + 3 * 9 = 29. The replacement must be as long as a record, or the records after it
// would shift.
std::string withRecord(std::string state, std::size_t record, const std::string& replacement) {
  state.replace(CardGame::kStateHeaderLength + record * CardGame::kStateRecordLength,
                CardGame::kStateRecordLength, replacement);
  return state;
}

// Each damage is applied to the saved Klondike 3 Card game with one move.
const std::vector<Damage>& damages() {
  // Built on the first call, so it is ready when test registration asks for its size and names.
  static const std::vector<Damage> list = {
      {"GarbageState", [](eng::SettingsStore& s) { s.setStringForKey("state", "garbage!"); }},
      {"OneCardMissing",
       [](eng::SettingsStore& s) {
         // Cuts off the last record cleanly: what remains is well formed, with 51 cards instead of
         // 52.
         const std::string state = s.getStringForKey("state");
         s.setStringForKey("state", state.substr(0, state.size() - CardGame::kStateRecordLength));
       }},
      {"DuplicatedCard",
       [](eng::SettingsStore& s) {
         // Record 1 is copied over record 0, so the length is still right, but one card appears
         // twice and another is gone.
         const std::string state = s.getStringForKey("state");
         s.setStringForKey(
             "state", withRecord(state, 0,
                                 state.substr(CardGame::kStateHeaderLength + CardGame::kStateRecordLength,
                                              CardGame::kStateRecordLength)));
       }},
      {"MissingHolder",
       [](eng::SettingsStore& s) {
         // The record reads as holder 97, card 13, face up: correct in form, but it puts the card
         // on a holder the table does not have.
         s.setStringForKey("state", withRecord(s.getStringForKey("state"), 3, "-97-013-1"));
       }},
      {"TornRecord",
       [](eng::SettingsStore& s) {
         std::string state = s.getStringForKey("state");
         // Offset 4 is the first digit of the card number, so a record like -00-001-1 becomes
         // -00-x01-1 with its length and dashes intact.
         state[CardGame::kStateHeaderLength + 4] = 'x';
         s.setStringForKey("state", state);
       }},
      {"EmptyState", [](eng::SettingsStore& s) { s.setStringForKey("state", ""); }},
      {"DamagedUndoTurn", [](eng::SettingsStore& s) { s.setStringForKey("key0", "-9-00-001-1"); }},
      {"MissingUndoTurn", [](eng::SettingsStore& s) { s.deleteValueForKey("key0"); }},
      {"HugeTurnCount", [](eng::SettingsStore& s) { s.setIntegerForKey("numTurns", INT_MAX); }},
      {"NegativeTurnCount", [](eng::SettingsStore& s) { s.setIntegerForKey("numTurns", -7); }},
      {"HugeTurnCounter", [](eng::SettingsStore& s) { s.setIntegerForKey("currentTurn", INT_MAX); }},
      {"HugeScore", [](eng::SettingsStore& s) { s.setIntegerForKey("gamescore", INT_MAX - 1); }},
      {"HugeNegativeScore", [](eng::SettingsStore& s) { s.setIntegerForKey("gamescore", INT_MIN); }},
      {"HugeUndoScore", [](eng::SettingsStore& s) { s.setIntegerForKey("score0", INT_MAX); }},
      {"BadRedeals", [](eng::SettingsStore& s) { s.setIntegerForKey("redeals", 1000); }},
  };
  return list;
}

class DamagedSave : public ResumeFixture, public testing::WithParamInterface<std::size_t> {};

// Not resumed: a fresh deal with every card, no loss counted, the record kept aside and reported
// once; the next move and save finish (no counter overflows, no endless clean-up).
TEST_P(DamagedSave, IsNotResumedAndIsKeptAside) {
  saveOneMoveGame();
  const Damage& damage = damages()[GetParam()];
  std::string damagedState;
  editStore([&](eng::SettingsStore& s) {
    damage.edit(s);
    // Read after the edit, so it is the text the loader meets. It must turn up under damaged_state
    // even when the damage is in another key, such as numTurns.
    damagedState = s.getStringForKey("state");
  });
  testing::internal::CaptureStderr();
  launch();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(game(), nullptr);
  // The game number is undamaged here, so the fresh deal is of the same game, unlike in the bad
  // number tests.
  EXPECT_EQ(table()->getCurrentIndex(), kKlondike3Card);
  EXPECT_EQ(game()->getTurnCount(), 0);
  // A whole pack: 2 characters of header and 52 records of 9 make 470.
  EXPECT_EQ(game()->stateString().size(), 470u);
  EXPECT_EQ(game()->getScore(), 0);
  EXPECT_EQ(storedLosses(), 0);
  EXPECT_NE(said.find("saved game could not be resumed"), std::string::npos) << said;
  auto* store = eng::SettingsStore::getInstance();
  EXPECT_EQ(store->getStringForKey("damaged_state", "none"), damagedState);
  EXPECT_FALSE(store->getStringForKey("damaged_reason").empty());

  ASSERT_TRUE(makeAMove());
  EXPECT_EQ(game()->getTurnCount(), 1);
  // The stored count is one more than the turns played, so one move gives 2. That move's undo turn
  // is under key0, so key1 must not exist. Finding 2 also shows that a huge or negative stored
  // count was replaced.
  EXPECT_EQ(store->getIntegerForKey("numTurns", -1), 2);
  EXPECT_FALSE(store->hasKey("key1"));
  const std::string state = game()->stateString();
  shutDown();

  testing::internal::CaptureStderr();
  launch();
  const std::string saidAgain = testing::internal::GetCapturedStderr();
  // The save made after the move has replaced the damaged one, so this launch resumes it and has
  // nothing to report.
  EXPECT_EQ(saidAgain.find("saved game could not be resumed"), std::string::npos) << saidAgain;
  EXPECT_EQ(game()->stateString(), state);
  EXPECT_EQ(game()->getTurnCount(), 1);
}

// The end of the range is excluded, so each index is valid and a new entry in damages() gets its
// own test without a change here.
INSTANTIATE_TEST_SUITE_P(Faults, DamagedSave, testing::Range<std::size_t>(0, damages().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                           return std::string(damages()[param.param].name);
                         });

// A save after a long game leaves no stale turns behind when the next game is shorter, and the
// loader never reads an entry of the earlier save.
TEST_F(ResumeFixture, AShorterGameDeletesTheTurnsOfALongerOne) {
  saveOneMoveGame();
  editStore([](eng::SettingsStore& s) {
    for (int i = 1; i < 40; ++i) {
      // These are copies of a good turn, so their content would not give them away if they were
      // read; only the stored count marks them as stale. key1 to key39 are filled while numTurns
      // is left alone.
      s.setStringForKey("key" + std::to_string(i), s.getStringForKey("key0"));
      s.setIntegerForKey("score" + std::to_string(i), 0);
    }
  });
  launch();
  // Still one turn: the loader went by the stored count and not by the keys it could find.
  ASSERT_EQ(game()->getTurnCount(), 1);
  ASSERT_TRUE(makeAMove());
  auto* store = eng::SettingsStore::getInstance();
  EXPECT_EQ(store->getIntegerForKey("numTurns", -1), 3);
  // Two turns now use key0 and key1, so saving the second move must have deleted everything from
  // key2 up to key39.
  for (int i = 2; i < 40; ++i) EXPECT_FALSE(store->hasKey("key" + std::to_string(i))) << i;
}

}  // namespace
