// Touch input and drag-and-drop: the finger lifts a piece, drags it over holders that light up when the
// game would take it, and on release either drops it, treats the touch as a tap, or sends it home.
#include <cmath>

#include "game/card_game.h"
#include "menus/menu_controller.h"
#include "pieces/bit.h"
#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/menu_bit.h"
#include "pieces/stack.h"
#include "platform/host_bridge.h"
#include "table/tarrow_solitaire.h"

namespace {

// A touch-down being processed; a second one arriving meanwhile is ignored.
bool touchInProgress = false;

// A piece that is both a Bit and a BitHolder passes either filter, since each test is a cast on
// the real type. Null is refused, so callers can cast the hit without a test of their own.
bool passesFilter(eng::Node* node, TarrowSolitaire::HitFilter filter) {
  if (!node) return false;
  if (filter == TarrowSolitaire::HitFilter::kBit) return dynamic_cast<Bit*>(node) != nullptr;
  return dynamic_cast<BitHolder*>(node) != nullptr;
}

// Opacity 0 counts as absent, while a half-faded node can still be touched.
bool opaqueAndShown(eng::Node* node) {
  return node->getOpacity() != 0 && TarrowSolitaire::isVisible(node);
}

// The entry's content rectangle, mapped to world space, as an axis-aligned box.
eng::Rect worldBox(eng::Node* node) {
  // All four corners are mapped because a turned node has its extremes at different corners: a 100
  // by 100 square turned by 45 degrees gives a box about 141 wide. The box can therefore be larger
  // than what is drawn.
  const eng::Size& s = node->getContentSize();
  const eng::Vec2 corners[4] = {node->convertToWorldSpace(eng::Vec2(0, 0)),
                                node->convertToWorldSpace(eng::Vec2(s.width, 0)),
                                node->convertToWorldSpace(eng::Vec2(0, s.height)),
                                node->convertToWorldSpace(eng::Vec2(s.width, s.height))};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const auto& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

// The -1 for a node that is not a Bit ranks below every real place in the stack, which
// hitTestPoint relies on when it compares two cards.
int indexInStack(Stack* stack, eng::Node* node) {
  Bit* bit = dynamic_cast<Bit*>(node);
  return bit ? stack->indexOfBit(bit) : -1;
}

// Whether deck `a` comes before deck `b` among the table layer's children (drawn earlier).
bool deckIsBefore(eng::Node* a, eng::Node* b) {
  eng::Node* table = TarrowSolitaire::instance();
  if (!table) return false;
  // Decks sit in the game's layer, a child of the table layer; compare their places there.
  eng::Node* parent = a->getParent();
  // Without a common parent there is no order to compare, and the answer is false. hitTestPoint
  // then keeps the hit it already has.
  if (!parent || parent != b->getParent()) return false;
  const auto& children = parent->getChildren();
  return children.index(a) < children.index(b);
}

// Whether `point` lies on one of the cards a stack shows (a stack's frame may reach far past them).
bool overStackCards(Stack* stack, const eng::Vec2& point) {
  for (Bit* bit : stack->bits())
    if (bit && worldBox(bit).containsPoint(point)) return true;
  return false;
}

}  // namespace

// The point is brought into the node's own space, so the test stays exact for scaled or turned
// nodes, unlike worldBox. The edges count as inside.
bool TarrowSolitaire::worldPointInNode(eng::Node* node, const eng::Vec2& point) {
  if (!node) return false;
  const eng::Vec2 local = node->convertToNodeSpace(point);
  const eng::Size& s = node->getContentSize();
  return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

eng::Node* TarrowSolitaire::hitTestPoint(const eng::Vec2& point, HitFilter filter, eng::Vec2* /*unused*/) {
  eng::Node* r = nullptr;
  eng::Node* marker = getUserInterfaceMarker();
  // A copy: nothing below changes the list, but keep the walk safe against it.
  const eng::RefVector<eng::Node> list = getBitList();
  for (eng::Node* entry : list) {
    if (entry == marker) break;
    if (!passesFilter(entry, filter)) continue;
    if (entry->getTag() == kNoTouchTag || entry->getTag() < 1) continue;
    eng::Node* parent = entry->getParent();
    if (!parent || !opaqueAndShown(entry)) continue;
    if (!worldPointInNode(entry, point)) continue;

    if (auto* deck = dynamic_cast<Deck*>(parent)) {
      if (entry != static_cast<eng::Node*>(deck->shownCard())) continue;
      eng::Node* rParent = r ? r->getParent() : nullptr;
      auto* rDeck = dynamic_cast<Deck*>(rParent);
      if (rDeck && dynamic_cast<Card*>(r) && worldBox(rDeck).intersectsRect(worldBox(deck)) &&
          !deckIsBefore(rDeck, deck))
        continue;
      r = entry;
      continue;
    }
    auto* stack = dynamic_cast<Stack*>(parent);
    if (stack && !dynamic_cast<DraggedStack*>(parent) && r) {
      const int rIndex = (r->getParent() == stack) ? indexInStack(stack, r) : -1;
      if (indexInStack(stack, entry) > rIndex) r = entry;
      continue;
    }
    if (entry->getLocalZOrder() == kMenuButtonZ) return entry;
    // A pile drawn under the point keeps it from the empty part of a stack's frame that reaches over
    // it (a row of reserve cards whose frame runs on across the foundations).
    if (auto* frameOwner = dynamic_cast<Stack*>(entry);
        frameOwner && dynamic_cast<Deck*>(r) && !overStackCards(frameOwner, point))
      continue;
    r = entry;
  }
  return r;
}

// Moves the piece from its parent to the table layer without a visible jump. homeParent_ and
// homePosition_ remember where it came from, the position being in the parent's coordinates, and
// onTouchesEnded needs both to put it back.
void TarrowSolitaire::liftPiece(Bit* piece) {
  homeParent_ = piece->getParent();
  homePosition_ = piece->getPosition();
  piece->setPickedUp(false);
  piece->setPickedUp(true);
  const eng::Vec2 world = homeParent_ ? homeParent_->convertToWorldSpace(homePosition_) : homePosition_;
  // Removal gives up the parent's reference, which may be the last one, so the piece is held until
  // addChild has taken its own.
  piece->retain();
  if (homeParent_) piece->removeFromParentAndCleanup(false);
  addChild(piece);
  piece->release();
  piece->setPosition(convertToNodeSpace(world));
}

void TarrowSolitaire::takePiece(Bit* touched) {
  dragged_ = false;
  highlightedHolder_ = nullptr;
  currentPiece_ = touched;
  sourceHolder_ = touched->getHolder();
  if (sourceHolder_) {
    currentPiece_ = sourceHolder_->canDragBit(touched);
    const bool refusedByGame =
        currentPiece_ && currentGame_ && !currentGame_->canBitMoveFrom(currentPiece_, sourceHolder_);
    if (!currentPiece_ || refusedByGame) {
      if (refusedByGame) sourceHolder_->cancelDragBit(currentPiece_);
      currentPiece_ = nullptr;
      sourceHolder_ = nullptr;
      touchRefused_ = true;
    }
  }
  if (currentPiece_) liftPiece(currentPiece_);
}

void TarrowSolitaire::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) {
  if (touchInProgress || currentPiece_) return;
  touchInProgress = true;
  if (touches.size() == 1) {
    touchDownPoint_ = convertToNodeSpace(touches[0]->getLocation());
    currentPiece_ =
        dynamic_cast<Bit*>(hitTestPoint(convertToWorldSpace(touchDownPoint_), HitFilter::kBit, nullptr));
    if (auto* menuBit = dynamic_cast<MenuBit*>(currentPiece_)) {
      if (menuController_) menuController_->featureMenuBit(menuBit);
    } else if (currentPiece_ && currentPiece_->getNumberOfRunningActions() > 0) {
      // It may still be taken by this touch once it has come to rest.
      settlingPiece_ = currentPiece_;
      currentPiece_ = nullptr;
      touchRefused_ = true;
    } else if (currentPiece_) {
      takePiece(currentPiece_);
    }
  }
  touchInProgress = false;
}

void TarrowSolitaire::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event) {
  if (touches.size() != 1) return;
  const eng::Vec2 world = touches[0]->getLocation();
  const eng::Vec2 p = convertToNodeSpace(world);
  // A touch whose piece could not be taken picks up nothing else and presses no button on its way;
  // only the card it began on while that card was still moving is taken, once it has come to rest.
  if (touchRefused_) {
    Bit* settling = settlingPiece_;
    if (!settling || settling->getNumberOfRunningActions() > 0) return;
    touchRefused_ = false;
    settlingPiece_ = nullptr;
    touchDownPoint_ = p;
    takePiece(settling);
    if (!currentPiece_) return;
  }
  if (!currentPiece_) {
    eng::Node* r = hitTestPoint(world, HitFilter::kBit, nullptr);
    if (auto* menuBit = dynamic_cast<MenuBit*>(r)) {
      currentPiece_ = menuBit;
      if (menuController_) menuController_->featureMenuBit(menuBit);
    } else {
      // Sliding a finger from an empty place onto a card picks the card up (only a touch that began
      // on no piece gets here).
      onTouchesBegan(touches, event);
    }
    return;
  }
  if (dynamic_cast<MenuBit*>(currentPiece_)) {
    eng::Node* r = hitTestPoint(world, HitFilter::kBit, nullptr);
    if (!r) {
      currentPiece_ = nullptr;
    } else if (auto* other = dynamic_cast<MenuBit*>(r); other && other != currentPiece_) {
      currentPiece_ = other;
      if (menuController_) menuController_->featureMenuBit(other);
    }
    return;
  }
  if (std::fabs(p.x - touchDownPoint_.x) >= kDragThreshold ||
      std::fabs(p.y - touchDownPoint_.y) >= kDragThreshold)
    dragged_ = true;
  currentPiece_->setPosition(p);
  findDropTarget(p);
}

