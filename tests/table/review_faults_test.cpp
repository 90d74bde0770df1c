// Faults a player meets in the first minute, played through the real table headless with the
// animations running: fanned wastes, drop highlights, the clock under menus, cash across rebuilds,
// refused drags and the Back key over dialogs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/card_game.h"
#include "menus/menu_controller.h"
#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/multi_deck.h"
#include "pieces/playing_card.h"
#include "pieces/stack.h"
#include "platform/host_bridge.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"
#include "table_fixture.h"

namespace {

std::vector<BitHolder*> holders() {
  std::vector<BitHolder*> all;
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) all.push_back(BitHolder::getUndoBitFor(i));
  return all;
}

template <class T>
T* firstHolder(int role) {
  for (BitHolder* h : holders())
    if (auto* t = dynamic_cast<T*>(h); t && h->getTag() == role) return t;
  return nullptr;
}

eng::Vec2 worldCentre(eng::Node* node) {
  const eng::Size& s = node->getContentSize();
  return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

eng::Rect worldRect(eng::Node* node) {
  const eng::Size& s = node->getContentSize();
  const eng::Vec2 a = node->convertToWorldSpace(eng::Vec2(0, 0));
  const eng::Vec2 b = node->convertToWorldSpace(eng::Vec2(s.width, s.height));
  return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The frame a card should show now: its face when it lies face up, else the back.
eng::SpriteFrame* frameForSide(Card* card) {
  if (!card->isFaceUp()) return Card::cardBack();
  return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
      PlayingCard::frontFrameName(card->getSerialNumber(), TarrowSolitaire::currentDeckChoice()));
}

// Every card on screen in a deck shows the side its flag names; returns how many were looked at.
int expectDeckCardsShowTheirSides(const std::string& where) {
  int seen = 0;
  for (BitHolder* h : holders()) {
    auto* deck = dynamic_cast<Deck*>(h);
    if (!deck) continue;
    for (Card* card : deck->cards()) {
      if (card->getParent() != deck) continue;
      ++seen;
      EXPECT_EQ(card->getSpriteFrame(), frameForSide(card))
          << where << ": holder " << h->getHolderNumber() << " card " << card->getSerialNumber()
          << (card->isFaceUp() ? " face up" : " face down");
    }
  }
  return seen;
}

TEST_F(TableFixture, FannedWastesShowTheFacesOfTheirCardsAfterAStockTap) {
  launch();
  for (TWGames g : {kKlondike3Card, kDemon, kCanfield, kDoubleCanfield, kDoubleKlondike, kOsmosisByTheBook,
                    kStoreHouse}) {
    SCOPED_TRACE(std::to_string(g));
    table()->startGameNumbered(g, true);
    step(60);
    auto* stock = firstHolder<Deck>(role::kStock);
    MultiDeck* waste = nullptr;
    for (BitHolder* h : holders())
      if (auto* m = dynamic_cast<MultiDeck*>(h); m && m != stock) waste = m;
    ASSERT_NE(stock, nullptr);
    ASSERT_NE(waste, nullptr);
    ASSERT_NE(stock->shownCard(), nullptr);
    const int before = waste->getCardCount();
    tapAt(worldCentre(stock->shownCard()));
    step(120);
    ASSERT_GT(waste->getCardCount(), before);
    int shownUp = 0;
    for (Card* card : waste->cards())
      if (card->getParent() == waste && card->isFaceUp()) ++shownUp;
    EXPECT_GE(shownUp, std::min(3, waste->getCardCount()));
    expectDeckCardsShowTheirSides("after the stock tap");

    // The top of the waste played on: wherever it goes it keeps its face.
    if (Card* top = waste->shownCard()) {
      tapAt(worldCentre(top));
      step(120);
      expectDeckCardsShowTheirSides("after a tap on the waste");
    }
  }
}

// Klondike 3 Card with every card in the stock, face down, the ace of serial 1 third from the top: a
// tap on the stock turns 6, 5 and then the ace onto the waste.
std::string aceThirdInTheStock() {
  std::string s = "-9";
  char record[16];
  for (int n = 2; n <= 52; ++n) {
    if (n == 5 || n == 6) continue;
    std::snprintf(record, sizeof record, "-00-%03d-0", n);
    s += record;
  }
  return s + "-00-001-0-00-005-0-00-006-0";
}

TEST_F(TableFixture, AWasteCardPlayedOnAFoundationShowsItsFace) {
  launch();
  table()->startGameNumbered(kKlondike3Card, true);
  table()->loadDealAsStart(aceThirdInTheStock());
  step(60);
  auto* stock = firstHolder<Deck>(role::kStock);
  ASSERT_NE(stock, nullptr);
  ASSERT_NE(stock->shownCard(), nullptr);
  tapAt(worldCentre(stock->shownCard()));
  step(60);
  auto* waste = firstHolder<MultiDeck>(role::kKlondikeWaste);
  ASSERT_NE(waste, nullptr);
  ASSERT_NE(waste->shownCard(), nullptr);
  ASSERT_EQ(waste->shownCard()->getSerialNumber(), 1);
  // Tapped straight away, while the waste's turn may still be under way.
  tapAt(worldCentre(waste->shownCard()));
  step(60);
  Deck* foundation = nullptr;
  for (BitHolder* h : holders())
    if (auto* d = dynamic_cast<Deck*>(h); d && h->getTag() == role::kFoundation && d->getCardCount() == 1)
      foundation = d;
  ASSERT_NE(foundation, nullptr) << "the ace went to no foundation";
  Card* ace = foundation->topCard();
  ASSERT_EQ(ace->getSerialNumber(), 1);
  EXPECT_TRUE(ace->isFaceUp());
  EXPECT_EQ(ace->getSpriteFrame(), frameForSide(ace));
  expectDeckCardsShowTheirSides("after the ace went up");
}

// A Klondike deal with the king of spades face up on two face-down cards in the first column and the
// queen of hearts alone in the second; every other card face down in the stock.
std::string kingAndQueen() {
  constexpr int kKingOfSpades = 13;
  constexpr int kQueenOfHearts = 25;
  constexpr int kUnderTheKing[] = {1, 2};
  std::string s = "-9";
  char record[16];
  for (int n = 1; n <= 52; ++n) {
    if (n == kKingOfSpades || n == kQueenOfHearts || n == kUnderTheKing[0] || n == kUnderTheKing[1]) continue;
    std::snprintf(record, sizeof record, "-00-%03d-0", n);
    s += record;
  }
  return s + "-06-001-0-06-002-0-06-013-1-07-025-1";
}

// The drop highlight's sprite of a holder, or null.
eng::Node* highlightOf(BitHolder* holder) {
  for (eng::Node* child : holder->getChildren())
    if (child->getLocalZOrder() == BitHolder::kHighlightZ) return child;
  return nullptr;
}

TEST_F(TableFixture, TheDropHighlightOfAColumnLiesOverItsTopCard) {
  for (const eng::Size size : {eng::Size(1280, 800), eng::Size(800, 1280)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" +
                 std::to_string(static_cast<int>(size.height)));
    if (!table()) {
      launch(size.width, size.height);
    } else {
      eng::Director::getInstance()->getOpenGLView()->setFrameSize(size.width, size.height);
      step(2);
    }
    table()->startGameNumbered(kKlondike1Card, true);
    table()->loadDealAsStart(kingAndQueen());
    step(60);
    auto* column = dynamic_cast<Stack*>(BitHolder::getUndoBitFor(6));
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->cards().size(), 3u);
    // The top card, fanned down from the column's first place.
    eng::Node* king = column->cards().at(2);
    const eng::Rect kingBox = worldRect(king);
    const eng::Vec2 start = pointOfCard(25);
    const eng::Vec2 target = worldCentre(king);
    touchDown(start);
    step(1);
    constexpr int kSteps = 30;
    for (int i = 1; i <= kSteps; ++i) {
      touchMove(start + (target - start) * (static_cast<float>(i) / kSteps));
      step(1);
    }
    ASSERT_EQ(table()->getHighlightedHolder(), column);
    eng::Node* light = highlightOf(column);
    ASSERT_NE(light, nullptr);
    const eng::Rect box = worldRect(light);
    // The outline frames the card the queen will go on, within a few points of rounding.
    constexpr float kNear = 3;
    EXPECT_NEAR(box.getMidX(), kingBox.getMidX(), kNear);
    EXPECT_NEAR(box.getMidY(), kingBox.getMidY(), kNear);
    EXPECT_NEAR(box.size.width, kingBox.size.width, kNear);
    EXPECT_NEAR(box.size.height, kingBox.size.height, kNear);
    touchUp(target);
    step(60);
    EXPECT_EQ(column->cards().size(), 4u);
  }
}

