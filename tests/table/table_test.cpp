// The table layer played through its real input path: start-up and resume, tap versus drag, drops,
// two fingers, the question box over the table, the score texts and clock, and the win sheet.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/menu_controller.h"
#include "pieces/bit_holder.h"
#include "pieces/menu_bit.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "table_fixture.h"

namespace {

// Holder number of the first foundation, which the state string writes as "02".
constexpr int kFirstFoundation = 2;
constexpr int kFirstColumn = 6;

TEST_F(TableFixture, FirstRunDealsKlondikeOneCardAndSavesIt) {
  launch();
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(table()->getCurrentIndex(), kKlondike1Card);
  auto* store = eng::SettingsStore::getInstance();
  // The fallback -1 differs from both expected numbers, so a key that was never written fails the
  // check.
  EXPECT_EQ(store->getIntegerForKey("pref_gameVersion", -1), 194);
  EXPECT_EQ(store->getIntegerForKey("gameNumber", -1), 1);
  EXPECT_EQ(store->getStringForKey("state", ""), game()->stateString());
}

// A first start shows the fireflies, whose other frame sheets decode one after another in the
// background (the second sheet, then the fourth, then the rest at once); choosing a still wallpaper
// at once lets the decode under way land and starts no other.
TEST_F(TableFixture, ALoopLeftAtOnceDecodesNoMoreOfItsSheets) {
  launch();
  ASSERT_EQ(StatTracking::getStat(statWallpaper), 1);
  auto* cache = eng::Director::getInstance()->getTextureCache();
  // Turns a sheet name into the key the texture cache uses. A name that resolves to an empty key
  // counts as not loaded.
  auto loaded = [cache](const char* sheet) {
    const std::string key = eng::TextureCache::resolveImagePath(sheet);
    return !key.empty() && cache->getTextureForKey(key) != nullptr;
  };
  // On a busy machine the first background sheet may already have landed during the launch's
  // first frame, and the chain has gone on to the next one.
  const bool firstLanded = loaded("fly-hd1.png");
  // The test can tell which sheet is under way only if the chain took at most one step during
  // launch, so a loaded fourth sheet ends the test here.
  ASSERT_FALSE(loaded("fly-hd3.png")) << "the chain went further than one sheet in one frame";
  table()->changeWallpaper(3, true);
  // If the first background sheet has landed, the next one is being decoded; otherwise the first
  // still is.
  const char* underWay = firstLanded ? "fly-hd3.png" : "fly-hd1.png";
  // Decoding takes real time while frames are stepped by hand, so the loop does both. 300 rounds
  // of 10 ms allow at least three seconds before giving up.
  for (int i = 0; i < 300 && !loaded(underWay); ++i) {
    step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(loaded(underWay)) << "the sheet being decoded never arrived: " << underWay;
  // Half a second or more after the landing gives a chain that had not stopped time to bring in
  // another sheet.
  for (int i = 0; i < 50; ++i) {
    step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Checked only in this case, because in the other one this very sheet was under way and had to
  // land.
  if (!firstLanded) {
    EXPECT_FALSE(loaded("fly-hd3.png"));
  }
  EXPECT_FALSE(loaded("fly-hd2.png"));
  EXPECT_FALSE(loaded("fly-hd4.png"));
}

TEST_F(TableFixture, RestartOfTheProgramResumesTheSameGame) {
  launch();
  // A first run deals Klondike 1 Card, so finding this other game after the restart shows that the
  // choice was read back from the store.
  table()->startGameNumbered(kKlondike3Card, true);
  table()->loadDealAsStart(sortedColumns());
  step(60);
  ASSERT_TRUE(tapCard(1));
  step(30);
  // Serials 1 and 14 are the aces on top of the first two sorted columns, so each tap is a legal
  // move and counts one turn.
  ASSERT_TRUE(tapCard(14));
  step(30);
  // State, score and turns are copied out now, since shutDown tears down the table and its game.
  const std::string state = game()->stateString();
  const int score = game()->getScore();
  const int turns = game()->getTurnCount();
  ASSERT_EQ(turns, 2);
  shutDown();

  launch();
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(table()->getCurrentIndex(), kKlondike3Card);
  EXPECT_EQ(game()->stateString(), state);
  EXPECT_EQ(game()->getScore(), score);
  EXPECT_EQ(game()->getTurnCount(), turns);
}

// One touch sequence: press a card, move by offset in points, perhaps go back to the start, then
// release. isTap is the outcome expected of it.
struct Gesture {
  const char* name;
  eng::Vec2 offset;
  bool returnToStart;
  bool isTap;
};

// GoogleTest finds this overload through the argument's namespace and prints the gesture's name in
// place of its raw bytes.
void PrintTo(const Gesture& g, std::ostream* os) {
  *os << g.name;
}

// Adds a Gesture parameter to the fixture, so that each gesture runs as a test of its own with a
// fresh data directory and launch.
class TapOrDrag : public TableFixture, public testing::WithParamInterface<Gesture> {};

// A tap on the top ace sends it to a foundation; a drag released over its own column sends it home.
TEST_P(TapOrDrag, SixteenPointsMakeADrag) {
  const Gesture g = GetParam();
  launchSorted();
  const std::string before = game()->stateString();
  const eng::Vec2 start = pointOfCard(1);
  touchDown(start);
  step(1);
  touchMove(start + g.offset);
  step(1);
  // Going back leaves no distance between press and release. The gesture must still count as a
  // drag, because it passed the threshold on the way.
  if (g.returnToStart) {
    touchMove(start);
    step(1);
  }
  touchUp(g.returnToStart ? start : start + g.offset);
  step(40);
  if (g.isTap) {
    EXPECT_EQ(game()->getTurnCount(), 1) << g.name;
    // Skips the two leading characters and reads the first card record: holder 02, serial 001,
    // face up. The ace has reached the first foundation.
    EXPECT_EQ(game()->stateString().substr(2, 9), "-02-001-1") << g.name;
  } else {
    EXPECT_EQ(game()->getTurnCount(), 0) << g.name;
    // A card sent home leaves the whole state string as it was, not just the turn count.
    EXPECT_EQ(game()->stateString(), before) << g.name;
  }
}

// The limit is tried from both sides and along both axes: 15 points is still a tap and 16 is a
// drag. World y grows upwards, so a negative y moves down.
INSTANTIATE_TEST_SUITE_P(Threshold, TapOrDrag,
                         testing::Values(Gesture{"15 right", eng::Vec2(15, 0), false, true},
                                         Gesture{"15 down", eng::Vec2(0, -15), false, true},
                                         Gesture{"16 right", eng::Vec2(16, 0), false, false},
                                         Gesture{"16 down", eng::Vec2(0, -16), false, false},
                                         Gesture{"16 and back", eng::Vec2(16, 0), true, false}));

TEST_F(TableFixture, DropOnTheSourceColumnSendsTheCardHome) {
  launchSorted();
  const std::string before = game()->stateString();
  const eng::Vec2 start = pointOfCard(1);
  touchDown(start);
  step(1);
  // Away, then onto the lower part of the same column.
  for (float dy = 0; dy <= 120; dy += 8) {
    // Moves of 8 points each stay below the threshold, but the distance counts from the start: the
    // third move, at 16 points, makes it a drag.
    touchMove(start + eng::Vec2(0, -dy));
    step(1);
  }
  touchUp(start + eng::Vec2(0, -120));
  step(40);
  EXPECT_EQ(game()->getTurnCount(), 0);
  EXPECT_EQ(game()->stateString(), before);
  // With the card home again, the table must hold no piece in hand, or the next touch would start
  // from a stale one.
  EXPECT_EQ(table()->getCurrentPiece(), nullptr);
}

TEST_F(TableFixture, DragOntoAFoundationMovesTheCard) {
  launchSorted();
  // Serial 27 is the ace on top of the third sorted column (2 * 13 + 1), a card that an empty
  // foundation takes.
  const eng::Vec2 start = pointOfCard(27);
  BitHolder* foundation = BitHolder::getUndoBitFor(kFirstFoundation);
  const eng::Size& s = foundation->getContentSize();
  const eng::Vec2 target = foundation->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
  touchDown(start);
  step(1);
  const int steps = 40;
  for (int i = 1; i <= steps; ++i) {
    // The cast keeps the fraction from being an integer division, which would give 0 until the
    // last step and turn the path into a single jump.
    touchMove(start + (target - start) * (static_cast<float>(i) / steps));
    step(1);
  }
  touchUp(target);
  step(40);
  EXPECT_EQ(game()->getTurnCount(), 1);
  EXPECT_EQ(game()->stateString().substr(2, 9), "-02-027-1");
}

TEST_F(TableFixture, TwoFingersDoNothing) {
  launchSorted();
  const std::string before = game()->stateString();
  const eng::Vec2 p = pointOfCard(1);
  // The handlers are called directly with both touches in one list, because the fixture's injected
  // touches carry one finger, number 0.
  auto* a = new eng::Touch();
  auto* b = new eng::Touch();
  a->setTouchInfo(0, p);
  b->setTouchInfo(1, p + eng::Vec2(200, 0));
  const std::vector<eng::Touch*> both = {a, b};
  table()->onTouchesBegan(both, nullptr);
  // Checked before any movement: the press of two fingers alone must not pick up the card under
  // the first.
  EXPECT_EQ(table()->getCurrentPiece(), nullptr);
  table()->onTouchesMoved(both, nullptr);
  table()->onTouchesEnded(both, nullptr);
  step(30);
  EXPECT_EQ(game()->getTurnCount(), 0);
  EXPECT_EQ(game()->stateString(), before);
  // The list holds plain pointers, so the test keeps both touches until the last handler has run
  // and then releases them.
  a->release();
  b->release();
}

TEST_F(TableFixture, AQuestionBoxBlocksTheTableUntilAnswered) {
  launchSorted();
  // One turn puts the game in progress. Without it the other game would start with no question
  // asked.
  ASSERT_TRUE(tapCard(1));
  step(30);
  ASSERT_EQ(game()->getTurnCount(), 1);
  ASSERT_TRUE(table()->getCanPlay());
  // Taken before the box opens, since the hit test finds no card under the box and pointOfCard
  // would then report a failure.
  const eng::Vec2 cardPoint = pointOfCard(14);

  // Another game while this one is in progress asks first.
  table()->startGameNumbered(kVegasSolitaire, false);
  ASSERT_NE(table()->getMessageBox(), nullptr);
  EXPECT_TRUE(table()->getMessageBox()->isVisible());
  // The request only waits behind the box; the current game stays in place until the question is
  // answered.
  EXPECT_EQ(table()->getCurrentIndex(), kKlondike1Card);
  EXPECT_EQ(TarrowSolitaire::hitTestPoint(cardPoint, TarrowSolitaire::HitFilter::kBit, nullptr), nullptr);
  // The undo button lies outside the box: pressing it does nothing either.
  MenuBit* undo = table()->barPieceWithTag(8);
  ASSERT_NE(undo, nullptr);
  // A node's position is given in its parent's coordinates, so the parent does the conversion to
  // world space.
  tapAt(undo->getParent()->convertToWorldSpace(undo->getPosition()));
  step(30);
  EXPECT_EQ(game()->getTurnCount(), 1);
  // The time stands still under the box.
  const int score = game()->getScore();
  // 180 frames are three seconds of game time, long enough for a running clock to tick.
  step(180);
  EXPECT_EQ(game()->getScore(), score);

  // Cancel closes the box and changes nothing else.
  auto* cancel = eng::ui::Helper::seekWidgetByName(table()->getMessageBox(), "cancelButton");
  ASSERT_NE(cancel, nullptr);
  const eng::Size& cs = cancel->getContentSize();
  tapAt(cancel->convertToWorldSpace(eng::Vec2(cs.width / 2, cs.height / 2)));
  step(2);
  EXPECT_EQ(table()->getMessageBox(), nullptr);
  EXPECT_EQ(table()->getCurrentIndex(), kKlondike1Card);
  EXPECT_EQ(game()->getTurnCount(), 1);
  // The same card that could not be hit under the box can be tapped again, which shows that
  // closing it reopened the table.
  ASSERT_TRUE(tapCard(14));
  step(30);
  EXPECT_EQ(game()->getTurnCount(), 2);
}

TEST_F(TableFixture, TheNewDealButtonOfTheBoxStartsThePendingGame) {
  launchSorted();
  ASSERT_TRUE(tapCard(1));
  step(30);
  // Read before the switch, so that the check rests on the difference and not on the count a fresh
  // store starts with.
  const int lost = StatTracking::getStat(statGamesLost);
  table()->startGameNumbered(kVegasSolitaire, false);
  auto* deal = eng::ui::Helper::seekWidgetByName(table()->getMessageBox(), "redealButton");
  ASSERT_NE(deal, nullptr);
  const eng::Size& s = deal->getContentSize();
  tapAt(deal->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
  step(2);
  EXPECT_EQ(table()->getCurrentIndex(), kVegasSolitaire);
  EXPECT_EQ(table()->getMessageBox(), nullptr);
  // Leaving a game with a turn played counts as one loss, unlike leaving an untouched one.
  EXPECT_EQ(StatTracking::getStat(statGamesLost), lost + 1);
}

TEST_F(TableFixture, AnUntouchedGameIsReplacedWithoutAQuestionOrALoss) {
  launch();
  const int lost = StatTracking::getStat(statGamesLost);
  table()->startGameNumbered(kVegasSolitaire, false);
  // No frame is stepped after the request: without a question the new game is in place when the
  // call returns.
  EXPECT_EQ(table()->getMessageBox(), nullptr);
  EXPECT_EQ(table()->getCurrentIndex(), kVegasSolitaire);
  EXPECT_EQ(StatTracking::getStat(statGamesLost), lost);
}

TEST_F(TableFixture, ResizingRebuildsTheTableWithoutAbandoningTheGame) {
  launchSorted();
  ASSERT_TRUE(tapCard(1));
  step(30);
  const std::string state = game()->stateString();
  const int lost = StatTracking::getStat(statGamesLost);
  // Two seconds of frames bring the game clock to at least 2, so a clock that the rebuild set back
  // to zero would be noticed below.
  step(120);
  const int seconds = table()->getGameSeconds();
  ASSERT_GE(seconds, 2);
  // Swapping the sides makes the view taller than wide, and the frames after it let the table
  // rebuild for portrait.
  eng::Director::getInstance()->getOpenGLView()->setFrameSize(800, 1280);
  step(2);
  EXPECT_TRUE(table()->isPortrait());
  EXPECT_EQ(game()->stateString(), state);
  EXPECT_EQ(game()->getTurnCount(), 1);
  EXPECT_EQ(StatTracking::getStat(statGamesLost), lost);
  // The clock may tick during the two frames of the rebuild, so it may be ahead of the earlier
  // reading but never behind it.
  EXPECT_GE(table()->getGameSeconds(), seconds);
}

TEST(ScoreText, GroupsDigitsInThreesAndMarksCash) {
  // Groups are counted from the right and a minus sign is no digit: -123456 becomes "-123,456"
  // with no comma after the sign. Type '$' puts the dollar sign before the minus, as in "$-52".
  struct Row {
    int score;
    char type;
    const char* text;
  } rows[] = {{0, 's', "0"},         {999, 's', "999"},          {1000, 's', "1,000"},
              {1500, '$', "$1,500"}, {12345, 's', "12,345"},     {1234567, 's', "1,234,567"},
              {-52, '$', "$-52"},    {-123456, 's', "-123,456"}, {-1000, '$', "$-1,000"}};
  for (const Row& r : rows) EXPECT_EQ(TarrowSolitaire::scoreText(r.score, r.type), r.text) << r.score;
  EXPECT_EQ(TarrowSolitaire::addThousandSeparators("1500", ','), "1,500");
  EXPECT_EQ(TarrowSolitaire::addThousandSeparators("abc", ','), "abc");
}

TEST_F(TableFixture, TheClockTakesTenPointsASecondOnlyWhilePlayIsOpen) {
  launch();
  table()->startGameNumbered(kKlondike3Card, true);
  table()->loadDealAsStart(sortedColumns());
  step(60);
  ASSERT_TRUE(table()->getCanPlay());
  // Each row is one tick. A score of 10 may drop to 0, but 9 stays 9: below ten points nothing is
  // taken, so the clock cannot make a score negative.
  struct Row {
    int before;
    int after;
  } rows[] = {{1000, 990}, {10, 0}, {9, 9}, {0, 0}};
  for (const Row& r : rows) {
    game()->setScore(r.before);
    // Called directly, with no frames stepped, so that each row gets exactly one second.
    table()->secondTimer(1);
    EXPECT_EQ(game()->getScore(), r.after) << r.before;
  }
  // The last row left the score at 0, and the label must show it without waiting for a frame.
  EXPECT_EQ(table()->scoreLabelText(), "0");
  // Under the rules box neither the score nor the played time moves.
  game()->setScore(500);
  const int played = StatTracking::getStat(statTotalTime);
  ASSERT_TRUE(table()->showRules());
  table()->secondTimer(1);
  EXPECT_EQ(game()->getScore(), 500);
  EXPECT_EQ(StatTracking::getStat(statTotalTime), played);
}

TEST_F(TableFixture, AWinShowsTheWinSheetAndRecordsIt) {
  launchSorted();
  const int won = StatTracking::getStat(statGamesWon);
  const int index = static_cast<int>(table()->getCurrentIndex());
  const int wonHere = StatTracking::getStatForGame(statWins, index);
  // All four aces go first, then the twos and so on (1, 14, 27, 40, 2, 15, ...), so each card is
  // on top of its column and its foundation is ready for it.
  for (int rank = 1; rank <= 13; ++rank)
    for (int suit = 0; suit < 4; ++suit) {
      ASSERT_TRUE(tapCard(suit * 13 + rank));
      step(20);
    }
  // The game knows its winner and the clock has stopped, yet the sheet is still hidden here; it
  // comes up during the 90 frames that follow.
  ASSERT_NE(game()->checkForWinner(), nullptr);
  EXPECT_FALSE(table()->isGameTimerRunning());
  MenuController* menus = table()->getMenuController();
  EXPECT_FALSE(menus->isVisible());
  step(90);
  EXPECT_EQ(StatTracking::getStat(statGamesWon), won + 1);
  // The win is counted for all games together and again under the index of the game played.
  EXPECT_EQ(StatTracking::getStatForGame(statWins, index), wonHere + 1);
  ASSERT_NE(menus->getWinRoot(), nullptr);
  EXPECT_TRUE(menus->getWinRoot()->isVisible());
  EXPECT_TRUE(menus->isVisible());
  auto* score = eng::ui::Helper::seekNodeByName(menus->getWinRoot(), "scorelabel");
  auto* best = eng::ui::Helper::seekNodeByName(menus->getWinRoot(), "bestScore");
  ASSERT_NE(score, nullptr);
  ASSERT_NE(best, nullptr);
  const std::string shown = dynamic_cast<eng::ui::TextBMFont*>(score)->getString();
  EXPECT_EQ(shown, TarrowSolitaire::addThousandSeparators(std::to_string(game()->getScore()), ','));
  // The data directory is new, so this is the first win on record and its score is also the best.
  EXPECT_EQ(dynamic_cast<eng::ui::TextBMFont*>(best)->getString(), shown);

  // "New Deal" on the sheet deals the same game afresh.
  auto* redeal = eng::ui::Helper::seekWidgetByName(menus->getWinRoot(), "Button_redeal");
  ASSERT_NE(redeal, nullptr);
  const eng::Size& s = redeal->getContentSize();
  tapAt(redeal->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
  step(2);
  EXPECT_FALSE(menus->isVisible());
  // No turns and no winner mean that the finished game was really replaced, not just uncovered by
  // hiding the sheet.
  EXPECT_EQ(game()->getTurnCount(), 0);
  EXPECT_EQ(game()->checkForWinner(), nullptr);
}

}  // namespace