// Keeps at most one holder lit. The old one is told that the drop will not happen and loses its
// light before a new one is considered, and the source holder is never offered as a target.
void TarrowSolitaire::findDropTarget(const eng::Vec2& p) {
  const eng::Vec2 world = convertToWorldSpace(p);
  auto* t = dynamic_cast<BitHolder*>(hitTestPoint(world, HitFilter::kHolder, nullptr));
  if (t == sourceHolder_) t = nullptr;
  if (highlightedHolder_ && highlightedHolder_ != t) {
    highlightedHolder_->willNotDropBit(currentPiece_);
    highlightedHolder_->setHighlighted(false);
    highlightedHolder_ = nullptr;
  }
  // The holder is asked first, and the game only if the holder agrees. With no current game the
  // holder's answer is enough.
  if (t && t->canDropBitAtPoint(currentPiece_, p) &&
      (!currentGame_ || currentGame_->canBitMoveFromTo(currentPiece_, sourceHolder_, t))) {
    highlightedHolder_ = t;
    t->setHighlighted(true);
  }
}

void TarrowSolitaire::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) {
  if (touches.size() != 1) return;
  if (touchRefused_) {
    // A tap on a card still sliding into its place is a tap on that card; any other refused touch
    // ends doing nothing.
    Bit* settling = settlingPiece_;
    touchRefused_ = false;
    settlingPiece_ = nullptr;
    if (settling) takePiece(settling);
    if (!currentPiece_) {
      clearTouchState();
      return;
    }
  }
  if (!currentPiece_) {
    auto* h = dynamic_cast<BitHolder*>(
        hitTestPoint(convertToWorldSpace(touchDownPoint_), HitFilter::kHolder, nullptr));
    if (h && currentGame_ && currentGame_->actionForEmptyHolder(h)) touchInProgress = false;
    clearTouchState();
    return;
  }
  if (auto* menuBit = dynamic_cast<MenuBit*>(currentPiece_)) {
    highlightedHolder_ = nullptr;
    currentPiece_ = nullptr;
    if (menuController_) menuController_->respondToMenuBit(menuBit, false);
    clearTouchState();
    return;
  }
  Bit* piece = currentPiece_;
  // Keep the piece alive while it changes parents and the game reacts.
  piece->retain();
  if (!dragged_) {
    if (homeParent_) {
      removeChild(piece, false);
      homeParent_->addChild(piece);
    }
    if (highlightedHolder_) highlightedHolder_->setHighlighted(false);
    piece->setPickedUp(false);
    BitHolder* source = sourceHolder_;
    const eng::Vec2 home = homePosition_;
    CardGame* game = currentGame_;
    if (!dynamic_cast<DraggedStack*>(piece)) {
      if (source) source->cancelDragBit(piece);
      piece->setPosition(home);
      clearTouchState();
      if (game) game->clickedBit(piece);
    } else {
      clearTouchState();
      if (!game || !game->clickedBit(piece)) {
        if (source) source->cancelDragBit(piece);
        piece->setPosition(home);
      }
    }
  } else {
    BitHolder* target = highlightedHolder_;
    BitHolder* source = sourceHolder_;
    if (target) target->setHighlighted(false);
    piece->setPickedUp(false);
    if (target && target->dropBitAtPoint(piece, touchDownPoint_)) {
      clearTouchState();
      if (source) source->draggedBitTo(piece, target);
      if (currentGame_) currentGame_->bitMovedFromTo(piece, source, target);
    } else {
      if (target) target->willNotDropBit(piece);
      if (homeParent_) {
        if (source) source->cancelDragBit(piece);
      } else {
        piece->removeFromParent();
      }
      clearTouchState();
    }
  }
  piece->release();
}

