/*
 * Gives each test a private data directory, brings the application up on an off-screen view, and
 * drives it with stepped frames and injected touches. The settings file lies in that directory, so
 * a test can shut down and launch again to find its saved game. Frames advance only through step,
 * so a test steps after a touch to let the table act on it.
 */
#include "table_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "platform/app_delegate.h"

#ifndef TARROW_RESOURCE_DIR
#define TARROW_RESOURCE_DIR ""
#endif

void TableFixture::SetUp() {
  char pattern[] = "/tmp/tarrow-table-XXXXXX";
  // mkdtemp writes the chosen name into pattern itself, so the array must be writable. The result
  // points into it and is copied before SetUp returns.
  const char* dir = mkdtemp(pattern);
  ASSERT_NE(dir, nullptr);
  dataDir_ = dir;
}

void TableFixture::TearDown() {
  // The table goes down before its directory is removed, since shutting down saves the game there.
  // The error code keeps a failed removal from throwing.
  shutDown();
  std::error_code ignored;
  std::filesystem::remove_all(dataDir_, ignored);
}

void TableFixture::launch(float width, float height) {
  auto* files = eng::FileUtils::getInstance();
  // The paths are set before the application launches, because the table looks for a saved game
  // while it starts.
  files->setWritablePath(dataDir_);
  files->setDefaultResourceRootPath(TARROW_RESOURCE_DIR);
  eng::SettingsStore::getInstance()->setFilePath(dataDir_ + "/settings.store");
  auto* director = eng::Director::getInstance();
  director->setOpenGLView(eng::View::createHeadless(eng::Size(width, height)));
  AppDelegate app(eng::Size(width, height));
  ASSERT_TRUE(app.launch());
  ASSERT_NE(table(), nullptr);
  step(1);
}

void TableFixture::launchSorted() {
  launch();
  table()->loadDealAsStart(sortedColumns());
  // The cards fly from the shuffled deal to their places, and the long columns are squeezed after.
  step(240);
}

void TableFixture::shutDown() {
  // The table may already be gone when a test has shut down by itself, hence the null test.
  if (TarrowSolitaire* t = table()) t->shutDown();
  eng::Director::destroyInstance();
  eng::SettingsStore::destroyInstance();
}

void TableFixture::step(int frames) {
  for (int i = 0; i < frames; ++i) eng::Director::getInstance()->stepFrame(kFrameSeconds);
}

void TableFixture::touchDown(const eng::Vec2& p) {
  eng::Director::getInstance()->injectTouch(eng::EventTouch::EventCode::BEGAN, 0, p);
}
void TableFixture::touchMove(const eng::Vec2& p) {
  eng::Director::getInstance()->injectTouch(eng::EventTouch::EventCode::MOVED, 0, p);
}
void TableFixture::touchUp(const eng::Vec2& p) {
  eng::Director::getInstance()->injectTouch(eng::EventTouch::EventCode::ENDED, 0, p);
}

void TableFixture::tapAt(const eng::Vec2& p) {
  touchDown(p);
  step(1);
  touchUp(p);
  step(1);
}

eng::Vec2 TableFixture::pointOfCard(int serial) const {
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
    BitHolder* holder = BitHolder::getUndoBitFor(i);
    std::vector<Card*> cards;
    if (auto* stack = dynamic_cast<Stack*>(holder)) {
      for (Bit* bit : stack->cards()) cards.push_back(dynamic_cast<Card*>(bit));
    } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
      for (Card* card : deck->cards()) cards.push_back(card);
    }
    for (Card* card : cards) {
      if (!card || card->getSerialNumber() != serial) continue;
      const eng::Size& s = card->getContentSize();
      // Tried from the top down, as cards fanned over this one hide its lower part first: a card
      // 100 high is tried at 90, 70, 50 and 30.
      for (float fy : {0.9f, 0.7f, 0.5f, 0.3f}) {
        const eng::Vec2 p = card->convertToWorldSpace(eng::Vec2(s.width / 2, s.height * fy));
        if (TarrowSolitaire::hitTestPoint(p, TarrowSolitaire::HitFilter::kBit, nullptr) == card) return p;
      }
    }
  }
  // This failure does not stop the test. The far-off point returned next is what tapCard
  // recognises by an x below -999.
  ADD_FAILURE() << "card " << serial << " cannot be touched";
  return eng::Vec2(-1000, -1000);
}

bool TableFixture::tapCard(int serial) {
  const eng::Vec2 p = pointOfCard(serial);
  if (p.x < -999) return false;
  tapAt(p);
  return true;
}

std::string TableFixture::sortedColumns() {
  constexpr int kFirstColumn = 6;
  std::string s = "-9";
  char record[16];
  for (int suit = 0; suit < 4; ++suit)
    for (int rank = 13; rank >= 1; --rank) {
      // A record is holder, serial and face-up flag: suit 1 with rank 13 gives "-07-026-1". Ranks
      // count down so that the ace is written last and lies on top.
      std::snprintf(record, sizeof record, "-%02d-%03d-1", kFirstColumn + suit, suit * 13 + rank);
      s += record;
    }
  return s;
}
