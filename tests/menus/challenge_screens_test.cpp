// The daily challenge screens on the real table, headless: the goals a won challenge records, both
// screens refitted when the screen turns, and a winnable start asked for before the server's deal has
// arrived (the server here is a local one that answers what the test says).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "../online/fault_server.h"
#include "../online/online_fixture.h"
#include "game/card_game.h"
#include "menus_fixture.h"
#include "online/parse.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/menu_bit.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"

namespace {

constexpr int kGame = kKlondike1Card;

std::string goalKey(int challenge, int goal) {
  return "daily_" + std::to_string(challenge) + "_" + std::to_string(goal);
}

bool goal(int challenge, int g) {
  return eng::SettingsStore::getInstance()->getBoolForKey(goalKey(challenge, g).c_str(), false);
}

void clearGoals() {
  auto* store = eng::SettingsStore::getInstance();
  for (int i = 0; i < 3; ++i)
    for (int g = 0; g < 3; ++g) store->setBoolForKey(goalKey(i, g).c_str(), false);
}

// Whether the node and all its ancestors are visible.
bool drawn(const eng::Node* node) {
  for (; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

// Cards of the game in play that are drawn.
int visibleCards() {
  int shown = 0;
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
    BitHolder* holder = BitHolder::getUndoBitFor(i);
    if (auto* stack = dynamic_cast<Stack*>(holder)) {
      for (Bit* bit : stack->cards()) shown += drawn(bit) ? 1 : 0;
    } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
      for (Card* card : deck->cards()) shown += drawn(card) ? 1 : 0;
    }
  }
  return shown;
}

// The rectangle a node's content covers on the screen.
eng::Rect worldRect(eng::Node* node) {
  const eng::Size& s = node->getContentSize();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const eng::Vec2& corner :
       {eng::Vec2(0, 0), eng::Vec2(s.width, 0), eng::Vec2(0, s.height), eng::Vec2(s.width, s.height)}) {
    const eng::Vec2 p = node->convertToWorldSpace(corner);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

bool inside(const eng::Rect& r, const eng::Rect& area) {
  constexpr float kSlack = 1;
  return r.getMinX() >= area.getMinX() - kSlack && r.getMinY() >= area.getMinY() - kSlack &&
         r.getMaxX() <= area.getMaxX() + kSlack && r.getMaxY() <= area.getMaxY() + kSlack;
}

// The names of the shown nodes under `node` (itself included) whose world rectangle reaches outside
// the area by more than a point.
void nodesOutside(eng::Node* node, const eng::Rect& area, std::vector<std::string>& out) {
  if (!node || !node->isVisible()) return;
  const eng::Size& s = node->getContentSize();
  if (s.width > 0 && s.height > 0 && !inside(worldRect(node), area))
    out.push_back(node->getName().empty() ? "<unnamed>" : node->getName());
  for (eng::Node* child : node->getChildren()) nodesOutside(child, area, out);
}

std::string outsideOf(eng::Node* root, const eng::Rect& area) {
  std::vector<std::string> names;
  nodesOutside(root, area, names);
  std::string joined;
  for (const std::string& n : names) joined += (joined.empty() ? "" : " ") + n;
  return joined;
}

std::string outsideVisibleArea(eng::Node* root) {
  auto* director = eng::Director::getInstance();
  const eng::Vec2 origin = director->getVisibleOrigin();
  const eng::Size size = director->getVisibleSize();
  return outsideOf(root, eng::Rect(origin.x, origin.y, size.width, size.height));
}

class ChallengeScreens : public MenusFixture {
 protected:
  // The day's three challenges, all of the game dealt at start: move target 25, score target 5000.
  void offerChallenges() {
    for (int i = 0; i < 3; ++i) table()->setChallenge(i, sortedColumns(), 20, 5000, kGame, 0);
    table()->setChallengeAvailable(true);
  }

  // Challenge 0 won with these moves and this score: the result screen is shown.
  void winChallenge(int moves, int score) {
    table()->reallyStartChallengeGame(0);
    step(2);
    game()->setScore(score);
    table()->setMoveCounter(moves);
    menus()->showChallengeWinMenu();
    step(60);
  }

  bool winBoxSelected(const char* name) const {
    auto* box = dynamic_cast<eng::ui::CheckBox*>(
        eng::ui::Helper::seekNodeByName(menus()->getChallengeWinRoot(), name));
    EXPECT_NE(box, nullptr) << name;
    return box && box->isSelected();
  }

  bool menuBarShown() const {
    MenuBit* bar = table()->barPiece(TarrowSolitaire::BarPiece::kBackground);
    return bar && bar->isVisible();
  }

  // Gives the window each shape in turn with the screen `root` up: it stays up, inside the visible
  // area, with the table rebuilt for the new shape kept behind it.
  void turnWhileShown(eng::Node* root, std::initializer_list<eng::Size> shapes) {
    for (const eng::Size& shape : shapes) {
      SCOPED_TRACE(root->getName() + " at " + std::to_string(static_cast<int>(shape.width)) + "x" +
                   std::to_string(static_cast<int>(shape.height)));
      eng::Director::getInstance()->getOpenGLView()->setFrameSize(shape.width, shape.height);
      step(3);
      EXPECT_TRUE(root->isVisible());
      EXPECT_EQ(outsideVisibleArea(root), "");
      EXPECT_EQ(barPiecesShown(), "");
      EXPECT_EQ(visibleCards(), 0);
    }
  }

  // The names of the menu-bar pieces drawn (none while a challenge screen is up).
  std::string barPiecesShown() const {
    std::string names;
    for (int i = 0; i < TarrowSolitaire::kBarPieceCount; ++i) {
      MenuBit* piece = table()->barPiece(static_cast<TarrowSolitaire::BarPiece>(i));
      if (piece && drawn(piece)) names += (names.empty() ? "" : " ") + std::to_string(i);
    }
    return names;
  }
};

TEST_F(ChallengeScreens, AWinMeetsTheTargetsOnlyWithFewerMovesAndAHigherScore) {
  launch(1280, 800);
  offerChallenges();
  ASSERT_EQ(table()->getChallenge(0).moveLimit, 25);
  ASSERT_EQ(table()->getChallenge(0).scoreTarget, 5000);
  struct Row {
    int moves, score;
    bool fewerMoves, higherScore;
  };
  const Row rows[] = {
      {24, 5001, true, true},   {25, 5001, false, true},  {24, 5000, true, false},
      {25, 5000, false, false}, {26, 4999, false, false}, {0, 1000000, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.moves) + " moves, score " + std::to_string(r.score));
    clearGoals();
    winChallenge(r.moves, r.score);
    EXPECT_TRUE(goal(0, 0));
    EXPECT_EQ(goal(0, 1), r.fewerMoves);
    EXPECT_EQ(goal(0, 2), r.higherScore);
    EXPECT_TRUE(winBoxSelected("challenge_1"));
    EXPECT_EQ(winBoxSelected("challenge_2"), r.fewerMoves);
    EXPECT_EQ(winBoxSelected("challenge_3"), r.higherScore);
    // The other challenges are not touched.
    for (int g = 0; g < 3; ++g) EXPECT_FALSE(goal(1, g) || goal(2, g));
    menus()->cancelAndExitMenu();
  }
}

TEST_F(ChallengeScreens, BothScreensRefitWhenTheScreenTurns) {
  launch(1280, 800);
  offerChallenges();
  auto* view = eng::Director::getInstance()->getOpenGLView();
  openMenu();
  tapWidget("doChallengeButton");
  step(2);
  eng::Node* list = menus()->getChallengeRoot();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(outsideVisibleArea(list), "");
  turnWhileShown(list, {eng::Size(800, 1280), eng::Size(1280, 800), eng::Size(600, 1400)});
  // Its buttons still answer where they are now drawn.
  tapWidget("exitMenuButton");
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(menuBarShown());

  view->setFrameSize(1280, 800);
  step(2);
  winChallenge(10, 9000);
  // Past the spins of the goals met.
  step(240);
  eng::Node* result = menus()->getChallengeWinRoot();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(outsideVisibleArea(result), "");
  EXPECT_EQ(barPiecesShown(), "");
  turnWhileShown(result, {eng::Size(800, 1280), eng::Size(1280, 800)});
}

TEST_F(ChallengeScreens, GoalSentencesWithLongTargetsStayInsideTheirRows) {
  launch(800, 1280);
  table()->setChallenge(0, sortedColumns(), 20, 5000, kGame, 0);
  table()->setChallenge(1, sortedColumns(), 9990, 123456789, kGame, 0);
  table()->setChallenge(2, sortedColumns(), 999999, 2000000000, kGame, 0);
  table()->setChallengeAvailable(true);
  menus()->showChallengeMenu();
  step(2);
  eng::Node* root = menus()->getChallengeRoot();
  ASSERT_NE(root, nullptr);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("challenge " + std::to_string(i));
    auto* text = eng::ui::Helper::seekNodeByName(root, "game_text_" + std::to_string(i));
    auto* row = eng::ui::Helper::seekNodeByName(root, "row_" + std::to_string(i));
    ASSERT_TRUE(text && row);
    EXPECT_TRUE(inside(worldRect(text), worldRect(row)));
    // Still a readable size.
    EXPECT_GT(text->getScale(), 0.6f);
  }
}