// A touch that begins on the felt and slides on to a card takes that card, while one that began on a
// card it could not take takes nothing it slides over.
TEST_F(TableFixture, ASlideFromTheFeltTakesTheCardItReachesAndARefusedTouchNone) {
  launch();
  table()->startGameNumbered(kKlondike1Card, true);
  table()->loadDealAsStart(kingAndQueen());
  step(60);
  auto* kingColumn = dynamic_cast<Stack*>(BitHolder::getUndoBitFor(6));
  auto* queenColumn = dynamic_cast<Stack*>(BitHolder::getUndoBitFor(7));
  ASSERT_NE(kingColumn, nullptr);
  ASSERT_NE(queenColumn, nullptr);
  const eng::Vec2 queen = pointOfCard(25);
  const eng::Vec2 king = worldCentre(kingColumn->cards().at(2));
  auto slide = [this](eng::Vec2 from, eng::Vec2 to) {
    constexpr int kSteps = 20;
    for (int i = 1; i <= kSteps; ++i) {
      touchMove(from + (to - from) * (static_cast<float>(i) / kSteps));
      step(1);
    }
  };

  // From a face-down card under the king, which cannot be taken, across the queen and back to the king.
  const eng::Vec2 faceDown =
      worldCentre(kingColumn->cards().at(0)) + eng::Vec2(0, 0.45f * Card::cardSize().height);
  ASSERT_EQ(TarrowSolitaire::hitTestPoint(faceDown, TarrowSolitaire::HitFilter::kBit, nullptr),
            kingColumn->cards().at(0));
  touchDown(faceDown);
  step(1);
  slide(faceDown, queen);
  slide(queen, king);
  touchUp(king);
  step(60);
  EXPECT_EQ(kingColumn->cards().size(), 3u) << "a refused touch moved a card";
  EXPECT_EQ(queenColumn->cards().size(), 1u);

  // From the felt under the queen's column: the queen is taken on the way and dropped on the king.
  const eng::Vec2 felt = queen - eng::Vec2(0, 1.5f * Card::cardSize().height);
  ASSERT_EQ(TarrowSolitaire::hitTestPoint(felt, TarrowSolitaire::HitFilter::kBit, nullptr), nullptr)
      << "no card under the start";
  touchDown(felt);
  step(1);
  slide(felt, queen);
  slide(queen, king);
  touchUp(king);
  step(60);
  EXPECT_EQ(kingColumn->cards().size(), 4u) << "the slide did not take the queen";
  EXPECT_TRUE(queenColumn->cards().empty());
}

