/*
 * Sets up the minimal table layer and keeps the state that other layers reach through static
 * calls: the current table, the time multiplier, the touchable list and the interface marker.
 * initCore publishes the table before it loads preferences and statistics, and the destructor
 * withdraws it after the game has been saved and closed. The list, multiplier and marker live
 * outside the table object and work without one, while questions about the table itself fall back
 * to defaults. Nodes must leave the list through removeBitOrHolder, which also drops the touch
 * state and marker that point at them.
 */
#include <algorithm>

#include "game/card_game.h"
#include "pieces/bit.h"
#include "pieces/bit_holder.h"
#include "pieces/card.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/menu_bit.h"
#include "pieces/stack.h"
#include "stats/stat_tracking.h"
#include "table/tarrow_solitaire.h"

float YREZ = 0;

namespace {

TarrowSolitaire* gInstance = nullptr;
float gTimeMultiplier = 1.0f;
eng::Node* gUserInterfaceMarker = nullptr;

// Everything touchable, newest first; each entry retained.
std::vector<eng::Node*>& touchables() {
  // Built on first use, so it exists whenever the first node registers, whatever the order of
  // static initialisation.
  static std::vector<eng::Node*> list;
  return list;
}

bool cardsMove(const eng::RefVector<Bit>& cards) {
  return std::any_of(cards.begin(), cards.end(), [](Bit* c) { return c->getNumberOfRunningActions() > 0; });
}

}  // namespace

// The table comes back autoreleased: the caller must retain it or add it to a parent to keep it.
TarrowSolitaire* TarrowSolitaire::createCore() {
  auto* table = new TarrowSolitaire();
  if (!table->initCore()) {
    delete table;
    return nullptr;
  }
  table->autorelease();
  return table;
}

bool TarrowSolitaire::initCore() {
  initialising_ = true;
  barHeight_ = kInitialBarHeight;
  if (!eng::Layer::init()) return false;
  gInstance = this;
  YREZ = eng::Director::getInstance()->getVisibleSize().height;
  setContentSize(eng::Director::getInstance()->getVisibleSize());
  pref_initPreferences();
  // The per-game records follow the game in play, which only the table knows.
  StatTracking::setGameInPlaySource([] {
    return gInstance && gInstance->getCurrentGame() ? static_cast<int>(gInstance->getCurrentIndex()) : -1;
  });
  StatTracking::startStats();
  eng::SettingsStore* store = eng::SettingsStore::getInstance();
  deckChoice_ = store->getIntegerForKey("pref_deckChoice", kDefaultDeckChoice);
  tableScale_ = store->getIntegerForKey("pref_tableScale", kDefaultTableScale);
  // The core alone restores no game; the full initialisation sets the flag again around its restore.
  initialising_ = false;
  return true;
}

// shutDown saves the game, so it has to run before closeGame destroys it. The comparison with this
// leaves the pointer and the statistics source alone when another table has taken over.
TarrowSolitaire::~TarrowSolitaire() {
  shutDown();
  closeGame();
  if (gInstance == this) {
    gInstance = nullptr;
    StatTracking::setGameInPlaySource(nullptr);
  }
}

TarrowSolitaire* TarrowSolitaire::instance() {
  return gInstance;
}
float TarrowSolitaire::getTimeMultiplier() {
  return gTimeMultiplier;
}
void TarrowSolitaire::setTimeMultiplier(float m) {
  gTimeMultiplier = m;
}

void TarrowSolitaire::addBitOrHolder(eng::Node* node) {
  if (!node || node->getTag() == kNoTouchTag) return;
  auto& list = touchables();
  // A node is listed once at most, so its single retain is matched by the single release on
  // removal.
  if (std::find(list.begin(), list.end(), node) != list.end()) return;
  node->retain();
  list.insert(list.begin(), node);
}

void TarrowSolitaire::removeBitOrHolder(eng::Node* node) {
  auto& list = touchables();
  auto it = std::find(list.begin(), list.end(), node);
  if (it != list.end()) {
    // Erased before the release, which may destroy the node: a removal request from its destructor
    // then finds no entry and cannot release it again.
    list.erase(it);
    // A node being destroyed asks too; its count is already spent then.
    if (node->getReferenceCount() > 0) node->release();
  }
  // From here on the node may be gone, so its address is only compared, never followed.
  if (gInstance && node && (node == gInstance->currentPiece_ || node == gInstance->settlingPiece_))
    gInstance->clearTouchState();
  if (node && node == gUserInterfaceMarker) gUserInterfaceMarker = nullptr;
}

eng::RefVector<eng::Node> TarrowSolitaire::getBitList() {
  eng::RefVector<eng::Node> copy;
  for (eng::Node* node : touchables()) copy.pushBack(node);
  return copy;
}

bool TarrowSolitaire::isTouchable(eng::Node* node) {
  auto& list = touchables();
  return std::find(list.begin(), list.end(), node) != list.end();
}

eng::Node* TarrowSolitaire::getUserInterfaceMarker() {
  return gUserInterfaceMarker;
}
void TarrowSolitaire::setUserInterfaceMarker(eng::Node* marker) {
  gUserInterfaceMarker = marker;
}

// Stops at the first card with a running action. Holders that are neither a stack nor a deck are
// passed over.
bool TarrowSolitaire::anyMoves() {
  for (int i = 0; i < BitHolder::getNumberBits(); ++i) {
    BitHolder* holder = BitHolder::getUndoBitFor(i);
    if (auto* stack = dynamic_cast<Stack*>(holder)) {
      if (cardsMove(stack->cards())) return true;
    } else if (auto* deck = dynamic_cast<Deck*>(holder)) {
      for (Card* card : deck->cards()) {
        if (card->getNumberOfRunningActions() > 0) return true;
      }
    }
  }
  return false;
}

int TarrowSolitaire::currentDeckChoice() {
  return gInstance ? gInstance->deckChoice_ : kDefaultDeckChoice;
}
bool TarrowSolitaire::isInitialising() {
  return gInstance && gInstance->initialising_;
}
bool TarrowSolitaire::isPortraitTable() {
  return gInstance && gInstance->portrait_;
}
float TarrowSolitaire::barHeight() {
  return gInstance ? gInstance->barHeight_ : kInitialBarHeight;
}

// The leading :: picks the free function; without it the method would call itself without end.
const char* TarrowSolitaire::getHumanNameForGame(int index) {
  return ::getHumanNameForGame(index);
}
const char* TarrowSolitaire::getLoggingNameForGame(int index) {
  return ::getLoggingNameForGame(index);
}

// Only forgets the pointers: no piece is moved back to its holder, and the list keeps its entries.
void TarrowSolitaire::clearTouchState() {
  currentPiece_ = nullptr;
  sourceHolder_ = nullptr;
  homeParent_ = nullptr;
  highlightedHolder_ = nullptr;
  touchRefused_ = false;
  settlingPiece_ = nullptr;
}