// A second win shows the goals met the first time as texts instead of their pictures: every part of
// the result stays on its panel.
TEST_F(ChallengeScreens, TheResultWithGoalsMetEarlierStaysOnItsPanel) {
  launch(800, 1280);
  offerChallenges();
  winChallenge(10, 9000);
  menus()->cancelAndExitMenu();
  winChallenge(10, 9000);
  step(240);
  eng::Node* result = menus()->getChallengeWinRoot();
  ASSERT_NE(result, nullptr);
  eng::Node* panel = eng::ui::Helper::seekNodeByName(result, "panel");
  ASSERT_NE(panel, nullptr);
  for (int g = 0; g < 3; ++g) {
    eng::Node* earlier = eng::ui::Helper::seekNodeByName(result, "goal_earlier_" + std::to_string(g));
    ASSERT_NE(earlier, nullptr);
    EXPECT_TRUE(drawn(earlier)) << g;
  }
  EXPECT_EQ(outsideOf(result, worldRect(panel)), "");
}

// A won game is not kept in the saved game, so the table rebuilt when the screen turns after a
// challenge win deals afresh: that deal is an ordinary game, which cannot meet the challenge's goals.
TEST_F(ChallengeScreens, TheDealAfterAWonChallengeIsNotTheChallenge) {
  launch(1280, 800);
  offerChallenges();
  table()->reallyStartChallengeGame(0);
  step(240);
  for (int rank = 1; rank <= 13; ++rank)
    for (int suit = 0; suit < 4; ++suit) {
      ASSERT_TRUE(tapCard(suit * 13 + rank));
      step(12);
    }
  ASSERT_NE(game()->checkForWinner(), nullptr);
  step(120);
  ASSERT_NE(menus()->getChallengeWinRoot(), nullptr);
  ASSERT_TRUE(menus()->getChallengeWinRoot()->isVisible());
  ASSERT_TRUE(goal(0, 0));
  clearGoals();
  eng::Director::getInstance()->getOpenGLView()->setFrameSize(800, 1280);
  step(3);
  EXPECT_EQ(game()->checkForWinner(), nullptr) << "the rebuilt table still holds the won game";
  EXPECT_FALSE(table()->isChallenge());
  EXPECT_EQ(table()->getMoveCounter(), 0);
  // The result stays up until its button is used.
  EXPECT_TRUE(menus()->getChallengeWinRoot()->isVisible());
  for (int g = 0; g < 3; ++g) EXPECT_FALSE(goal(0, g));
}