void TarrowSolitaire::onTouchesCancelled(const std::vector<eng::Touch*>& touches, eng::Event* event) {
  killTouchEvents();
}

// Ends a touch without telling the game of a click or a move. The piece is detached from the table
// layer before its source holder takes the drag back, and is retained in between because no parent
// holds it then. A menu piece was never lifted, so only the state is cleared.
void TarrowSolitaire::killTouchEvents() {
  if (currentPiece_ && !dynamic_cast<MenuBit*>(currentPiece_)) {
    Bit* piece = currentPiece_;
    piece->retain();
    if (highlightedHolder_) highlightedHolder_->setHighlighted(false);
    piece->setPickedUp(false);
    piece->removeFromParentAndCleanup(false);
    if (sourceHolder_) sourceHolder_->cancelDragBit(piece);
    piece->release();
  }
  clearTouchState();
}

// Forgets the touch if this very piece is held; it does not move the piece or tell its holder.
void TarrowSolitaire::checkCurrentTouch(Bit* piece) {
  if (piece && piece == currentPiece_) clearTouchState();
}

void TarrowSolitaire::onKeyPressed(eng::EventKeyboard::KeyCode key, eng::Event* event) {
  using Key = eng::EventKeyboard::KeyCode;
  // The control key is followed by its own press and release, as the other key events carry no
  // modifier state here.
  if (key == Key::KEY_LEFT_CTRL || key == Key::KEY_CTRL) {
    controlKeyHeld_ = true;
    return;
  }
  if (!controlKeyHeld_) return;
  if (key == Key::KEY_A) {
    if (menuController_) menuController_->autoMove();
  } else if (key == Key::KEY_R) {
    redeal();
  } else if (key == Key::KEY_Z) {
    if (currentGame_) {
      currentGame_->undo();
      // An undo counts as a move as well.
      ++moveCounter_;
    }
  }
}

