/*
 * Carries the fixture's calls over to the shared touch driver, adding the table, the game and the
 * drawn-frames setting. Every action that changes the game settles before it returns, so a test
 * can read the state at once.
 */
#include "tests/variants/variant_fixture.h"

#include <cstdio>

#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/stack.h"
#include "solver/game/touch_driver.h"
#include "table/tarrow_solitaire.h"

namespace {

constexpr float kDefaultWidth = 1280;
constexpr float kDefaultHeight = 800;

// The fixture's frames are drawn, as the program draws them: every position a test reaches is rendered.
constexpr solver::touch::Frames kFrames = solver::touch::Frames::kDrawn;

}  // namespace

// The settings path must be filled in before the engine starts with it. If that fails, the test
// body does not run.
void VariantFixture::SetUp() {
  ASSERT_TRUE(solver::touch::temporarySettingsPath(settingsPath_));
  solver::touch::initEngine(kDefaultWidth, kDefaultHeight, settingsPath_);
}

// The table closes before the settings file is removed, and game_ is cleared so that it does not
// outlive the table.
void VariantFixture::TearDown() {
  solver::touch::closeTable(table_);
  game_ = nullptr;
  eng::Director::getInstance()->stepFrame(kFrameSeconds);
  std::remove(settingsPath_.c_str());
}

void VariantFixture::setScreenSize(float width, float height) {
  solver::touch::setScreenSize(width, height);
}

// Fills in table_ as well. A test may call it again to go on with another game.
CardGame* VariantFixture::startGame(int catalogueIndex) {
  game_ = solver::touch::startGame(table_, catalogueIndex);
  settle();
  return game_;
}

void VariantFixture::stepFrames(int frames) {
  solver::touch::stepFrames(frames);
}

void VariantFixture::settle(int maxFrames) {
  solver::touch::settle(kFrames, maxFrames);
}

Bit* VariantFixture::topOf(int number) const {
  return topOf(holder(number));
}

Bit* VariantFixture::topOf(BitHolder* h) const {
  if (auto* stack = dynamic_cast<Stack*>(h)) return stack->topBit();
  if (auto* deck = dynamic_cast<Deck*>(h)) return deck->topCard();
  return nullptr;
}

bool VariantFixture::tap(Bit* touched) {
  return solver::touch::tap(table_, game_, touched, kFrames);
}

bool VariantFixture::tapEmpty(BitHolder* h) {
  return solver::touch::tapHolder(game_, h, kFrames);
}

bool VariantFixture::drag(Bit* touched, BitHolder* to) {
  return solver::touch::drag(table_, game_, touched, to, kFrames);
}

// Needs a started game. The load is finished like an undo, then settled.
void VariantFixture::setState(const std::string& s) {
  game_->setStateString(s);
  game_->undoActionFinished();
  settle();
}

// Holders that are neither a stack nor a deck give an empty list.
std::vector<int> VariantFixture::serialsOf(int number) const {
  std::vector<int> serials;
  auto add = [&serials](Bit* bit) {
    if (auto* card = dynamic_cast<Card*>(bit))
      serials.push_back(card->isFaceUp() ? card->getSerialNumber() : -card->getSerialNumber());
  };
  BitHolder* h = holder(number);
  if (auto* stack = dynamic_cast<Stack*>(h)) {
    for (Bit* bit : stack->cards()) add(bit);
  } else if (auto* deck = dynamic_cast<Deck*>(h)) {
    for (Card* card : deck->cards()) add(card);
  }
  return serials;
}