// A winnable start of Klondike 1 Card against a local server that holds five deals of it and answers
// the request for the deal due as `dealReply` says.
class WinnableStart : public ChallengeScreens {
 protected:
  void SetUp() override {
    ChallengeScreens::SetUp();
    savedBase_ = Parse::serverAddress();
    server_ = std::make_unique<FaultServer>();
    Parse::setServerAddress(server_->base());
    server_->set("/parse/classes/winnableCounts", {200, "{\"results\":[{\"winnable1\":5}]}"});
  }
  void TearDown() override {
    ChallengeScreens::TearDown();
    server_.reset();
    Parse::setServerAddress(savedBase_);
  }

  // Launches with the walk through the collection starting at position 0, and waits until the
  // start-up requests (and the fetch of the deal due) have all been answered.
  void launchOnline(const FaultReply& dealReply) {
    server_->set(kDealDue, dealReply);
    auto* store = eng::SettingsStore::getInstance();
    store->setFilePath(dataDir_ + "/settings.store");
    store->setIntegerForKey("randomOffset", 0);
    ASSERT_TRUE(store->flush());
    eng::SettingsStore::destroyInstance();
    launch(1280, 800);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const Parse* parse = table()->getParse();
    ASSERT_NE(parse, nullptr);
    while (!(parse->startupRepliesDone() && parse->requestsInFlight() == 0 &&
             server_->requestsFor(kDealDue) > 0)) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the server's replies did not come";
      step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    step(2);
    ASSERT_TRUE(parse->countsLoaded());
  }

