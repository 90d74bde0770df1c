/*
 * Hosts a table in a headless view and turns a test's calls into lifts, taps and drops. SetUp
 * prepares the settings path, view and scene; startGame must follow before anything uses game_.
 * Both tap and drag go through liftPiece, which notes where the piece came from so that it can be
 * put back when a move is refused. After a successful lift they let the animations finish before
 * returning, so tests read a resting table.
 */
#include "tests/variants/variant_fixture.h"

#include <unistd.h>

#include <cstdio>

#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

namespace {

constexpr float kDefaultWidth = 1280;
constexpr float kDefaultHeight = 800;
constexpr int kSettleTailFrames = 3;
// One coarse step covers the time of six ordinary frames of 1/60 second.
constexpr float kSettleStepSeconds = 0.1f;

// Shared by all tests in the process: the first SetUp creates and retains it, and later ones only
// set its size again.
eng::View* gView = nullptr;

// Searches the node and its descendants and stops at the first running action. A piece detached
// from the scene is not seen.
bool anythingMoves(eng::Node* node) {
  if (node->getNumberOfRunningActions() > 0) return true;
  for (eng::Node* child : node->getChildren()) {
    if (anythingMoves(child)) return true;
  }
  return false;
}

}  // namespace

void VariantFixture::SetUp() {
  // mkstemp writes the chosen name over the X characters, so this has to be a writable array.
  char path[] = "/tmp/tarrow-fixture-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // Only the unique name is wanted; each test starts with no settings file at that path.
  std::remove(path);
  settingsPath_ = path;
  eng::SettingsStore::getInstance()->setFilePath(settingsPath_);

  eng::Director* director = eng::Director::getInstance();
  if (!gView) {
    gView = eng::View::createHeadless({kDefaultWidth, kDefaultHeight});
    gView->retain();
    director->setView(gView);
  }
  setScreenSize(kDefaultWidth, kDefaultHeight);
  if (director->getRunningScene()) {
    director->replaceScene(eng::Scene::create());
  } else {
    director->runWithScene(eng::Scene::create());
  }
  director->stepFrame(kFrameSeconds);
}

void VariantFixture::TearDown() {
  if (table_) {
    table_->closeGame();
    table_->removeFromParentAndCleanup(true);
    table_ = nullptr;
  }
  game_ = nullptr;
  eng::Director::getInstance()->stepFrame(kFrameSeconds);
  std::remove(settingsPath_.c_str());
}

void VariantFixture::setScreenSize(float width, float height) {
  gView->setFrameSize(width, height);
  // Giving the design the same size as the frame keeps the scale at 1.
  gView->setDesignResolutionSize(width, height, eng::ResolutionPolicy::NO_BORDER);
}

CardGame* VariantFixture::startGame(int catalogueIndex) {
  eng::Director* director = eng::Director::getInstance();
  // One table serves every startGame call within a test, while game_ is fetched anew after each
  // start.
  if (!table_) {
    table_ = TarrowSolitaire::createCore();
    director->getRunningScene()->addChild(table_);
  }
  table_->reallyStartGame(static_cast<TWGames>(catalogueIndex));
  game_ = table_->getCurrentGame();
  settle();
  return game_;
}

void VariantFixture::stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) eng::Director::getInstance()->stepFrame(kFrameSeconds);
}

void VariantFixture::settle(int maxFrames) {
  // Coarse steps: every animation and delayed redisplay ends at the same place, in fewer frames.
  eng::Director* director = eng::Director::getInstance();
  eng::Scene* scene = director->getRunningScene();
  // The limit ends the wait even if an action never finishes: 600 steps of 0.1 second are 60
  // seconds of animation.
  for (int i = 0; i < maxFrames && anythingMoves(scene); ++i) director->stepFrame(kSettleStepSeconds);
  stepFrames(kSettleTailFrames);
}

Bit* VariantFixture::topOf(int number) const {
  return topOf(holder(number));
}

Bit* VariantFixture::topOf(BitHolder* h) const {
  if (auto* stack = dynamic_cast<Stack*>(h)) return stack->topBit();
  if (auto* deck = dynamic_cast<Deck*>(h)) return deck->topCard();
  return nullptr;
}

