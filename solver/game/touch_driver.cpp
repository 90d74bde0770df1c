/*
 * Stands in for a finger on the real table. A gesture starts in touchDown, which fills a Lift
 * through take, and ends in exactly one of release (a tap) or drop (a drag); these give back the
 * reference that take retained. tap, tapHolder and drag wrap whole gestures and then settle the
 * table. initEngine must run first, because the view and the running scene it sets up are used by
 * the rest.
 */
#include "solver/game/touch_driver.h"

#include <unistd.h>

#include <cstdio>

#include "game/card_game.h"
#include "pieces/bit_holder.h"
#include "pieces/dragged_stack.h"
#include "table/tarrow_solitaire.h"

namespace solver::touch {

namespace {

constexpr float kSettleStepSeconds = 0.1f;
constexpr int kSettleTailFrames = 3;

// Retained once and kept for the whole process; setScreenSize works on it, so it must exist before
// that call.
eng::View* gView = nullptr;

// Searches the node and its whole subtree for a running action. Pending timers are not seen, which
// is why settle adds tail frames.
bool anythingMoves(eng::Node* node) {
  if (node->getNumberOfRunningActions() > 0) return true;
  for (eng::Node* child : node->getChildren())
    if (anythingMoves(child)) return true;
  return false;
}

}  // namespace

bool temporarySettingsPath(std::string& path) {
  // mkstemp writes the final name over the X's, so this has to be a writable array.
  char name[] = "/tmp/tarrow-headless-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) {
    close(fd);
    std::remove(name);
  }
  path = name;
  return fd >= 0;
}

void initEngine(float width, float height, const std::string& settingsFile) {
  eng::SettingsStore::getInstance()->setFilePath(settingsFile);
  eng::Director* director = eng::Director::getInstance();
  if (!gView) {
    gView = eng::View::createHeadless({width, height});
    gView->retain();
    director->setView(gView);
  }
  setScreenSize(width, height);
  if (director->getRunningScene()) {
    director->replaceScene(eng::Scene::create());
  } else {
    director->runWithScene(eng::Scene::create());
  }
  director->stepFrame(kFrameSeconds);
}

void setScreenSize(float width, float height) {
  gView->setFrameSize(width, height);
  gView->setDesignResolutionSize(width, height, eng::ResolutionPolicy::NO_BORDER);
}

CardGame* startGame(TarrowSolitaire*& table, int catalogueIndex) {
  if (!table) {
    table = TarrowSolitaire::createCore();
    eng::Director::getInstance()->getRunningScene()->addChild(table);
  }
  table->reallyStartGame(static_cast<TWGames>(catalogueIndex));
  return table->getCurrentGame();
}

void closeTable(TarrowSolitaire*& table) {
  if (!table) return;
  // The game is closed first, because taking the table off the scene may free it.
  table->closeGame();
  table->removeFromParentAndCleanup(true);
  table = nullptr;
}

void stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) eng::Director::getInstance()->stepFrame(kFrameSeconds);
}

// Coarse steps: every animation and delayed redisplay ends at the same place, in fewer frames.
void settle(Frames frames, int maxSteps) {
  eng::Director* director = eng::Director::getInstance();
  eng::Scene* scene = director->getRunningScene();
  auto step = [director, frames](float dt) {
    if (frames == Frames::kDrawn) {
      director->stepFrame(dt);
      return;
    }
    // No stepFrame runs on this path, so timers and actions are advanced by hand and the
    // autorelease pool is emptied here. An autoreleased object that nobody retained does not
    // outlive the step.
    director->getScheduler()->update(dt);
    director->getActionManager()->update(dt);
    eng::PoolManager::getInstance()->getCurrentPool()->clear();
  };
  // A 0.6 second animation takes about 6 of these steps instead of 36 frames. The default limit of
  // 600 steps stops an endless action after 60 simulated seconds.
  for (int i = 0; i < maxSteps && anythingMoves(scene); ++i) step(kSettleStepSeconds);
  for (int i = 0; i < kSettleTailFrames; ++i) step(kFrameSeconds);
}