  // The main menu opens on the game in play, whose winnable start is offered.
  void pressPlayWinnable() {
    openMenu();
    tapWidget("playWinnable");
    step(60);
  }

  std::string redealFrame() const {
    MenuBit* redeal = table()->barPiece(TarrowSolitaire::BarPiece::kRedeal);
    if (!redeal || !redeal->getSpriteFrame()) return "<none>";
    for (const char* name :
         {"ip_redeal.png", "ip_redeal_red.png", "ip_winnable_redeal_green.png", "ip_winnable_redeal_red.png"})
      if (redeal->getSpriteFrame() == eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return name;
    return "<other>";
  }

  static constexpr const char* kDealDue = "/parse/classes/winnable1?skip=0&limit=1";
  std::unique_ptr<FaultServer> server_;
  std::string savedBase_;
};

TEST_F(WinnableStart, BeforeTheServersDealArrivesTheShuffledDealIsNotCalledWinnable) {
  launchOnline({404, ""});
  ASSERT_TRUE(table()->getParse()->gameIsWinnable(kGame));
  ASSERT_EQ(table()->getParse()->boardForGame(kGame), "");
  pressPlayWinnable();
  EXPECT_EQ(table()->getCurrentIndex(), kGame);
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, kGame), 0) << "a shuffled deal was counted";
  EXPECT_EQ(redealFrame(), "ip_redeal.png");
  // A re-deal now is an ordinary one too: nothing is asked of the server for it.
  const int asked = server_->requestsStartingWith("/parse/classes/winnable1?");
  table()->redeal();
  step(60);
  EXPECT_EQ(redealFrame(), "ip_redeal.png");
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, kGame), 0);
  EXPECT_EQ(server_->requestsStartingWith("/parse/classes/winnable1?"), asked);
}

TEST_F(WinnableStart, TheServersDealOnceArrivedIsDealtCountedAndCalledWinnable) {
  launchOnline({200, online_test::results(
                         {"{\"gameNumber\":1,\"gameWin\":" + online_test::gameWin(sortedColumns()) + "}"})});
  ASSERT_EQ(table()->getParse()->boardForGame(kGame), sortedColumns());
  pressPlayWinnable();
  EXPECT_EQ(game()->firstTurnState(), sortedColumns());
  EXPECT_EQ(StatTracking::getStatForGame(statWinnable, kGame), 1);
  EXPECT_EQ(redealFrame(), "ip_winnable_redeal_green.png");
  // The next position is asked for at once.
  EXPECT_EQ(server_->requestsFor("/parse/classes/winnable1?skip=1&limit=1"), 1);
}

}  // namespace