namespace {

// What the touch code keeps while a piece is lifted.
struct Lift {
  Bit* piece = nullptr;
  BitHolder* source = nullptr;
  eng::Node* homeParent = nullptr;
  eng::Vec2 homePosition;
};

// Touch-down on a piece: the holder's and the game's consent, then the piece is lifted onto the table.
bool liftPiece(TarrowSolitaire* table, CardGame* game, Bit* touched, Lift& lift) {
  if (!touched || touched->getNumberOfRunningActions() > 0) return false;
  lift.source = touched->getHolder();
  lift.piece = touched;
  if (lift.source) {
    // The holder may answer with another piece than the one touched, such as a DraggedStack
    // carrying a run, so everything after this uses lift.piece.
    lift.piece = lift.source->canDragBit(touched);
    if (!lift.piece) return false;
    if (!game->canBitMoveFrom(lift.piece, lift.source)) {
      lift.source->cancelDragBit(lift.piece);
      return false;
    }
  }
  // Keeps the piece alive while it has no parent. After a successful lift the caller must release
  // it.
  lift.piece->retain();
  lift.homeParent = lift.piece->getParent();
  lift.homePosition = lift.piece->getPosition();
  lift.piece->setPickedUp(false);
  lift.piece->setPickedUp(true);
  // The world position has to be worked out while the piece still has its old parent; it is then
  // converted to the table's coordinates so the piece does not jump.
  const eng::Vec2 world =
      lift.homeParent ? lift.homeParent->convertToWorldSpace(lift.homePosition) : lift.homePosition;
  lift.piece->removeFromParentAndCleanup(false);
  table->addChild(lift.piece);
  lift.piece->setPosition(table->convertToNodeSpace(world));
  return true;
}

}  // namespace

bool VariantFixture::tap(Bit* touched) {
  Lift lift;
  if (!liftPiece(table_, game_, touched, lift)) return false;
  Bit* piece = lift.piece;
  piece->removeFromParentAndCleanup(false);
  if (lift.homeParent) lift.homeParent->addChild(piece);
  piece->setPickedUp(false);
  bool done = false;
  // A single card goes back to its holder before the game sees the click. A dragged run stays
  // together during the click and is returned only if the game refuses it.
  if (!dynamic_cast<DraggedStack*>(piece)) {
    if (lift.source) lift.source->cancelDragBit(piece);
    piece->setPosition(lift.homePosition);
    done = game_->clickedBit(piece);
  } else {
    done = game_->clickedBit(piece);
    if (!done) {
      if (lift.source) lift.source->cancelDragBit(piece);
      piece->setPosition(lift.homePosition);
    }
  }
  piece->release();
  settle();
  return done;
}

bool VariantFixture::tapEmpty(BitHolder* h) {
  // A null holder gives false without asking the game.
  const bool done = h && game_->actionForEmptyHolder(h);
  settle();
  return done;
}

bool VariantFixture::drag(Bit* touched, BitHolder* to) {
  Lift lift;
  if (!liftPiece(table_, game_, touched, lift)) return false;
  Bit* piece = lift.piece;
  const eng::Vec2 point = to ? to->getPosition() : eng::Vec2();
  BitHolder* target = nullptr;
  // The holder must accept the drop before the game's rules are asked, and the source itself is no
  // target.
  if (to && to != lift.source && to->canDropBitAtPoint(piece, point) &&
      game_->canBitMoveFromTo(piece, lift.source, to)) {
    target = to;
    target->setHighlighted(true);
  }
  if (target) target->setHighlighted(false);
  piece->setPickedUp(false);
  bool moved = false;
  if (target && target->dropBitAtPoint(piece, point)) {
    // The game records the move last, after the target has taken the piece and the source has let
    // it go.
    if (lift.source) lift.source->draggedBitTo(piece, target);
    game_->bitMovedFromTo(piece, lift.source, target);
    moved = true;
  } else {
    if (target) target->willNotDropBit(piece);
    // A piece that came from no holder has nowhere to return to, so it is taken off the table.
    if (lift.homeParent && lift.source) {
      lift.source->cancelDragBit(piece);
    } else {
      piece->removeFromParentAndCleanup(true);
    }
  }
  piece->release();
  settle();
  return moved;
}

void VariantFixture::setState(const std::string& s) {
  game_->setStateString(s);
  game_->undoActionFinished();
  settle();
}

std::vector<int> VariantFixture::serialsOf(int number) const {
  std::vector<int> serials;
  auto add = [&serials](Bit* bit) {
    // The sign carries the facing: serial 5 is listed as 5 face up and as -5 face down. Pieces
    // that are not cards are skipped.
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