TEST(DesktopHostTest, IsNoTabletUnlessTheSettingOrTheEnvironmentSaysSo) {
  char path[] = "/tmp/tarrow-host-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::remove(path);
  auto* store = eng::SettingsStore::getInstance();
  store->setFilePath(path);
  unsetenv(platform::DesktopHost::kTabletVariable);
  platform::DesktopHost host;
  EXPECT_FALSE(host.isTabletDevice());
  setenv(platform::DesktopHost::kTabletVariable, "1", 1);
  EXPECT_TRUE(host.isTabletDevice());
  // The setting wins over the environment.
  store->setIntegerForKey(platform::DesktopHost::kTabletKey, 0);
  EXPECT_FALSE(host.isTabletDevice());
  store->setIntegerForKey(platform::DesktopHost::kTabletKey, 1);
  unsetenv(platform::DesktopHost::kTabletVariable);
  EXPECT_TRUE(host.isTabletDevice());
  eng::SettingsStore::destroyInstance();
  std::remove(path);
}

// A landscape desktop window of a tablet's shape keeps no strip for a banner that nothing fills.
TEST_F(TableFixture, ALandscapeDesktopWindowIsNoTablet) {
  unsetenv(platform::DesktopHost::kTabletVariable);
  launch(1280, 800);
  EXPECT_FALSE(table()->isTablet());
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game()->getGameLayer()->getContentSize().height, 800);
}

}  // namespace