bool take(TarrowSolitaire* table, CardGame* game, Bit* touched, Lift& lift) {
  lift.source = touched->getHolder();
  lift.piece = touched;
  if (lift.source) {
    // The holder may answer with a different piece from the one touched, such as a run, so
    // everything below uses `lift.piece`. A piece without a holder skips both questions.
    lift.piece = lift.source->canDragBit(touched);
    if (!lift.piece) return false;
    if (!game->canBitMoveFrom(lift.piece, lift.source)) {
      // The holder has already given the piece out, so the game's refusal must be reported back to
      // it.
      lift.source->cancelDragBit(lift.piece);
      return false;
    }
  }
  // This reference keeps the piece alive while it has no parent. The home parent and position are
  // noted before the move to the table, since release and drop need them to put it back.
  lift.piece->retain();
  lift.homeParent = lift.piece->getParent();
  lift.homePosition = lift.piece->getPosition();
  lift.piece->setPickedUp(false);
  lift.piece->setPickedUp(true);
  // Going through world coordinates keeps the piece at the same spot on screen although its parent
  // changes.
  const eng::Vec2 world =
      lift.homeParent ? lift.homeParent->convertToWorldSpace(lift.homePosition) : lift.homePosition;
  lift.piece->removeFromParentAndCleanup(false);
  table->addChild(lift.piece);
  lift.piece->setPosition(table->convertToNodeSpace(world));
  return true;
}

bool touchDown(TarrowSolitaire* table, CardGame* game, Bit* touched, Lift& lift) {
  if (!touched || touched->getNumberOfRunningActions() > 0) return false;
  return take(table, game, touched, lift);
}

bool accepts(CardGame* game, const Lift& lift, BitHolder* to) {
  // Nothing is moved here, so one lift can be tested against many holders, as acceptedActions
  // does. The holder's own position serves as the drop point.
  return to != lift.source && to->canDropBitAtPoint(lift.piece, to->getPosition()) &&
         game->canBitMoveFromTo(lift.piece, lift.source, to);
}

bool release(CardGame* game, Lift& lift) {
  Bit* piece = lift.piece;
  piece->removeFromParentAndCleanup(false);
  if (lift.homeParent) lift.homeParent->addChild(piece);
  piece->setPickedUp(false);
  bool done = false;
  // A single card is back in its holder before the game hears of the tap. A DraggedStack is
  // offered while still lifted out, and is handed back only if the game did nothing with it.
  if (!dynamic_cast<DraggedStack*>(piece)) {
    if (lift.source) lift.source->cancelDragBit(piece);
    piece->setPosition(lift.homePosition);
    done = game->clickedBit(piece);
  } else {
    done = game->clickedBit(piece);
    if (!done) {
      if (lift.source) lift.source->cancelDragBit(piece);
      piece->setPosition(lift.homePosition);
    }
  }
  // Given up last, because the game may have taken the piece off its parent during the click.
  piece->release();
  return done;
}

bool drop(CardGame* game, Lift& lift, BitHolder* target) {
  Bit* piece = lift.piece;
  // The holder under the finger lit up while the piece was over it.
  if (target) {
    target->setHighlighted(true);
    target->setHighlighted(false);
  }
  piece->setPickedUp(false);
  bool moved = false;
  // The target takes the piece first, then the source learns that it has gone, and the game is
  // told last, when both holders are up to date.
  if (target && target->dropBitAtPoint(piece, target->getPosition())) {
    if (lift.source) lift.source->draggedBitTo(piece, target);
    game->bitMovedFromTo(piece, lift.source, target);
    moved = true;
  } else {
    if (target) target->willNotDropBit(piece);
    if (lift.homeParent && lift.source) {
      lift.source->cancelDragBit(piece);
    } else {
      piece->removeFromParentAndCleanup(true);
    }
  }
  // Balances the retain in take; `lift.piece` must not be used after this.
  piece->release();
  return moved;
}

bool tap(TarrowSolitaire* table, CardGame* game, Bit* touched, Frames frames) {
  Lift lifted;
  if (!touchDown(table, game, touched, lifted)) return false;
  const bool done = release(game, lifted);
  settle(frames);
  return done;
}

bool tapHolder(CardGame* game, BitHolder* holder, Frames frames) {
  const bool done = holder && game->actionForEmptyHolder(holder);
  settle(frames);
  return done;
}

bool drag(TarrowSolitaire* table, CardGame* game, Bit* touched, BitHolder* to, Frames frames) {
  Lift lifted;
  if (!touchDown(table, game, touched, lifted)) return false;
  // A refused target becomes null rather than an early return, because the lifted piece still has
  // to be put back and released.
  const bool moved = drop(game, lifted, to && accepts(game, lifted, to) ? to : nullptr);
  settle(frames);
  return moved;
}

}  // namespace solver::touch