void TarrowSolitaire::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
  using Key = eng::EventKeyboard::KeyCode;
  if (key == Key::KEY_BACK || key == Key::KEY_ESCAPE) {
    // On the desktop Escape backs out of what covers the table before it leaves the program.
    if (platform::host().isDesktop() && closeShownDialog()) return;
    if (currentGame_) currentGame_->saveGame();
    eng::Director::getInstance()->end();
    exitTarrowSolitaire();
  } else if (key == Key::KEY_HOME) {
    if (currentGame_) currentGame_->saveGame();
  } else if (key == Key::KEY_LEFT_CTRL || key == Key::KEY_CTRL) {
    controlKeyHeld_ = false;
  }
}

bool TarrowSolitaire::closeShownDialog() {
  // The box answers as if its cancel button (the rules box: its only button) had been released.
  auto pressButton = [this](eng::Node* root, const char* name) {
    auto* button = dynamic_cast<eng::ui::Widget*>(eng::ui::Helper::seekNodeByName(root, name));
    if (!button) return false;
    MessageBoxAction(button, eng::ui::Widget::TouchEventType::ENDED);
    return true;
  };
  if (messageBoxRoot_ && messageBoxRoot_->isVisible() && pressButton(messageBoxRoot_, "cancelButton"))
    return true;
  if (textBoxRoot_ && textBoxRoot_->isVisible() && pressButton(textBoxRoot_, "startButton")) return true;
  return menuController_ && menuController_->backOutOfMenu();
}
